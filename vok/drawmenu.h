// Windows with saved backgrounds, text, menus and help windows.
#pragma once
#include <cstdint>

#include "vok/records.h"

SaveRect* DrawBox(const Position* pos, int16_t width, int16_t height);
void DispString(int16_t column, int16_t row, const char* text, uint8_t colour);
void RestoreScreen(const SaveRect* list);

int16_t DrawMenu(MenuList* menu);
int16_t DrawMenuText(MenuList* menu);
void ReverseEntryLabel(MenuList* menu, MenuEntry* entry, uint8_t colour);

SaveRect* DispHelpFile(const Position* pos, const char* file_name);
