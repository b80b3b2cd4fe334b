// What the console draws beyond code page 437's text: the line-drawing character set
// as the glyphs it stands for, lines of double width and double height, and rows
// scrolled sideways.
#include <gtest/gtest.h>

#include <string>

#include "pc/board/planes.h"
#include "pc/console/console.h"
#include "pc/console/screen.h"
#include "pc/rt/regs.h"
#include "support/board_fixture.h"
#include "support/console_fixture.h"

namespace {
namespace screen = pc::console::screen;

class ConsoleLines : public vok_test::ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        if (HasFatalFailure()) return;
        screen::reset();
    }
    void Show(const std::string& output) {
        screen::feed(output);
        screen::draw(true);
    }
    static uint8_t Pixel(int x, int y) {
        uint8_t row[640];
        pc::board::planar_row(pc::board::memory(), uint16_t(y), row);
        return row[x];
    }
    // Whether the source font's glyph for `ch` (a code page 437 code's when `code` is
    // not negative) has pixel (x, y) set.
    bool Set(char32_t ch, int code, int x, int y) const {
        return code >= 0 ? font.Set(uint8_t(code), x, y) : font.SetChar(ch, x, y);
    }
};

TEST_F(ConsoleLines, TheLineDrawingSetShowsItsOwnGlyphs) {
    // Each character of the set from '_' to '~', as a code page 437 code, as a glyph
    // of the source font that code page 437 lacks, or as a scan line (the pixel row
    // it is drawn in).
    struct Case {
        char in;
        int code;         // -1: the source font's glyph for `ch`
        char32_t ch = 0;
        int scan_row = -1;  // the scan lines: one row set, the box line's
    } cases[] = {
        {'_', ' '},         {'`', -1, U'◆'},    {'a', 0xB1},        {'b', -1, U'␉'},  {'c', -1, U'␌'},
        {'d', -1, U'␍'},    {'e', -1, U'␊'},    {'f', 0xF8},        {'g', 0xF1},      {'h', -1, U'␤'},
        {'i', -1, U'␋'},    {'j', 0xD9},        {'k', 0xBF},        {'l', 0xDA},      {'m', 0xC0},
        {'n', 0xC5},        {'o', -2, 0, 1},    {'p', -2, 0, 4},    {'q', 0xC4},      {'r', -2, 0, 10},
        {'s', -2, 0, 13},   {'t', 0xC3},        {'u', 0xB4},        {'v', 0xC1},      {'w', 0xC2},
        {'x', 0xB3},        {'y', 0xF3},        {'z', 0xF2},        {'{', 0xE3},      {'|', -1, U'≠'},
        {'}', 0x9C},        {'~', 0xFA},
    };
    std::string line = "\x1b(0";
    for (const Case& c : cases) line += c.in;
    Show(line + "\x1b(B");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        if (c.code == -1) {
            ASSERT_TRUE(font.HasChar(c.ch)) << c.in;
        }
        std::string bad;
        for (int y = 0; y < 14 && bad.empty(); ++y)
            for (int x = 0; x < 8 && bad.empty(); ++x) {
                bool want = c.code == -2 ? y == c.scan_row : Set(c.ch, c.code, x, y);
                if ((Pixel(int(i) * 8 + x, y) == 7) != want) bad = std::to_string(x) + "," + std::to_string(y);
            }
        EXPECT_EQ(bad, "") << "'" << c.in << "' differs at pixel";
    }
    // Outside the set, the same bytes are text again.
    Show("\r\n_q");
    EXPECT_EQ(screen::row_text(1), "_q");
}

TEST_F(ConsoleLines, DoubleSizeLinesShowTheirFirstFortyCellsAtTwiceTheSize) {
    // Row 0 double width, rows 1 and 2 the two halves of double height, row 3 as usual.
    Show("\x1b#6AB\r\n\x1b#3AB\r\n\x1b#4AB\r\nAB");
    struct Case {
        int row;
        int glyph_row_of[14];  // the glyph row each pixel row shows
        bool wide;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, true},
        {1, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}, true},
        {2, {7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13}, true},
        {3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, false},
    };
    for (const Case& c : cases) {
        std::string bad;
        for (int y = 0; y < 14 && bad.empty(); ++y)
            for (int x = 0; x < 32 && bad.empty(); ++x) {
                int cell = c.wide ? x / 16 : x / 8, gx = c.wide ? x % 16 / 2 : x % 8;
                bool want = font.Set(uint8_t("AB"[cell % 2]), gx, c.glyph_row_of[y]) && cell < 2;
                if (c.row == 3 && cell == 2) continue;  // the cursor waits there
                if ((Pixel(x, c.row * 14 + y) == 7) != want) bad = std::to_string(x) + "," + std::to_string(y);
            }
        EXPECT_EQ(bad, "") << "row " << c.row << " differs at pixel";
    }
    // A line set back to single width is drawn whole again, its right half too.
    Show("\x1b[1;1H\x1b#5");
    for (int x = 16; x < 32; ++x)
        for (int y = 0; y < 14; ++y) ASSERT_EQ(Pixel(x, y), font.Set(' ', x % 8, y) ? 7 : 0) << x << "," << y;
    // The cursor on a double-width line covers both columns of its cell.
    Show("\x1b[2;2H");
    for (int x = 16; x < 32; ++x) EXPECT_EQ(Pixel(x, 14 + 11), 7) << x;
}
}  // namespace

namespace {
TEST_F(ConsoleLines, ScrollLeftAndRightMoveTheRowsOfTheRegion) {
    struct Case {
        const char* sequence;
        const char* rows[3];  // rows 0 to 2 after it
    } cases[] = {
        {"\x1b[2 @", {"cdef", "cdef", "cdef"}},
        {"\x1b[ @", {"bcdef", "bcdef", "bcdef"}},
        {"\x1b[2 A", {"  abcdef", "  abcdef", "  abcdef"}},
        {"\x1b[2;2r\x1b[2 @", {"abcdef", "cdef", "abcdef"}},          // the scrolling region's rows only
        {"\x1b[2;3r\x1b[?6h\x1b[1 A", {"abcdef", " abcdef", " abcdef"}},  // in origin mode too
    };
    for (const Case& c : cases) {
        screen::reset();
        Show("abcdef\r\nabcdef\r\nabcdef\x1b[1;4H");
        Show(c.sequence);
        int row, col;
        screen::cursor(row, col);
        for (int r = 0; r < 3; ++r) EXPECT_EQ(screen::row_text(r), c.rows[r]) << c.sequence + 1 << " row " << r;
        if (std::string(c.sequence).find("r") == std::string::npos) {
            EXPECT_EQ(row, 0) << c.sequence + 1 << ": the cursor stays";
            EXPECT_EQ(col, 3) << c.sequence + 1 << ": the cursor stays";
        }
    }
}
}  // namespace
