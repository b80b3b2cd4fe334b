// The console's screen on the board: text in the 8x14 font, the sixteen colours,
// cursor and control sequences, what scrolls, and the keys a terminal sends.
#include "pc/console/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc/board/planes.h"
#include "pc/console/console.h"
#include "pc/rt/regs.h"
#include "support/board_fixture.h"
#include "support/console_font.h"

namespace {
namespace screen = pc::console::screen;

class ConsoleScreen : public vok_test::BoardFixture {
protected:
    vok_test::ConsoleFont font;

    void SetUp() override {
        BoardFixture::SetUp();
        ASSERT_TRUE(font.ok()) << CONSOLE_FONT;
        pc::console::install("C:\\VOK\\VOK");
        REGS r{};
        r.x.ax = 0x0010;  // the programs' mode: a fresh console
        int86(0x10, &r, &r);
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
    std::string Differs(int col, int row, uint8_t code, uint8_t fg, uint8_t bg) {
        return font.Differs(Pixel, col, row, code, fg, bg);
    }
};

TEST_F(ConsoleScreen, TextIsDrawnInTheFontsCodePage437Glyphs) {
    Show("Hi, \xC3\xA9\xE2\x94\x80\xE2\x82\xAC!");  // é, a box line, the euro sign
    const uint8_t codes[] = {'H', 'i', ',', ' ', 0x82, 0xC4, 0xFE /* no glyph: the substitute */, '!'};
    for (int col = 0; col < 8; ++col) EXPECT_EQ(Differs(col, 0, codes[col], 7, 0), "") << col;
    EXPECT_EQ(screen::row_text(0), "Hi, \xC3\xA9\xE2\x94\x80\xE2\x82\xAC!");
}

TEST_F(ConsoleScreen, ColoursAreTheSixteenOfThePc) {
    struct Case {
        const char* sgr;
        uint8_t fg, bg;
    } cases[] = {
        {"", 7, 0},           {"\x1b[31m", 4, 0},         {"\x1b[32;44m", 2, 1},    {"\x1b[33m", 6, 0},
        {"\x1b[1;34m", 9, 0}, {"\x1b[1m", 15, 0},         {"\x1b[95;106m", 13, 11}, {"\x1b[7m", 0, 7},
        {"\x1b[31;7m", 0, 4}, {"\x1b[38;5;203m", 12, 0}, {"\x1b[38;2;0;170;0m", 2, 0},
    };
    for (const auto& c : cases) {
        screen::reset();
        Show(std::string(c.sgr) + "A\x1b[0m");
        EXPECT_EQ(Differs(0, 0, 'A', c.fg, c.bg), "") << c.sgr + 1;
    }
}

TEST_F(ConsoleScreen, ClearingAndCursorPositioningLandWhereTheyShould) {
    Show("first line\r\nsecond\x1b[2J\x1b[5;10HX\x1b[1;1HY");
    EXPECT_EQ(screen::row_text(0), "Y");
    EXPECT_EQ(screen::row_text(1), "");
    EXPECT_EQ(screen::row_text(4), "         X");
    EXPECT_EQ(Differs(9, 4, 'X', 7, 0), "");
    // The cursor, after the Y, is the PC's underline in the text colour.
    for (int y = 0; y < 14; ++y)
        EXPECT_EQ(Pixel(8 + 3, y), y == 11 || y == 12 ? 7 : 0) << "cursor cell row " << y;
    Show("\x1b[?25l");
    EXPECT_EQ(Differs(1, 0, ' ', 7, 0), "") << "a hidden cursor is not drawn";
    // Each line feed after the last row scrolls the screen up.
    screen::reset();
    std::string lines;
    for (int i = 0; i < 30; ++i) lines += "line " + std::to_string(i) + "\r\n";
    Show(lines);
    EXPECT_EQ(screen::row_text(0), "line 6");
    EXPECT_EQ(screen::row_text(23), "line 29");
    EXPECT_EQ(screen::row_text(24), "");
}

TEST_F(ConsoleScreen, AModeSetShowsTheEmptyScreenAsAFullRedrawDoes) {
    // The mode set clears display memory, and only the cursor is drawn anew on it.
    Show("\x1b[44;33mcoloured\r\n\x1b[7mreversed\x1b[0m and plain");
    REGS r{};
    r.x.ax = 0x0010;
    int86(0x10, &r, &r);
    screen::draw(true);
    std::vector<uint8_t> after(pc::board::memory(), pc::board::memory() + 4 * pc::board::plane_size);
    for (int y = 0; y < 14; ++y) EXPECT_EQ(Pixel(3, y), y == 11 || y == 12 ? 7 : 0) << "cursor cell row " << y;
    screen::reset();
    screen::draw(true);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), pc::board::memory()));
}

