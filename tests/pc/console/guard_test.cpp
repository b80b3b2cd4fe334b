// The console's guard in front of the terminal library: output that used to crash or
// hang it gives the right screen, the sequences the library gets wrong come out right,
// and a write cut anywhere shows what the whole write shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/board/planes.h"
#include "pc/console/console.h"
#include "pc/console/guard.h"
#include "pc/console/screen.h"
#include "pc/rt/regs.h"
#include "support/board_fixture.h"
#include "support/console_fixture.h"

namespace {
namespace screen = pc::console::screen;

std::string answers;

class ConsoleGuard : public vok_test::ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        if (HasFatalFailure()) return;
        answers.clear();
        screen::set_sink([](const char* s, size_t n) { answers.append(s, n); });
    }
    void TearDown() override {
        screen::set_sink(nullptr);
        BoardFixture::TearDown();
    }
    // Each string one write, as a program's writes arrive.
    static void Write(const std::vector<std::string>& writes) {
        screen::reset();
        for (const auto& w : writes) screen::feed(w);
        screen::draw(true);
    }
    static std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int r = 0; r < screen::rows; ++r) rows.push_back(screen::row_text(r));
        return rows;
    }
    static uint8_t Pixel(int x, int y) {
        uint8_t row[640];
        pc::board::planar_row(pc::board::memory(), uint16_t(y), row);
        return row[x];
    }
};

struct Case {
    std::vector<std::string> writes;
    std::string row0, row1;
};

TEST_F(ConsoleGuard, OutputThatCrashedOrHungTheLibraryShowsWhatItShould) {
    const Case cases[] = {
        // 17 parameters: a 24-bit colour SGR with underline colour
        {{"\x1b[1;4;38;2;255;128;0;48;2;0;0;128;58;2;255;0;1mX"}, "X", ""},
        // a C1 control at a line's start, then EL, then ED
        {{"\xc2\x85\x1b[K", "\x1b[J"}, "", ""},
        {{"ab\r\n\xc2\x9d\x1b[K\x1b[Jc"}, "ab", "c"},
        // insert mode, a C1 control, a letter
        {{"\x1b[4h\xc2\x9d" "A"}, "A", ""},
        // REP before any character
        {{"\x1b[b"}, "", ""},
        {{"\x1b[bz"}, "z", ""},
        // a UTF-8 sequence cut at the end of a write, then one ASCII character
        {{"c\xe8", "m"}, "c\xef\xbf\xbdm", ""},
        // a sequence cut between writes waits for the rest
        {{"\xc3", "\xa9"}, "\xc3\xa9", ""},
        {{"\xe2\x94", "\x80!"}, "\xe2\x94\x80!", ""},
        {{"\x1b[", "2;3H", "x"}, "", "  x"},
        // numbers too large for the library
        {{"\x1b[99999999999;99999999999Hx\x1b[99999999999@"}, "", ""},
        // a control string of unbounded length
        {{"\x1b]0;" + std::string(100000, 't') + "\x07ok"}, "ok", ""},
        {{"\x1bP" + std::string(5000, 'q'), std::string(5000, 'q') + "\x1b\\ok"}, "ok", ""},
        // a device control string the library answers only in part
        {{"\x1bP$qm38\x1b\\ok"}, "ok", ""},
        // a character set named by a sequence's opening byte
        {{"\x1b)[;;;;;;;;;;;;;;;;1\x0bok"}, ";;;;;;;;;;;;;;;;1", "                 ok"},
    };
    for (const auto& c : cases) {
        Write(c.writes);
        auto rows = Rows();
        EXPECT_EQ(rows[0], c.row0) << testing::PrintToString(c.writes);
        EXPECT_EQ(rows[1], c.row1) << testing::PrintToString(c.writes);
    }
}

TEST_F(ConsoleGuard, MalformedUtf8AndC1ControlsShowAsTheyShould) {
    const Case cases[] = {
        {{"a\xffz"}, "a\xef\xbf\xbdz", ""},        // never a UTF-8 byte
        {{"a\xc0\xafz"}, "a\xef\xbf\xbd\xef\xbf\xbdz", ""},  // an overlong form
        {{"a\xed\xa0\x80z"}, "a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdz", ""},  // a surrogate
        {{"a\xc2\x80\xc2\x9fz"}, "az", ""},        // C1 controls dropped
        {{"a\xc2\xa0z"}, "a\xc2\xa0z", ""},        // the first character after them kept
    };
    for (const auto& c : cases) {
        Write(c.writes);
        EXPECT_EQ(Rows()[0], c.row0) << testing::PrintToString(c.writes);
    }
}

