// Output that would scroll away unseen: lines of printable text, CR LF line ends and
// attribute changes (SGR) only, read without the terminal library, so that what
// scrolls off before anyone could see it needs neither the library's work nor drawing.
// The screen keeps the library's result: the pen is followed here as the library
// follows it, in the parts a drawn cell shows.
#pragma once
#include <vterm.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc::console::unseen {
// One line of a write: its bytes from `begin` to `end` (where its CR is, or the
// write's end), and how many cells its text takes.
struct Line {
    size_t begin, end;
    size_t cells;
};

// Splits a write into lines when it holds only printable ASCII, CR LF line ends and
// SGRs as the guard passes them on ("ESC [ numbers;... m"); false when it holds
// anything else. `last_was_cr`: the write before ended in CR, so a first LF ends a
// line. The last line is the one the write ends in (empty after a last CR LF).
bool lines_of(const char* s, size_t n, bool last_was_cr, std::vector<Line>& out);

// True while output holds nothing but what lines_of takes (and TAB, BS and BEL, which
// keep no state): the terminal then keeps no mode, region or character set of a
// program's, only its pen.
bool keeps_only_the_pen(const char* s, size_t n);

// The rows a line of `cells` takes on a screen `cols` wide (an empty one takes one).
inline size_t rows_of(size_t cells, int cols) { return cells == 0 ? 1 : (cells + size_t(cols) - 1) / size_t(cols); }

// The pen: what of it a drawn cell shows, and whether it is all as SGR 0 leaves it
// (false after any other attribute, even one set back).
struct Pen {
    bool bold = false, reverse = false;
    uint8_t underline = 0;
    VTermColor fg{}, bg{};
    bool reset = true;
};

// A pen as SGR 0 leaves it, in the library's default colours.
Pen reset_pen(const VTermColor& fg, const VTermColor& bg);
// Applies an SGR's parameters: the bytes between "ESC [" and "m". `reset` is the pen
// SGR 0 gives. True when the SGR begins with a reset (SGR 0 or no parameter), so that
// no attribute set before it is left.
bool apply_sgr(Pen& pen, const Pen& reset, const char* params, size_t n);
}  // namespace pc::console::unseen