TEST_F(ConsoleScreen, OutputAtOnceShowsWhatOutputInPiecesShows) {
    // Lines that scroll away unseen are not drawn; what stays must not differ from
    // writing the same output a line at a time.
    std::vector<std::string> pieces = {"a partial first line "};
    for (int i = 0; i < 40; ++i) {
        std::string line(size_t(i * 7 % 170), char('a' + i % 26));  // empty, short, 80 wide and wrapping
        pieces.push_back(line + "\r\n");
    }
    pieces.push_back("the last line, not ended");
    std::string all;
    for (auto& p : pieces) all += p;
    for (size_t split : {size_t(0), all.size() / 2, all.size() - 3}) {
        screen::reset();
        for (auto& p : pieces) screen::feed(p);
        screen::draw(true);
        std::vector<std::string> rows;
        for (int r = 0; r < screen::rows; ++r) rows.push_back(screen::row_text(r));
        std::vector<uint8_t> memory(pc::board::memory(), pc::board::memory() + 4 * pc::board::plane_size);
        int row, col;
        screen::cursor(row, col);

        screen::reset();
        screen::feed(all.substr(0, split));
        screen::feed(all.substr(split));
        screen::draw(true);
        for (int r = 0; r < screen::rows; ++r) EXPECT_EQ(screen::row_text(r), rows[size_t(r)]) << split << " row " << r;
        int row2, col2;
        screen::cursor(row2, col2);
        EXPECT_EQ(row2, row);
        EXPECT_EQ(col2, col);
        EXPECT_TRUE(std::equal(memory.begin(), memory.end(), pc::board::memory())) << split;
    }
}

TEST_F(ConsoleScreen, KeysAreSentAsTheTerminalTypeSendsThem) {
    static std::string sent;
    screen::set_sink([](const char* s, size_t n) { sent.append(s, n); });
    struct Case {
        uint16_t code;
        const char* bytes;
    } cases[] = {
        {'a', "a"},          {'~', "~"},          {0x0D, "\r"},       {0x08, "\x7f"},     {0x09, "\t"},
        {0x1B, "\x1b"},      {3, "\x03"},         {0x1A, "\x1a"},     {0xFF48, "\x1b[A"}, {0xFF4B, "\x1b[D"},
        {0xFF47, "\x1b[H"},  {0xFF4F, "\x1b[F"},  {0xFF49, "\x1b[5~"}, {0xFF51, "\x1b[6~"}, {0xFF52, "\x1b[2~"},
        {0xFF53, "\x1b[3~"}, {0xFF3B, "\x1bOP"},  {0xFF3F, "\x1b[15~"}, {0xFF86, "\x1b[24~"},
        {0xFF2D, "\x1bx"},   // Alt+X
        {0xFF73, "\x1b[1;5D"}, {0xFF74, "\x1b[1;5C"}, {0xFF98, "\x1b[1;3A"},  // Ctrl+Left, Ctrl+Right, Alt+Up
        {0xFF54, "\x1b[1;2P"}, {0xFF5F, "\x1b[1;5Q"}, {0xFF8A, "\x1b[24;5~"},  // Shift+F1, Ctrl+F2, Ctrl+F12
        {0x82, "\xC3\xA9"},  // a letter of code page 437, as the window types it
    };
    for (const auto& c : cases) {
        sent.clear();
        screen::send_key(c.code);
        EXPECT_EQ(sent, c.bytes) << std::hex << c.code;
    }
    // A program that asks for the application cursor keys gets them.
    Show("\x1b[?1h");
    sent.clear();
    screen::send_key(0xFF48);
    EXPECT_EQ(sent, "\x1bOA");
    sent.clear();
    screen::send_text("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(sent, "\xC3\xA9t\xC3\xA9");
    screen::set_sink(nullptr);
}
}  // namespace
