// The input dialog: one line of text typed into a window at query_pos, checked against
// its kind and stored upper-cased under the action's input name.
#include "vok/input.h"

#include <cstdint>
#include <cstring>

#include "mmouse/mmouse.h"
#include "pc/crt.h"
#include "vok/create.h"
#include "vok/drawmenu.h"
#include "vok/freemenu.h"
#include "vok/globals.h"
#include "vokvga/vga.h"

namespace {
constexpr int16_t DIALOG_WIDTH = 77;  // cells of the window's text area
constexpr int VALUE_CAPACITY = IO_BUFFER_SIZE - 1;

enum : uint16_t { KEY_BACKSPACE = 0x0008, KEY_ENTER = 0x000D, KEY_ESC = 0x001B, KEY_HOME = 0xFF47 };

void Bell() { crt::putch(7); }

void RemoveDialogWindow(SaveRect*& w) {
    RestoreScreen(w);
    FreeSaveRectList(w);
    w = nullptr;
}

bool IsValid(const char* kind, const char* value) {
    if (!kind) return true;
    if (std::strcmp(kind, "PATH") == 0) return crt::access(value, 0) == 0;
    if (std::strcmp(kind, "FILE") == 0) {
        size_t n = std::strlen(value);
        if (n < 1 || n > 8) return false;
        // A DOS base name: no folder, drive, extension, wildcard or separator, so the
        // value always names a file in the folder it is joined to.
        for (const char* c = value; *c; ++c) {
            unsigned char u = static_cast<unsigned char>(*c);
            if (u <= 0x20 || u == 0x7F || std::strchr("\\/:.\"*?<>|+,;=[]", u)) return false;
        }
        return true;
    }
    if (std::strcmp(kind, "NUMBER") == 0) {
        for (const char* c = value; *c; ++c)
            if (*c < '0' || *c > '9') return false;
        return true;
    }
    return true;
}

const char* ErrorText(const char* kind) {
    if (std::strcmp(kind, "PATH") == 0) return vok_str[INVALID_PATH];
    if (std::strcmp(kind, "FILE") == 0) return vok_str[INVALID_FILE_NAME];
    return vok_str[INVALID_NUMBER];
}

// Shows the message on one line at query_pos and waits for a key or a button.
void ShowInputError(const char* message) {
    const Position& q = vok_pos[QUERY_POS];
    SaveRect* w = DrawBox(&q, DIALOG_WIDTH, 1);
    if (message) DispString(q.x + 1, q.y, message, vok_rgb[WINDOW_ACTIVE_TEXT].lut_index);
    Bell();
    int16_t x, y;
    uint16_t key = 0;
    while (GetEvent(&x, &y, &key) == 0 && key == 0) {
    }
    RemoveDialogWindow(w);
}
}  // namespace

void GetUserInput(Action* action) {
    if (!action) return;
    const char* prompt = action->text ? action->text : "";
    const char* kind = action->qualifier;
    const char* name = static_cast<const char*>(action->name_or_body);
    const bool one_row = action->kind == ACT_INPUT_ROW;
    const Position& q = vok_pos[QUERY_POS];
    const uint8_t text_colour = vok_rgb[WINDOW_ACTIVE_TEXT].lut_index;
    const uint8_t erase_colour = vok_rgb[WINDOW_BACKGROUND].lut_index;
    // The last cell of the window's text area; a character that would pass it is refused.
    const int16_t last_column = static_cast<int16_t>(q.x + DIALOG_WIDTH - 1);

    for (;;) {
        Position top{q.x, static_cast<int16_t>(q.y - 1)};
        SaveRect* w = DrawBox(&top, DIALOG_WIDTH, one_row ? 1 : 2);
        DispString(q.x + 1, top.y, prompt, text_colour);
        // The one-row field starts on the prompt's last cell, so typing covers it.
        const int16_t field_x = one_row ? static_cast<int16_t>(q.x + std::strlen(prompt)) : q.x + 1;
        const int16_t field_y = one_row ? top.y : q.y;

        int len = 0;
        if (action->initial) {
            len = static_cast<int>(std::strlen(action->initial));
            if (len > VALUE_CAPACITY) len = VALUE_CAPACITY;
            std::memcpy(io_buffer, action->initial, static_cast<size_t>(len));
        }
        io_buffer[len] = 0;
        if (len) DispString(field_x, field_y, io_buffer, text_colour);
        int16_t column = static_cast<int16_t>(field_x + len);

        for (;;) {
            int16_t x, y;
            uint16_t key = 0;
            GetEvent(&x, &y, &key);
            if (key == 0) continue;  // the mouse has no part in the dialog
            if (key == KEY_ESC) {
                RemoveDialogWindow(w);
                return;
            }
            if (key == KEY_ENTER) break;
            if (key == KEY_HOME) {
                if (len)
                    RepFRect(static_cast<uint16_t>(field_x * char_width), static_cast<uint16_t>(field_y * char_height),
                             static_cast<uint16_t>(len * char_width), static_cast<uint16_t>(char_height), erase_colour);
                len = 0;
                io_buffer[0] = 0;
                column = field_x;
            } else if (key == KEY_BACKSPACE) {
                if (len == 0) {
                    Bell();
                    continue;
                }
                io_buffer[--len] = 0;
                --column;
                RepFRect(static_cast<uint16_t>(column * char_width), static_cast<uint16_t>(field_y * char_height),
                         static_cast<uint16_t>(char_width), static_cast<uint16_t>(char_height), erase_colour);
            } else if (key >= 0x20 && key <= 0x7E) {
                if (column > last_column || len >= VALUE_CAPACITY) {
                    Bell();
                    continue;
                }
                char cell[2] = {static_cast<char>(key), 0};
                io_buffer[len++] = cell[0];
                io_buffer[len] = 0;
                DispString(column, field_y, cell, text_colour);
                ++column;
            } else {
                Bell();
            }
        }

        if (!IsValid(kind, io_buffer)) {
            RemoveDialogWindow(w);
            ShowInputError(ErrorText(kind));
            continue;  // asked again, with the default
        }
        for (char* c = io_buffer; *c; ++c)
            if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
        if (name) AddInputString(name, io_buffer);
        RemoveDialogWindow(w);
        return;
    }
}
