// Moving the selection and the pointer questions of the menu loop.
#pragma once
#include <cstdint>

#include "vok/records.h"

int16_t SelectEntry(MenuList* menu, MenuEntry* entry);
int16_t SelectNextEntry(MenuList* menu);
int16_t SelectPrevEntry(MenuList* menu);
MenuEntry* IsInEntryRect(MenuList* menu, int16_t x, int16_t y);
int16_t IsInParentMenu(DisplayedMenu* list, int16_t x, int16_t y);
