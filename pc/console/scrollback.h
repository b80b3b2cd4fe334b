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

// Rows in a ring of `capacity`, each kept as planes of `width` bytes (glyphs, colours
// as fg | bg << 4, underlines), so that a row of plain text is a copy and two fills.
struct Store {
    std::vector<uint8_t> codes, colours, underlines;
    size_t first = 0;  // the ring's slot of the oldest row kept
    size_t count = 0;
};

void clear(Store& s);
// Keeps a row of `width` cells as the newest.
void push(Store& s, const Cell* row);
// Keeps a row given as its planes: `width` codes, colours (fg | bg << 4), underlines.
void push_planes(Store& s, const uint8_t* codes, const uint8_t* colours, const uint8_t* underlines);
// Keeps a row of plain text (light grey on black), blank beyond its end.
void push_text(Store& s, const char* text, size_t n);
size_t size(const Store& s);
// The cell at `col` of the row `back` rows above the screen (0: the newest); false
// beyond the oldest.
bool cell(const Store& s, size_t back, int col, Cell& out);
}  // namespace pc::console::scrollback