TEST_F(ConsoleGuard, RepRepeatsOnlyTheGraphicCharacterJustBefore) {
    const Case cases[] = {
        {{"a\x1b[3b"}, "aaaa", ""},
        {{"a\x1b[b"}, "aa", ""},
        {{"a\x1b[2b\x1b[2b"}, "aaa", ""},    // a REP just after a REP: nothing to repeat
        {{"a\x1b[2bb\x1b[b"}, "aaabb", ""},  // a character printed after it is
        {{"a", "\x1b[2b"}, "aaa", ""},
        {{"\xe2\x94\x80\x1b[2b"}, "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80", ""},
        {{"a\r\x1b[2b"}, "a", ""},                  // a control between: nothing to repeat
        {{"a\xc2\x85\x1b[2b"}, "a", ""},            // a C1 control between
        {{"a\xcc\x81\x1b[2b"}, "a\xcc\x81", ""},    // a combining mark has no cell of its own
        {{"a\xe2\x80\x8b\x1b[2b"}, "a\xe2\x80\x8b", ""},  // nor has a zero-width space
        {{"\x1b[8ma\x1b[2b\x1b[mb"}, "   b", ""},   // concealed, the repetition too
    };
    for (const auto& c : cases) {
        Write(c.writes);
        EXPECT_EQ(Rows()[0], c.row0) << testing::PrintToString(c.writes);
    }
    // A count beyond the screen repeats a screen's worth, and ends.
    Write({"a\x1b[65535b"});
    auto rows = Rows();
    EXPECT_EQ(rows[0], std::string(80, 'a'));
    EXPECT_EQ(rows[24], "a");
}

TEST_F(ConsoleGuard, SgrKeepsItsMeaningWhenSplitOrWrittenInColonForms) {
    struct Colour {
        const char* sgr;
        uint8_t fg, bg;
    } cases[] = {
        // 20 parameters: the colour's group must not be cut
        {"\x1b[22;22;22;22;22;22;22;22;22;22;22;22;22;22;22;38;2;0;0;170m", 1, 0},
        {"\x1b[22;22;22;22;22;22;22;22;22;22;22;22;22;22;48;5;4;38;5;2m", 2, 1},
        {"\x1b[38:2::0:170:0m", 2, 0},
        {"\x1b[38:2:0:170:0m", 2, 0},
        {"\x1b[38:5:4;48:5:1m", 1, 4},
        // underline colour, whose numbers the library reads as other attributes
        {"\x1b[31;58;2;255;0;0m", 4, 0},
        {"\x1b[31;58:5:0;44m", 4, 1},
        {"\x1b[31;59m", 4, 0},
        // an incomplete colour ends the sequence, what came before kept
        {"\x1b[32;38;2;1m", 2, 0},
    };
    for (const auto& c : cases) {
        Write({std::string(c.sgr) + "A"});
        EXPECT_EQ(font.Differs(Pixel, 0, 0, 'A', c.fg, c.bg), "") << c.sgr + 1;
    }
}

TEST_F(ConsoleGuard, ConcealedTextShowsBlank) {
    Write({"ab\x1b[8mcd\x1b[28mef\x1b[1;8mg\x1b[0mh\x1b[8m\xe4\xb8\xad\x1b[mi"});
    EXPECT_EQ(Rows()[0], "ab  ef h  i");
    Write({"\x1b[8m", "hidden", "\x1b[!p", "shown"});
    EXPECT_EQ(Rows()[0], "      shown");
    // A cursor save keeps it, as it keeps the rest of the pen.
    Write({"\x1b[8m\x1b" "7\x1b[mshown\x1b" "8hid"});
    EXPECT_EQ(Rows()[0], "   wn");
    Write({"\x1b" "7\x1b[8mhid\x1b" "8shown"});
    EXPECT_EQ(Rows()[0], "shown");
    Write({"\x1b[8mhid\x1b" "cshown"});
    EXPECT_EQ(Rows()[0], "shown") << "a full reset ends it";
}

