// The console's scrollback: the rows that scrolled off the top of its screen, newest
// last, kept as they were drawn (glyph and colours), so that paging back shows them
// as they looked. The oldest go once it is full.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc::console::scrollback {
// One cell as drawn: its code page 437 glyph, the two PC colours, underlined or not.
struct Cell {
    uint8_t code = ' ';
    uint8_t fg = 7, bg = 0;
    bool underline = false;
    bool operator==(const Cell&) const = default;
};

constexpr int width = 80;
constexpr size_t capacity = 2000;

struct Store {
    std::vector<Cell> cells;  // capacity rows of `width`, a ring
    size_t first = 0;         // where the oldest row kept lies in the ring
    size_t count = 0;
};

void clear(Store& s);
// Keeps a row of `width` cells as the newest.
void push(Store& s, const Cell* row);
// Keeps a row of plain text (light grey on black), blank beyond its end.
void push_text(Store& s, const char* text, size_t n);
size_t size(const Store& s);
// The row `back` rows above the screen: 0 the newest. Null beyond the oldest.
const Cell* row(const Store& s, size_t back);
}  // namespace pc::console::scrollback
