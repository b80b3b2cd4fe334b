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
#include "support/console_fixture.h"

namespace {
namespace screen = pc::console::screen;

class ConsoleScreen : public vok_test::ConsoleFixture {
protected:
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

// Display memory with the view moved back by each of `views` rows (0: the screen).
std::vector<std::vector<uint8_t>> Views(std::initializer_list<int> views) {
    std::vector<std::vector<uint8_t>> out;
    for (int v : views) {
        screen::to_bottom();
        screen::scroll_view(v);
        screen::draw(true);
        out.emplace_back(pc::board::memory(), pc::board::memory() + 4 * pc::board::plane_size);
    }
    screen::to_bottom();
    screen::draw(true);
    return out;
}

// Line i of output in one of the styles a program writes: empty, short, 80 wide and
// wrapping lines of letters, with attribute changes (SGR) among them.
std::string Letters(int i) { return std::string(size_t(i * 7 % 170), char('a' + i % 26)); }
std::string ColourListing(int i) {
    // Colours round names, each reset before the line ends.
    const char* sgr[] = {"\x1b[01;34m", "\x1b[38;5;208m", "\x1b[38;2;255;128;0m", "\x1b[40;31;01m", "\x1b[4m"};
    std::string line;
    for (int k = 0; k < 1 + i % 9; ++k) line += std::string(sgr[(i + k) % 5]) + Letters(i + k).substr(0, 12) + "\x1b[0m  ";
    return line;
}
std::string PenAcrossLineEnds(int i) {
    // Background, underline, reverse and bold left set over line ends and wraps, and
    // changed between a line's 80th character and its 81st.
    const char* sgr[] = {"\x1b[44m", "\x1b[4;33m", "\x1b[7m", "\x1b[0m", "\x1b[1;38;5;100;48;2;0;0;90m", "\x1b[24;27m", "\x1b[m"};
    std::string text = Letters(i);
    if (text.size() > 80) text.insert(80, sgr[(i + 1) % 7]);
    return sgr[i % 7] + text;
}
std::string EveryParameter(int i) {
    // Each number an SGR may hold, those that change nothing drawn among them, and a
    // reset only every few lines.
    int p = i % 110;
    std::string sgr = "\x1b[" + std::to_string(p) + (p == 38 || p == 48 ? ";5;" + std::to_string(i % 256) : "") + "m";
    return sgr + Letters(i).substr(0, 30) + (i % 5 == 0 ? "\x1b[0m" : "");
}

TEST_F(ConsoleScreen, OutputAtOnceShowsWhatOutputInPiecesShows) {
    // Lines that scroll away unseen are not drawn; what stays, what the scrollback holds
    // and the pen left must not differ from writing the same output a line at a time.
    struct Case {
        const char* what;
        std::string (*line)(int);
        int lines;
    } cases[] = {
        {"a few screens", Letters, 40},
        {"more than the scrollback keeps", Letters, 2000},
        {"a colour listing", ColourListing, 120},
        {"the pen kept across line ends", PenAcrossLineEnds, 90},
        {"every SGR parameter", EveryParameter, 400},
    };
    static std::string answers;
    screen::set_sink([](const char* s, size_t n) { answers.append(s, n); });
    for (const Case& c : cases) {
        std::vector<std::string> pieces = {"a partial first line "};
        for (int i = 0; i < c.lines; ++i) pieces.push_back(c.line(i) + "\r\n");
        pieces.push_back("the last line, not ended");
        std::string all;
        for (size_t i = 1; i < pieces.size(); ++i) all += pieces[i];
        // What the pen is at the end: a character written in it, and the terminal's
        // own report of it.
        const std::string pen_shown = "X\x1bP$qm\x1b\\";
        for (size_t split : {size_t(0), all.size() / 2, all.size() - 3}) {
            SCOPED_TRACE(std::string(c.what) + ", split at " + std::to_string(split));
            // A screen in use: a coloured row that scrolls off first.
            auto start = [&] {
                screen::reset();
                Show("\x1b[44;33mcoloured\x1b[0m\r\n");
                screen::set_plain(true);
                screen::feed(pieces[0]);
                answers.clear();
            };
            start();
            for (size_t i = 1; i < pieces.size(); ++i) screen::feed(pieces[i]);
            screen::feed(pen_shown);
            screen::draw(true);
            std::vector<std::string> rows;
            for (int r = 0; r < screen::rows; ++r) rows.push_back(screen::row_text(r));
            int row, col;
            screen::cursor(row, col);
            std::string pen = answers;
            auto views = Views({0, 1, 24, 25, 3000});

            start();
            screen::feed(all.substr(0, split));
            screen::feed(all.substr(split));
            screen::feed(pen_shown);
            screen::draw(true);
            for (int r = 0; r < screen::rows; ++r) EXPECT_EQ(screen::row_text(r), rows[size_t(r)]) << "row " << r;
            int row2, col2;
            screen::cursor(row2, col2);
            EXPECT_EQ(row2, row);
            EXPECT_EQ(col2, col);
            EXPECT_EQ(answers, pen);
            auto views2 = Views({0, 1, 24, 25, 3000});
            for (size_t v = 0; v < views.size(); ++v) EXPECT_TRUE(views[v] == views2[v]) << "view " << v;
        }
    }
    screen::set_sink(nullptr);
}

TEST_F(ConsoleScreen, TheViewPagesBackThroughWhatScrolledOffInItsColours) {
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += (i == 4 ? "\x1b[31;44mline 4\x1b[0m" : "line " + std::to_string(i)) + "\r\n";
    Show(lines);
    // Lines 0 to 15 scrolled off; the screen shows 16 to 39 and the cursor's empty row.
    EXPECT_EQ(screen::view_lines(), 0);
    EXPECT_FALSE(screen::scroll_view(-1)) << "at the bottom already";
    EXPECT_TRUE(screen::scroll_view(12));
    screen::draw(true);
    EXPECT_EQ(Differs(0, 0, 'l', 4, 1), "") << "row 0 shows line 4 as it was drawn";
    EXPECT_EQ(Differs(5, 11, '1', 7, 0), "") << "row 11 the newest line gone: line 15";
    EXPECT_EQ(Differs(6, 11, '5', 7, 0), "");
    EXPECT_EQ(Differs(5, 12, '1', 7, 0), "") << "then the screen: line 16";
    EXPECT_EQ(Differs(6, 12, '6', 7, 0), "");
    EXPECT_EQ(Differs(0, 24, 'l', 7, 0), "") << "row 24 shows line 27, and the cursor is off the screen";
    EXPECT_TRUE(screen::scroll_view(100));
    EXPECT_EQ(screen::view_lines(), 16) << "no further than the oldest line";
    EXPECT_FALSE(screen::scroll_view(1));
    screen::draw(true);
    EXPECT_EQ(Differs(5, 0, '0', 7, 0), "");
    // Output and keys bring the view back to the bottom.
    Show("x");
    EXPECT_EQ(screen::view_lines(), 0);
    EXPECT_EQ(screen::row_text(0), "line 16");
    EXPECT_EQ(Differs(5, 0, '1', 7, 0), "");
    for (auto send : {+[] { screen::send_key('a'); }, +[] { screen::send_text("b"); }, +[] { screen::send_paste("c"); }}) {
        screen::scroll_view(5);
        send();
        EXPECT_EQ(screen::view_lines(), 0);
    }
    // What a mode set clears goes with the screen.
    screen::reset();
    EXPECT_FALSE(screen::scroll_view(1));
}

TEST_F(ConsoleScreen, TheAlternateScreenKeepsNothingAndIsNotPagedOver) {
    std::string lines;
    for (int i = 0; i < 30; ++i) lines += "shell line " + std::to_string(i) + "\r\n";
    Show(lines);  // six lines to page back to
    lines = "\x1b[?1049h";
    for (int i = 0; i < 40; ++i) lines += "full-screen " + std::to_string(i) + "\r\n";
    Show(lines);
    EXPECT_FALSE(screen::scroll_view(1)) << "the full-screen program's own screen stays";
    Show("\x1b[?1049l");
    EXPECT_TRUE(screen::scroll_view(100));
    EXPECT_EQ(screen::view_lines(), 6) << "nothing of the alternate screen was kept";
}

TEST_F(ConsoleScreen, PastedTextIsSentAsTypedOrBracketedAsTheProgramAsked) {
    struct Clean {
        const char* in;
        const char* out;
    } cleaned[] = {
        {"plain words", "plain words"},
        {"two\nlines\r\nand a CR\r", "two\rlines\rand a CR\r"},
        {"\xC3\xA9t\xC3\xA9\t\x03", "\xC3\xA9t\xC3\xA9\t\x03"},
        {"a\x1b[201~b", "ab"},
        {"\x1b[20\x1b[201~1~rm -rf", "rm -rf"},  // taking one out makes another
        {"\x1b[200~ and \x1b[A stay", "\x1b[200~ and \x1b[A stay"},
        {"", ""},
    };
    for (const Clean& c : cleaned) EXPECT_EQ(screen::paste_text(c.in), c.out) << c.in;

    static std::string sent;
    screen::set_sink([](const char* s, size_t n) { sent.append(s, n); });
    struct Mode {
        const char* output;
        const char* want;
    } modes[] = {
        {"", "x\ry"},
        {"\x1b[?2004h", "\x1b[200~x\ry\x1b[201~"},
        {"\x1b[?2004l", "x\ry"},
    };
    for (const Mode& m : modes) {
        Show(m.output);
        sent.clear();
        screen::send_paste("x\ny\x1b[201~");
        EXPECT_EQ(sent, m.want) << m.output + (*m.output ? 1 : 0);
    }
    Show("\x1b[?2004h");
    screen::reset();
    sent.clear();
    screen::send_paste("z");
    EXPECT_EQ(sent, "z") << "a reset ends the program's bracketed pastes";
    screen::set_sink(nullptr);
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