TEST_F(ConsoleGuard, ConcealedCharactersTakeTheirOwnWidthInBlanks) {
    // Each side of the edges of the blocks of no width and of double width.
    struct Width {
        uint32_t code;
        int cells;
    };
    const Width widths[] = {
        {0x00E9, 1},  {0x02FF, 1},  {0x0300, 0},  {0x036F, 0},   {0x0370, 1},   {0x10FF, 1},   {0x1100, 2},
        {0x115F, 2},  {0x1160, 1},  {0x200B, 0},  {0x2010, 1},   {0x3000, 2},   {0x303F, 1},   {0x4E00, 2},
        {0x9FFF, 2},  {0xA4D0, 1},  {0xD7A3, 2},  {0xD7A4, 1},   {0xFE0F, 0},   {0xFE10, 1},   {0xFEFF, 0},
        {0xFF01, 2},  {0xFF61, 1},  {0xFFFD, 1},  {0x1F600, 2},  {0x1F650, 1},  {0x20000, 2},  {0x2FFFD, 2},
        {0x2FFFE, 1}, {0x3FFFD, 2}, {0xE0100, 0}, {0xE01EF, 0},  {0xE01F0, 1},  {0x10FFFD, 1},
    };
    auto utf8 = [](uint32_t c) {
        std::string s;
        if (c < 0x80) {
            s += char(c);
        } else if (c < 0x800) {
            s += char(0xC0 | (c >> 6));
            s += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += char(0xE0 | (c >> 12));
            s += char(0x80 | ((c >> 6) & 0x3F));
            s += char(0x80 | (c & 0x3F));
        } else {
            s += char(0xF0 | (c >> 18));
            s += char(0x80 | ((c >> 12) & 0x3F));
            s += char(0x80 | ((c >> 6) & 0x3F));
            s += char(0x80 | (c & 0x3F));
        }
        return s;
    };
    for (const Width& w : widths) {
        Write({"\x1b[8m" + utf8(w.code) + "\x1b[m|"});
        EXPECT_EQ(Rows()[0], std::string(size_t(w.cells), ' ') + "|") << std::hex << w.code;
    }
}

TEST_F(ConsoleGuard, ColumnModeClearsTheScreenAndHomesTheCursor) {
    for (const char* mode : {"\x1b[?3h", "\x1b[?3l", "\x1b[?7;3h"}) {
        Write({"some text\r\nmore\x1b[10;20r\x1b[12;30H", mode, "X\x1b[25;1HY"});
        auto rows = Rows();
        EXPECT_EQ(rows[0], "X") << mode + 1;
        EXPECT_EQ(rows[1], "") << mode + 1;
        EXPECT_EQ(rows[24], "Y") << mode + 1 << ": the scrolling region is the whole screen again";
    }
}

TEST_F(ConsoleGuard, EachAlternateScreenModeLeavesTheMainScreenAsItWas) {
    for (const char* mode : {"47", "1047", "1049"}) {
        std::string on = std::string("\x1b[?") + mode + "h", off = std::string("\x1b[?") + mode + "l";
        Write({"main\r\n", on, "\x1b[2J\x1b[Halternate"});
        EXPECT_EQ(Rows()[0], "alternate") << mode;
        Write({"main\r\n", on, "\x1b[2J\x1b[Halternate", off});
        EXPECT_EQ(Rows()[0], "main") << mode;
    }
}

TEST_F(ConsoleGuard, CursorRestoreRestoresTheCharacterSets) {
    const Case cases[] = {
        // The cursor goes back too: the second q lands after the first.
        {{"q\x1b(0\x1b" "7\x1b(B\x1b" "8q"}, "q\xe2\x94\x80", ""},
        {{"q\x1b(0\x1b[s\x1b(B\x1b[uq"}, "q\xe2\x94\x80", ""},
        {{"q\x1b)0\x0e\x1b" "7\x0f\x1b" "8q"}, "q\xe2\x94\x80", ""},  // G1 shifted in
        {{"q\x1b" "7\x1b(0\x1b" "8q"}, "qq", ""},
        {{"ab\x1b[1;2H\x1b[s\x1b[5;5H\x1b[uc"}, "ac", ""},
        {{"\x1b(0\x1b[?1049h\x1b(Bq\x1b[?1049lq"}, "\xe2\x94\x80", ""},
    };
    for (const auto& c : cases) {
        Write(c.writes);
        EXPECT_EQ(Rows()[0], c.row0) << testing::PrintToString(c.writes);
    }
}

TEST_F(ConsoleGuard, ReportsAreAnsweredAsXtermAnswersThem) {
    struct Report {
        std::string output, answer;
    } cases[] = {
        {"\x1b[x", "\x1b[2;1;1;128;128;1;0x"},
        {"\x1b[0x", "\x1b[2;1;1;128;128;1;0x"},
        {"\x1b[1x", "\x1b[3;1;1;128;128;1;0x"},
        {"\x1b[2x", ""},
        {"\x1b[3;7H\x1b[6n", "\x1b[3;7R"},
        {"ab\x1b[6n", "\x1b[1;3R"},
        // origin mode: the row counts from the scrolling region's top
        {"\x1b[5;20r\x1b[?6h\x1b[3;7H\x1b[6n", "\x1b[3;7R"},
        {"\x1b[5;20r\x1b[?6h\x1b[3;7H\x1b[?6n", "\x1b[?3;7R"},
        {"\x1b[5;20r\x1b[3;7H\x1b[6n", "\x1b[3;7R"},
        {"\x1b[5;20r\x1b[?6h\x1b[3;7H\x1b[?6l\x1b[7;7H\x1b[6n", "\x1b[7;7R"},
        {"\x1b[5;20r\x1b[?6h\x1b[!p\x1b[3;7H\x1b[6n", "\x1b[3;7R"},
        // the library's own answers, also to what came just before a full reset
        {"\x1b[5n", "\x1b[0n"},
        {"\x1b[5n\x1b" "c", "\x1b[0n"},
    };
    for (const auto& c : cases) {
        answers.clear();
        Write({c.output});
        EXPECT_EQ(answers, c.answer) << testing::PrintToString(c.output);
    }
    // In origin mode the row is the region's: 3 rows below the region's top (row 5).
    Write({"\x1b[5;20r\x1b[?6h\x1b[3;7HX"});
    EXPECT_EQ(Rows()[6], "      X");
}

