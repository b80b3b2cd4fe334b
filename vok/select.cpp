// The highlight and help window of the selected entry, and the pointer tests of the
// menu loop.
#include "vok/select.h"

#include "vok/drawmenu.h"
#include "vok/freemenu.h"
#include "vok/globals.h"

// The old entry's label is reversed again and the screen under its help window put back before the
// new entry gets either. A null entry, as from an empty menu, changes nothing and gives 0.
int16_t SelectEntry(MenuList* menu, MenuEntry* entry) {
    if (!menu || !entry) return 0;
    // Selection only moves in the menu taking input, so the active colour is the one.
    uint8_t c = vok_rgb[WINDOW_ACTIVE_TEXT].lut_index;
    if (menu->selected) {
        ReverseEntryLabel(menu, menu->selected, c);
        if (menu->help_save) {
            RestoreScreen(menu->help_save);
            FreeSaveRectList(menu->help_save);
            // RunMenu and ActivateEntry restore and free whatever help_save holds, so a freed area
            // must not stay here when the new entry has no help file.
            menu->help_save = nullptr;
        }
    }
    menu->selected = entry;
    ReverseEntryLabel(menu, entry, c);
    if (entry->help_file) menu->help_save = DispHelpFile(&vok_pos[HELP_WINDOW_POS], entry->help_file);
    return 1;
}

int16_t SelectNextEntry(MenuList* menu) {
    if (!menu) return 0;
    if (menu->selected && menu->selected->next) return SelectEntry(menu, menu->selected->next);
    // Past the last entry, or with none selected, the selection wraps to the first.
    return SelectEntry(menu, menu->entries);
}

int16_t SelectPrevEntry(MenuList* menu) {
    if (!menu) return 0;
    if (menu->selected && menu->selected->prev) return SelectEntry(menu, menu->selected->prev);
    MenuEntry* last = menu->entries;
    while (last && last->next) last = last->next;
    return SelectEntry(menu, last);
}

MenuEntry* IsInEntryRect(MenuList* menu, int16_t x, int16_t y) {
    if (!menu) return nullptr;
    const int16_t cw = char_width, ch = char_height;
    int16_t left = static_cast<int16_t>(menu->pos.x * cw);
    // The menu is measured in character cells, the pointer in pixels: column 10, width 20 and
    // 8-pixel cells give 80 to 240, both ends included.
    int16_t right = static_cast<int16_t>(left + menu->width * cw);
    if (x < left || x > right) return nullptr;
    // Neighbouring entries share a boundary row; the earlier one wins.
    for (MenuEntry* e = menu->entries; e; e = e->next) {
        int16_t top = static_cast<int16_t>((menu->pos.y + e->row) * ch);
        int16_t bottom = static_cast<int16_t>(top + ch);
        if (y >= top && y <= bottom) return e;
    }
    return nullptr;
}

int16_t IsInParentMenu(DisplayedMenu* list, int16_t x, int16_t y) {
    if (!list || !list->next) return 0;
    // The innermost menu is last in the list, so its parent is the last but one: B in A, B, C.
    DisplayedMenu* parent = list;
    while (parent->next->next) parent = parent->next;
    const MenuList* m = parent->menu;
    if (!m) return 0;
    const int16_t cw = char_width, ch = char_height;
    int16_t left = static_cast<int16_t>(m->pos.x * cw);
    int16_t top = static_cast<int16_t>(m->pos.y * ch);
    int16_t right = static_cast<int16_t>(left + m->width * cw);
    int16_t bottom = static_cast<int16_t>(top + m->rows * ch);
    return x >= left && x <= right && y >= top && y <= bottom;
}
