// The input dialog: one line of text typed into a window at query_pos, checked against
// its kind and stored upper-cased under the action's input name.
#include "vok/input.h"

#include <cstdint>
#include <cstring>

#include "mmouse/mmouse.h"
#include "pc/rt/crt.h"
#include "vok/create.h"
#include "vok/drawmenu.h"
#include "vok/freemenu.h"
#include "vok/globals.h"
#include "vok/keys.h"
#include "vok/strings.h"
#include "vokvga/vga.h"

namespace {
constexpr int16_t DIALOG_WIDTH = 77;  // cells of the window's text area
constexpr int VALUE_CAPACITY = IO_BUFFER_SIZE - 1;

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

// A window of the dialog. When it cannot be placed, nothing of it is drawn: no frame,
// no text, no erasing, since none of that could be taken off again. When it is placed
// but there was no memory to save its area, its texts are drawn all the same.
struct DialogWindow {
    Position at;
    bool shown;
    SaveRect* save;
};

DialogWindow OpenDialogWindow(Position at, int16_t rows) {
    DialogWindow w{at, CanPlaceBox(&at, DIALOG_WIDTH, rows) != 0, nullptr};
    if (w.shown) w.save = DrawBox(&at, DIALOG_WIDTH, rows);
    return w;
}

void DialogText(const DialogWindow& w, int16_t column, int16_t row, const char* text) {
    if (w.shown) DispBoxString(&w.at, DIALOG_WIDTH, column, row, text, vok_rgb[WINDOW_ACTIVE_TEXT].lut_index);
}

// Fills `count` cells from `column` with the window's background, as far as the window
// goes.
void EraseCells(const DialogWindow& w, int16_t column, int16_t row, int count) {
    if (!w.shown) return;
    const int room = BoxTextEnd(&w.at, DIALOG_WIDTH) - column;
    if (count > room) count = room;
    if (count <= 0) return;
    RepFRect(static_cast<uint16_t>(column * char_width), static_cast<uint16_t>(row * char_height),
             static_cast<uint16_t>(count * char_width), static_cast<uint16_t>(char_height),
             vok_rgb[WINDOW_BACKGROUND].lut_index);
}

// Shows the message on one line at query_pos and waits for a key or a button; false
// when that was Alt+Q.
bool ShowInputError(const char* message) {
    const Position& q = vok_pos[QUERY_POS];
    DialogWindow w = OpenDialogWindow(q, 1);
    if (message) DialogText(w, static_cast<int16_t>(q.x + 1), q.y, message);
    Bell();
    int16_t x, y;
    uint16_t key = 0;
    while (GetEvent(&x, &y, &key) == 0 && key == 0) {
    }
    RemoveDialogWindow(w.save);
    return key != KEY_ALT_Q;
}
}  // namespace

int16_t GetUserInput(Action* action) {
    if (!action) return INPUT_CANCELLED;
    const char* prompt = action->text ? action->text : "";
    const char* kind = action->qualifier;
    const char* name = static_cast<const char*>(action->name_or_body);
    const bool one_row = action->kind == ACT_INPUT_ROW;
    const Position& q = vok_pos[QUERY_POS];
    // The last cell of the window's text area; a character that would pass it is refused.
    const int16_t last_column = static_cast<int16_t>(q.x + DIALOG_WIDTH - 1);

    for (;;) {
        DialogWindow w = OpenDialogWindow(Position{q.x, static_cast<int16_t>(q.y - 1)}, one_row ? 1 : 2);
        DialogText(w, static_cast<int16_t>(q.x + 1), w.at.y, prompt);
        // The one-row field starts on the prompt's last cell, so typing covers it.
        const int16_t field_x = one_row ? static_cast<int16_t>(q.x + std::strlen(prompt)) : q.x + 1;
        const int16_t field_y = one_row ? w.at.y : q.y;

        int len = 0;
        if (action->initial) {
            len = static_cast<int>(std::strlen(action->initial));
            if (len > VALUE_CAPACITY) len = VALUE_CAPACITY;
            std::memcpy(io_buffer, action->initial, static_cast<size_t>(len));
        }
        io_buffer[len] = 0;
        if (len) DialogText(w, field_x, field_y, io_buffer);
        int16_t column = static_cast<int16_t>(field_x + len);

        for (;;) {
            int16_t x, y;
            uint16_t key = 0;
            GetEvent(&x, &y, &key);
            if (key == 0) continue;  // the mouse has no part in the dialog
            if (key == KEY_ESC || key == KEY_ALT_Q) {
                RemoveDialogWindow(w.save);
                return key == KEY_ESC ? INPUT_CANCELLED : INPUT_QUIT;
            }
            if (key == KEY_ENTER) break;
            if (key == KEY_HOME) {
                EraseCells(w, field_x, field_y, len);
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
                EraseCells(w, column, field_y, 1);
            } else if (key >= 0x20 && key <= 0x7E) {
                if (column > last_column || len >= VALUE_CAPACITY) {
                    Bell();
                    continue;
                }
                char cell[2] = {static_cast<char>(key), 0};
                io_buffer[len++] = cell[0];
                io_buffer[len] = 0;
                DialogText(w, column, field_y, cell);
                ++column;
            } else {
                Bell();
            }
        }

        if (!IsValid(kind, io_buffer)) {
            RemoveDialogWindow(w.save);
            if (!ShowInputError(ErrorText(kind))) return INPUT_QUIT;
            continue;  // asked again, with the default
        }
        UpperCaseText(io_buffer);
        if (name) AddInputString(name, io_buffer);
        RemoveDialogWindow(w.save);
        return INPUT_ACCEPTED;
    }
}