TEST_F(ConsoleGuard, OutputCutAnywhereShowsWhatItShowsWhole) {
    const std::string all =
        "plain \xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80 text\r\n\x1b[1;31mred\x1b[m\x1b[38:2::1:2:3mx\x1b]0;title\x07"
        "\x1b(0lqk\x1b(B\x1b[4hins\x1b[4l\x1b[3;5Hat\x1b[2bq\x1b[8mhid\x1b[28m\x1bP$qm\x1b\\\x1b[?25l\xc2\x85\xe8z\r\n";
    screen::reset();
    screen::feed(all);
    screen::draw(true);
    auto whole = Rows();
    for (size_t cut = 1; cut < all.size(); ++cut) {
        Write({all.substr(0, cut), all.substr(cut)});
        EXPECT_EQ(Rows(), whole) << "cut at " << cut;
    }
    screen::reset();
    for (char c : all) screen::feed(std::string(1, c));
    EXPECT_EQ(Rows(), whole) << "a byte a write";
}
}  // namespace

namespace {
// What the guard alone passes on (answers too, in order) for `writes`.
std::string Passed(const std::vector<std::string>& writes) {
    namespace guard = pc::console::guard;
    std::string out;
    auto keep = [](void* to, const char* s, size_t n) { static_cast<std::string*>(to)->append(s, n); };
    guard::Guard g(screen::rows, screen::cols);
    for (const std::string& w : writes) g.feed(guard::Terminal{&out, keep, keep, nullptr}, w.data(), w.size());
    return out;
}
}  // namespace

// SGRs whole in a write are read at once: what passes on must be what the same bytes
// give one at a time, for each form an SGR can take and for what only looks like one.
TEST(ConsoleGuardAlone, AnSgrWholeInAWritePassesAsItsBytesOneByOne) {
    const struct {
        const char* output;
        const char* passed;  // null: not looked at, only compared
    } cases[] = {
        {"\x1b[mA", "\x1b[mA"},
        {"\x1b[;mA", "\x1b[0;0mA"},
        {"\x1b[01;34mA\x1b[00m", "\x1b[1;34mA\x1b[0m"},
        {"\x1b[38;5;208mA", "\x1b[38;5;208mA"},
        {"\x1b[38;2;255;128;0;48;2;0;0;99mA", "\x1b[38;2;255;128;0;48;2;0;0;99mA"},
        {"\x1b[99999999;1mA", "\x1b[65535;1mA"},
        {"\x1b[1;2;3;4;5;6;7;1;2;3;4;5;6;7;1;2;3mA", nullptr},  // 17: split
        {"\x1b[1;2;3;4;5;6;7;1;2;3;4;5;6;7;1;2;3;4;5;6;7;1;2;3;4;5;6;7;1;2;3;4;5;6;7;1;2;3;4;5;6;7;1;2;3;4;5;6;7;1;2;"
         "3;4;5;6;7;1;2;3;4;5;6;7;1;2;3;4;5;6;7mA",
         "A"},  // more than are kept: dropped
        {"\x1b[58;2;1;2;3;4mA", "\x1b[4mA"},
        {"\x1b[8mhid\x1b[0mA", "\x1b[8m   \x1b[0mA"},
        {"\x1b[38:2::1:2:3mA", nullptr},
        {"\x1b[?1mA\x1b[1 mB\x1b[1;\x1b[2mC", nullptr},
        {"x\x1b[1m\x1b[3b", nullptr},
        {"\x1b[1;3", nullptr},  // cut: held for the next write
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.output)));
        std::string whole = Passed({c.output});
        std::vector<std::string> bytes;
        for (const char* p = c.output; *p; ++p) bytes.emplace_back(1, *p);
        EXPECT_EQ(whole, Passed(bytes));
        if (c.passed) EXPECT_EQ(whole, c.passed);
    }
}
