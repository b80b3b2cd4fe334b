// The shell's records: positions and colours from VOK.INI, the menu tree, saved
// screen areas, typed values and the menus on the screen. Every record and text is a
// block from AllocMem; links are null at the end of a list or when absent.
#pragma once
#include <cstdint>

struct Position {
    int16_t x;  // column
    int16_t y;  // row
};

struct ColorSpec {
    int16_t red, green, blue;  // 0 to 255 as written in VOK.INI
    uint8_t lut_index;         // the palette entry every drawing in this colour uses
};

struct SaveRect {
    int16_t x_pos, y_pos;      // top-left pixel
    int16_t delta_x, delta_y;  // size in pixels
    uint8_t* buffer;           // delta_x * delta_y bytes, row after row
    SaveRect* next;
};

struct Action {
    uint8_t kind;          // 0 disabled, 1 CALL ... 9 one-row INPUT
    char* text;
    char* qualifier;
    void* name_or_body;    // INPUT: the input name (char*); IF: the nested list (Action*)
    char* initial;
    Action* next;
};

struct MenuList;

struct MenuEntry {
    int16_t row;
    char* label;
    char* help_file;
    char* f1_help_file;
    MenuList* submenu;
    Action* actions;
    MenuEntry* next;
    MenuEntry* prev;
};

struct MenuList {
    int16_t active;
    char* label;
    Position pos;
    int16_t width;
    int16_t rows;
    MenuEntry* entries;
    MenuEntry* selected;
    SaveRect* window_save;
    SaveRect* help_save;
};

struct InputString {
    char* name;
    char* value;
    InputString* next;
};

struct DisplayedMenu {
    MenuList* menu;
    DisplayedMenu* next;
};

// Action kinds.
enum : uint8_t {
    ACT_NONE = 0,
    ACT_CALL = 1,
    ACT_DISPLAY = 2,
    ACT_INPUT = 3,
    ACT_CD = 4,
    ACT_GET_VIDEO_MODE = 5,
    ACT_EXIT = 6,
    ACT_IF = 7,
    ACT_SET_VGA_MODE = 8,
    ACT_INPUT_ROW = 9,
};
