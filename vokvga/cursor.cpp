// The mouse cursor sprite: an 11x21 arrow in two colours over a save-under buffer.
#include "vokvga/vga.h"

namespace {
constexpr int arrow_w = 11, arrow_h = 21;

int16_t cx = 320, cy = 240;
// 1 while the arrow is on screen and arrow_save holds the pixels beneath it, 0 while it is hidden.
int16_t cursor = 0;
uint8_t cursor_foreground_color = 255;
uint8_t cursor_background_color = 0;
uint8_t arrow_save[arrow_h][arrow_w] = {};

// O outline (background colour), X body (foreground colour), . transparent.
const char* const arrow[arrow_h] = {
    "O..........", "OO.........", "OXO........", "OXXO.......", "OXXXO......", "OXXXXO.....",
    "OXXXXXO....", "OXXXXXXO...", "OXXXXXXXO..", "OXXXXXXXXO.", "OXXXXXXXO..", "OXXXXXOO...",
    "OXXXXXXO...", "OXXOOXXXO..", "OXO.OXXXO..", "OO...OXXXO.", ".....OXXXO.", "......OXXXO",
    "......OXXXO", ".......OXXO", "........OO.",
};

struct Masks {
    uint8_t foreground[arrow_h][arrow_w];
    uint8_t background[arrow_h][arrow_w];
};
const Masks& masks() {
    static const Masks m = [] {
        Masks k{};
        for (int r = 0; r < arrow_h; ++r)
            for (int c = 0; c < arrow_w; ++c) {
                k.foreground[r][c] = arrow[r][c] == 'X';
                k.background[r][c] = arrow[r][c] == 'O';
            }
        return k;
    }();
    return m;
}
}  // namespace

// The new colours show from the next draw on; an arrow already on screen keeps its old ones.
void SetCursorColor(uint8_t fg, uint8_t bg) {
    cursor_foreground_color = fg;
    cursor_background_color = bg;
}

// Neither saves what lies beneath nor touches the cursor flag, so callers fill arrow_save first.
void DrawCursor() {
    const Masks& m = masks();
    for (int r = 0; r < arrow_h; ++r)
        for (int c = 0; c < arrow_w; ++c) {
            uint16_t x = static_cast<uint16_t>(cx + c), y = static_cast<uint16_t>(cy + r);
            if (m.background[r][c]) WrPixel(x, y, cursor_background_color, 1);
            if (m.foreground[r][c]) WrPixel(x, y, cursor_foreground_color, 1);
        }
}

void Cursor(int16_t x, int16_t y) {
    uint16_t width, height;
    GetScreenSize(&width, &height);
    // The old spot is restored while cx and cy still point at it, and before the new save, or an
    // overlapping move would save parts of the arrow as background.
    if (cursor == 1) WrRect(cx, cy, arrow_w, arrow_h, &arrow_save[0][0]);
    // One pixel short of the last place where the whole arrow would still fit.
    int16_t max_x = static_cast<int16_t>(width - 12), max_y = static_cast<int16_t>(height - 22);
    // On a 640-pixel line max_x is 628, so x = 639 becomes 628 and the arrow covers columns 628 to
    // 638.
    cx = x < 0 ? 0 : (x < max_x ? x : max_x);
    cy = y < 0 ? 0 : (y < max_y ? y : max_y);
    RdRect(cx, cy, arrow_w, arrow_h, &arrow_save[0][0]);
    DrawCursor();
    cursor = 1;
}

void CursorOn() {
    // Saving again with the arrow already drawn would put its own pixels into arrow_save.
    if (cursor != 0) return;
    RdRect(cx, cy, arrow_w, arrow_h, &arrow_save[0][0]);
    DrawCursor();
    cursor = 1;
}

void CursorOff() {
    if (cursor != 1) return;
    WrRect(cx, cy, arrow_w, arrow_h, &arrow_save[0][0]);
    cursor = 0;
}
