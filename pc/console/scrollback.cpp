#include "pc/console/scrollback.h"

#include <algorithm>

namespace pc::console::scrollback {
namespace {
// The ring's slot for the next row, the oldest given up when it is full.
Cell* next_slot(Store& s) {
    if (s.cells.empty()) s.cells.resize(capacity * width);
    size_t at = (s.first + s.count) % capacity;
    if (s.count == capacity) s.first = (s.first + 1) % capacity;
    else ++s.count;
    return &s.cells[at * width];
}
}  // namespace

void clear(Store& s) {
    s.first = 0;
    s.count = 0;
}

void push(Store& s, const Cell* row) { std::copy(row, row + width, next_slot(s)); }

void push_text(Store& s, const char* text, size_t n) {
    Cell* out = next_slot(s);
    n = std::min(n, size_t(width));
    for (size_t i = 0; i < size_t(width); ++i) out[i] = Cell{i < n ? uint8_t(text[i]) : uint8_t(' '), 7, 0, false};
}

size_t size(const Store& s) { return s.count; }

const Cell* row(const Store& s, size_t back) {
    if (back >= s.count) return nullptr;
    return &s.cells[((s.first + s.count - 1 - back) % capacity) * width];
}
}  // namespace pc::console::scrollback
