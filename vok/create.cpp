/*
 * Allocates the shell's records and links them into their lists, reporting failure as null or 0. A
 * node is linked only after its allocations succeed, so a failure leaves the list as it was.
 * Appending goes to the tail, which keeps lists in creation order.
 */
#include "vok/create.h"

#include <cstring>

#include "dos/alloc.h"
#include "vok/globals.h"
#include "vokvga/vga.h"

namespace {
// A record of type T from AllocMem with every field 0 or none.
template <typename T>
T* NewRecord() {
    void* p = AllocMem(static_cast<uint32_t>(sizeof(T)));
    if (p) std::memset(p, 0, sizeof(T));
    return static_cast<T*>(p);
}

char* CopyOf(const char* text) {
    size_t len = std::strlen(text);
    auto* copy = static_cast<char*>(AllocMem(static_cast<uint32_t>(len + 1)));
    if (copy) std::memcpy(copy, text, len + 1);
    return copy;
}
}  // namespace

MenuList* CreateMenuList() { return NewRecord<MenuList>(); }

MenuEntry* CreateMenuEntry(MenuList* menu) {
    if (!menu) return nullptr;
    MenuEntry* last = menu->entries;
    while (last && last->next) last = last->next;
    return AppendMenuEntry(menu, last);
}

// `last` must be the menu's real tail: passing null for a menu that has entries would replace its
// head and lose them.
MenuEntry* AppendMenuEntry(MenuList* menu, MenuEntry* last) {
    if (!menu) return nullptr;
    auto* entry = NewRecord<MenuEntry>();
    if (!entry) return nullptr;
    if (!last) {
        menu->entries = entry;
    } else {
        last->next = entry;
        entry->prev = last;
    }
    return entry;
}

Action* CreateAction(Action** list) {
    if (!list) return nullptr;
    auto* action = NewRecord<Action>();
    if (!action) return nullptr;
    // Pointing at the link rather than the node lets an empty list and a filled one share the same
    // store.
    Action** tail = list;
    while (*tail) tail = &(*tail)->next;
    *tail = action;
    return action;
}

SaveRect* CreateSaveRect(int16_t x_pos, int16_t y_pos, int16_t delta_x, int16_t delta_y) {
    // A negative size would turn into a huge unsigned one in the casts below.
    if (delta_x < 0 || delta_y < 0) return nullptr;
    auto* rect = static_cast<SaveRect*>(AllocMem(static_cast<uint32_t>(sizeof(SaveRect))));
    if (!rect) return nullptr;
    // One byte per pixel; even 32767 by 32767 gives 1073676289, which fits 32 bits.
    uint32_t size = static_cast<uint32_t>(delta_x) * static_cast<uint32_t>(delta_y);
    auto* buffer = static_cast<uint8_t*>(AllocMem(size));
    if (!buffer) {
        FreeMem(rect);
        return nullptr;
    }
    RdRect(static_cast<uint16_t>(x_pos), static_cast<uint16_t>(y_pos), static_cast<uint16_t>(delta_x),
           static_cast<uint16_t>(delta_y), buffer);
    rect->x_pos = x_pos;
    rect->y_pos = y_pos;
    rect->delta_x = delta_x;
    rect->delta_y = delta_y;
    rect->buffer = buffer;
    rect->next = nullptr;
    return rect;
}

int16_t AddToMenusList(DisplayedMenu** list, MenuList* menu) {
    if (!list || !menu) return 0;
    auto* node = NewRecord<DisplayedMenu>();
    if (!node) return 0;
    node->menu = menu;
    if (!*list) {
        *list = node;
        menu->pos = vok_pos[MAIN_MENU_POS];
        return 1;
    }
    DisplayedMenu* last = *list;
    while (last->next) last = last->next;
    last->next = node;
    const MenuList* parent = last->menu;
    // The tail is the menu displayed last, taken as the parent: at x 10 with width 20, it puts the
    // sub-menu at x 32.
    menu->pos.x = static_cast<int16_t>(parent->pos.x + parent->width + 2);
    // The sub-menu's top row lines up with the entry that opened it.
    menu->pos.y = static_cast<int16_t>(parent->pos.y + (parent->selected ? parent->selected->row : 0));
    return 1;
}

int16_t AddInputString(const char* name, const char* value) {
    if (!name || !value) return 0;
    InputString** tail = &input_list;
    for (; *tail; tail = &(*tail)->next) {
        InputString* s = *tail;
        if (std::strcmp(s->name, name) != 0) continue;
        // Copying before freeing keeps the old value on failure, and lets `value` point into the
        // string being replaced.
        char* copy = CopyOf(value);
        if (!copy) return 0;  // the old value stays
        FreeMem(s->value);
        s->value = copy;
        return 1;
    }
    auto* node = NewRecord<InputString>();
    if (!node) return 0;
    node->name = CopyOf(name);
    // A failed name leaves the value null too, so one test catches both failures.
    node->value = node->name ? CopyOf(value) : nullptr;
    if (!node->value) {
        FreeMem(node->name);
        FreeMem(node);
        return 0;
    }
    *tail = node;
    return 1;
}
