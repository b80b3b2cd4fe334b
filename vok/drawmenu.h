// Windows with saved backgrounds, text, menus and help windows.
#pragma once
#include <cstdint>

#include "vok/records.h"

SaveRect* DrawBox(const Position* pos, int16_t width, int16_t height);
// 1 when DrawBox can place the window: its saved area starts on the screen (it may run
// past the right and bottom edges) and its size fits 16-bit pixel arithmetic. A window
// that can be placed may still fail for lack of memory.
int16_t CanPlaceBox(const Position* pos, int16_t width, int16_t height);
// Why a window can or cannot be placed: BOX_PLACED; BOX_OFF_SCREEN, its saved area
// would start off the screen; BOX_TOO_LARGE, its size passes 16-bit pixel arithmetic.
enum : int16_t { BOX_PLACED = 0, BOX_OFF_SCREEN = 1, BOX_TOO_LARGE = 2 };
int16_t BoxPlacement(const Position* pos, int16_t width, int16_t height);
// The first text column of a window at `box`, `width` cells wide, whose cell passes
// the window's saved area.
int16_t BoxTextEnd(const Position* box, int16_t width);
// Text in such a window, cut where its saved area ends, so that taking the window off
// leaves none of it behind.
void DispBoxString(const Position* box, int16_t width, int16_t column, int16_t row, const char* text,
                   uint8_t colour);
void DispString(int16_t column, int16_t row, const char* text, uint8_t colour);
void RestoreScreen(const SaveRect* list);

int16_t DrawMenu(MenuList* menu);
int16_t DrawMenuText(MenuList* menu);
void ReverseEntryLabel(MenuList* menu, MenuEntry* entry, uint8_t colour);

SaveRect* DispHelpFile(const Position* pos, const char* file_name);
