// Making the shell's records.
#pragma once
#include <cstdint>

#include "vok/records.h"

MenuList* CreateMenuList();
MenuEntry* CreateMenuEntry(MenuList* menu);
// CreateMenuEntry for a reader that keeps the menu's last entry (none while the menu
// has none): the new entry goes after it without walking the ones before.
MenuEntry* AppendMenuEntry(MenuList* menu, MenuEntry* last);
Action* CreateAction(Action** list);
SaveRect* CreateSaveRect(int16_t x_pos, int16_t y_pos, int16_t delta_x, int16_t delta_y);
int16_t AddToMenusList(DisplayedMenu** list, MenuList* menu);
int16_t AddInputString(const char* name, const char* value);
