// State the shell's modules share.
#pragma once
#include <cstdint>

#include "vok/records.h"

// One line buffer for every reader and for the commands built (511 characters a read).
constexpr int IO_BUFFER_SIZE = 512;
extern char io_buffer[IO_BUFFER_SIZE];

// Configuration storage (VOK.INI), in key table order.
constexpr int NUM_POS = 6;
constexpr int NUM_RGB = 12;
constexpr int NUM_STR = 21;
extern Position vok_pos[NUM_POS];
extern ColorSpec vok_rgb[NUM_RGB];
extern char* vok_str[NUM_STR];
extern int16_t scr_dx, scr_dy;  // screen size in pixels
// Takes scr_dx and scr_dy from the graphics library once a mode is set.
void KeepScreenSize();

// vok_pos slots
enum { MAIN_MENU_POS, HELP_WINDOW_POS, BOARD_STATUS_POS, HEADLINE_POS, KEY_DESC_POS, QUERY_POS };
// vok_rgb slots
enum {
    DEFAULT_BACKGROUND, HELP_TEXT, WINDOW_ACTIVE_TEXT, WINDOW_INACTIVE_TEXT, WINDOW_BACKGROUND,
    WINDOW_FRAME, WINDOW_BORDER, WINDOW_SHADOW, CURSOR_FOREGROUND, CURSOR_BACKGROUND,
    HEADLINE_COLOR, KEY_DESC_COLOR
};
// vok_str slots
enum {
    EXE_PATH, VIDEO_MODE_TEXT, STATUS_PROG, VMODE_PROG, MAIN_MENU_FILE, GIF_IMAGE, FONT_FILE,
    INVALID_NUMBER, INVALID_PATH, INVALID_FILE_NAME, SWITCH_DEFS, MONITOR_MODE, TRANSFER_MODE,
    VIDEO_MODE, VMODE_STATUS, BIOS_REV, MEMORY_SIZE, ON_TEXT, OFF_TEXT, HEADLINE_TEXT, KEY_DESC_TEXT
};

// The loaded font: 256 glyph slots, cell size in pixels (8 x 16 until a font loads).
extern uint8_t* font_data;
extern int16_t char_width, char_height;

// The menu tree, the menus on screen (main menu first) and the typed values.
extern MenuList* main_menu;
extern DisplayedMenu* displayed_menus;
extern InputString* input_list;

// 1 when the mouse driver answered at start.
extern uint8_t mouse_active;
