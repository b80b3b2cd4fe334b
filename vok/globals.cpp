/*
 * Holds the storage the shell's modules share and its starting values; the screen size stays 640 x
 * 480 until KeepScreenSize copies the size the graphics library reports.
 */
#include "vok/globals.h"

#include "vokvga/vga.h"

char io_buffer[IO_BUFFER_SIZE];

Position vok_pos[NUM_POS];
ColorSpec vok_rgb[NUM_RGB];
char* vok_str[NUM_STR];
int16_t scr_dx = 640, scr_dy = 480;

void KeepScreenSize() {
    uint16_t width, height;
    GetScreenSize(&width, &height);
    scr_dx = static_cast<int16_t>(width);
    scr_dy = static_cast<int16_t>(height);
}

uint8_t* font_data = nullptr;
int16_t char_width = 8, char_height = 16;

MenuList* main_menu = nullptr;
DisplayedMenu* displayed_menus = nullptr;
InputString* input_list = nullptr;

uint8_t mouse_active = 0;
