/*
 * Releases the shell's linked records from the top down: a menu takes its saved screen areas and
 * entries with it, an entry its submenu and actions, and a conditional action its nested actions.
 * One call on the root menu therefore frees the whole tree. The loops fetch the next pointer
 * before freeing a record, because the link lies inside the memory being released.
 */
#include "vok/freemenu.h"

#include "dos/alloc.h"

void FreeMenuList(MenuList* menu) {
    if (!menu) return;
    FreeMem(menu->label);
    FreeSaveRectList(menu->window_save);
    FreeSaveRectList(menu->help_save);
    for (MenuEntry* entry = menu->entries; entry;) {
        MenuEntry* next = entry->next;
        FreeMenuEntry(entry);
        entry = next;
    }
    FreeMem(menu);
}

void FreeMenuEntry(MenuEntry* entry) {
    if (!entry) return;
    FreeMem(entry->label);
    FreeMem(entry->help_file);
    FreeMem(entry->f1_help_file);
    FreeMenuList(entry->submenu);
    for (Action* action = entry->actions; action;) {
        Action* next = action->next;
        FreeAction(action);
        action = next;
    }
    FreeMem(entry);
}

void FreeAction(Action* action) {
    if (!action) return;
    // The kind decides what name_or_body holds, a string for inputs or a list of actions for
    // conditionals, so it must still match the fields when the action is freed.
    switch (action->kind) {
        case ACT_CALL:
        case ACT_DISPLAY:
        case ACT_CD:
            FreeMem(action->text);
            break;
        case ACT_INPUT:
        case ACT_INPUT_ROW:
            FreeMem(action->text);
            FreeMem(action->qualifier);
            FreeMem(action->name_or_body);
            FreeMem(action->initial);
            break;
        case ACT_NONE:  // a disabled IF keeps the nested lines it read
        case ACT_IF:
            FreeMem(action->text);
            FreeMem(action->qualifier);
            for (auto* nested = static_cast<Action*>(action->name_or_body); nested;) {
                Action* next = nested->next;
                FreeAction(nested);
                nested = next;
            }
            break;
        default:
            break;
    }
    FreeMem(action);
}

// One window may own several records: SaveBoxArea splits a 640 by 250 area into strips of 102, 102
// and 46 rows. Nothing is redrawn here, so RestoreScreen has to come first.
void FreeSaveRectList(SaveRect* list) {
    while (list) {
        SaveRect* next = list->next;
        FreeMem(list->buffer);
        FreeMem(list);
        list = next;
    }
}

void FreeInputList(InputString* list) {
    while (list) {
        InputString* next = list->next;
        FreeMem(list->name);
        FreeMem(list->value);
        FreeMem(list);
        list = next;
    }
}
