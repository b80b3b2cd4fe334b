/*
 * Keeps rows in a ring of three byte planes held by the caller's Store. Each push first takes a
 * slot from next_slot, which has already counted the row, then must fill all three planes, since a
 * reused slot still holds the old row. Reading counts back from the newest row.
 */
#include "pc/console/scrollback.h"

#include <algorithm>
#include <cstring>

namespace pc::console::scrollback {
namespace {
constexpr uint8_t plain_colours = 7;  // light grey on black

// Where the next row goes in each plane, the oldest given up when the ring is full.
size_t next_slot(Store& s) {
    // Allocated at the first push; clear leaves the planes in place, so this happens once per
    // Store.
    if (s.codes.empty()) {
        s.codes.resize(capacity * width);
        s.colours.resize(capacity * width);
        s.underlines.resize(capacity * width);
    }
    // When full, this is the oldest row's slot: first 0, count 2000 gives slot 0, and first moves
    // to 1.
    size_t at = (s.first + s.count) % capacity;
    if (s.count == capacity) s.first = (s.first + 1) % capacity;
    else ++s.count;
    return at * width;
}
}  // namespace

void clear(Store& s) {
    s.first = 0;
    s.count = 0;
}

void push(Store& s, const Cell* row) {
    size_t at = next_slot(s);
    for (int i = 0; i < width; ++i) {
        s.codes[at + i] = row[i].code;
        // fg 7 on bg 1 packs to 0x17.
        s.colours[at + i] = uint8_t((row[i].fg & 15) | (row[i].bg << 4));
        s.underlines[at + i] = row[i].underline;
    }
}

void push_planes(Store& s, const uint8_t* codes, const uint8_t* colours, const uint8_t* underlines) {
    size_t at = next_slot(s);
    std::memcpy(&s.codes[at], codes, width);
    std::memcpy(&s.colours[at], colours, width);
    std::memcpy(&s.underlines[at], underlines, width);
}

void push_text(Store& s, const char* text, size_t n) {
    // Every line a program writes at speed comes here.
    size_t at = next_slot(s);
    // Longer text is cut, which also keeps `width - n` below from wrapping.
    n = std::min(n, size_t(width));
    std::memcpy(&s.codes[at], text, n);
    std::memset(&s.codes[at + n], ' ', width - n);
    std::memset(&s.colours[at], plain_colours, width);
    std::memset(&s.underlines[at], 0, width);
}

size_t size(const Store& s) { return s.count; }

bool cell(const Store& s, size_t back, int col, Cell& out) {
    // Checking `back` first keeps the unsigned subtraction below from wrapping.
    if (back >= s.count || col < 0 || col >= width) return false;
    size_t at = ((s.first + s.count - 1 - back) % capacity) * width + size_t(col);
    out = Cell{s.codes[at], uint8_t(s.colours[at] & 15), uint8_t(s.colours[at] >> 4), s.underlines[at] != 0};
    return true;
}
}  // namespace pc::console::scrollback
