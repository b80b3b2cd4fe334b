// Making the shell's records.
#pragma once
#include <cstdint>

#include "vok/records.h"

MenuList* CreateMenuList();
MenuEntry* CreateMenuEntry(MenuList* menu);
Action* CreateAction(Action** list);
SaveRect* CreateSaveRect(int16_t x_pos, int16_t y_pos, int16_t delta_x, int16_t delta_y);
int16_t AddToMenusList(DisplayedMenu** list, MenuList* menu);
int16_t AddInputString(const char* name, const char* value);
