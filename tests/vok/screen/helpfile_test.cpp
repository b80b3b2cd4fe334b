// Help windows: a text file in a window growing upwards from a fixed bottom line.
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "test_menu.h"
#include "vok/drawmenu.h"
#include "vok/freemenu.h"
#include "vok/select.h"

namespace vok_test {
namespace {

class HelpFileTest : public ScreenFixture {
protected:
    // The row shows the text from column `col` on, followed by a blank cell.
    void ExpectRow(int col, int row, const std::string& text) {
        for (size_t k = 0; k < text.size(); ++k) ExpectCell(col + int(k), row, text[k], HELP, BACK);
        ExpectCell(col + int(text.size()), row, ' ', HELP, BACK);
    }
};

struct HelpCase {
    const char* name;
    std::string content;
    Position pos;
    int y_pos, rows;                 // the saved area: top pixel row and text rows
    std::vector<std::string> shown;  // the rows from the window's first on
};

void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

class HelpFileCases : public HelpFileTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpFileCases, WindowHeightAndRows) {
    const HelpCase& c = GetParam();
    WriteFile("HELP.TXT", c.content);
    SaveRect* saved = DispHelpFile(&c.pos, "HELP.TXT");
    ASSERT_NE(saved, nullptr);
    // 77 columns wide, frame and shadow included: 77 * 8 + 15.
    EXPECT_EQ(saved->x_pos, 2);
    EXPECT_EQ(saved->y_pos, c.y_pos);
    int height = 0;
    for (SaveRect* r = saved; r; r = r->next) {
        EXPECT_EQ(r->delta_x, 631);
        height += r->delta_y;
    }
    EXPECT_EQ(height, 16 * c.rows + 15);
    int first = c.pos.y - c.rows + 1;
    for (size_t i = 0; i < c.shown.size(); ++i) ExpectRow(1, first + int(i), c.shown[i]);
    RestoreScreen(saved);
    FreeSaveRectList(saved);
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpFileCases,
    ::testing::Values(
        HelpCase{"threeLines", "alpha\nbeta\ngamma\n", {1, 27}, 394, 3, {"alpha", "beta", "gamma"}},
        // The inside of an empty file's window lies just below row 27.
        HelpCase{"emptyFile", "", {1, 27}, 442, 0, {}},
        HelpCase{"lastLineWithoutNewline", "one\ntwo", {1, 27}, 410, 2, {"one", "two"}},
        HelpCase{"tabIsAGlyph", "a\tb\n", {1, 27}, 426, 1, {"a\tb"}},
        // Too tall to fit above row 3: the first lines that fit, up to the top.
        HelpCase{"tooTall", "L0\nL1\nL2\nL3\nL4\nL5\nL6\nL7\nL8\nL9\n", {1, 3}, 10, 3, {"L0", "L1", "L2"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(HelpFileTest, EachLineIsOneRowHoweverLong) {
    struct Case {
        std::string content;
        int rows;
        std::vector<std::pair<char, char>> cells;  // each row's first and last column
    };
    // 511 characters fill the line buffer, their line-feed comes after; 600 or 5,000
    // characters are cut, and what lies past the buffer is no row of its own.
    for (const Case& c : {Case{Repeat('x', 511) + "\nz\n", 2, {{'x', 'x'}, {'z', ' '}}},
                          Case{Repeat('q', 600) + "\nz\n", 2, {{'q', 'q'}, {'z', ' '}}},
                          Case{Repeat('q', 5000) + "\n", 1, {{'q', 'q'}}},
                          Case{"a\n" + Repeat('q', 1022), 2, {{'a', ' '}, {'q', 'q'}}}}) {
        Fill(FILL);
        WriteFile("HELP.TXT", c.content);
        Position pos{1, 27};
        SaveRect* saved = DispHelpFile(&pos, "HELP.TXT");
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->y_pos, (28 - c.rows) * 16 - 6);
        for (int i = 0; i < c.rows; ++i) {
            int row = 28 - c.rows + i;
            ExpectCell(1, row, c.cells[i].first, HELP, BACK);
            ExpectCell(77, row, c.cells[i].second, HELP, BACK);
            // Text runs on over the frame but stops where the saved area ends.
            for (int y = row * 16; y < row * 16 + 16; ++y)
                for (int x = 633; x < 640; ++x) ASSERT_EQ(Px(x, y), FILL) << x << ", " << y;
        }
        RestoreScreen(saved);
        FreeSaveRectList(saved);
    }
}

TEST_F(HelpFileTest, NoWindowWhenTheFileOrThePlaceIsMissing) {
    FillRandom(31);
    std::vector<uint8_t> before = Memory();
    WriteFile("HELP.TXT", "one\ntwo\n");
    struct Case {
        const char* file;
        Position pos;
    };
    // Missing file; frame left of the screen; saved area starting below the screen; no
    // room above for any line; positions far off.
    for (Case c : {Case{"NOSUCH.TXT", {1, 27}}, Case{"HELP.TXT", {0, 27}}, Case{"HELP.TXT", {1, 32}},
                   Case{"HELP.TXT", {1, 0}}, Case{"HELP.TXT", {-5, -5}}, Case{"HELP.TXT", {200, 300}}}) {
        EXPECT_EQ(DispHelpFile(&c.pos, c.file), nullptr) << c.file << " at " << c.pos.x << ", " << c.pos.y;
        EXPECT_EQ(Changed(before), -1);
    }
    Position pos{1, 27};
    EXPECT_EQ(DispHelpFile(&pos, nullptr), nullptr);
    EXPECT_EQ(DispHelpFile(nullptr, "HELP.TXT"), nullptr);
}

TEST_F(HelpFileTest, SelectedEntryShowsItsHelpWindowWhileSelected) {
    vok_pos[HELP_WINDOW_POS] = {1, 27};
    WriteFile("RUN.HLP", "Runs the program.\n");
    TestMenu t("Main", {"Run", "Quit", "Gone"}, 2, 2);
    t[0]->help_file = const_cast<char*>("RUN.HLP");
    t[2]->help_file = const_cast<char*>("GONE.HLP");
    ASSERT_EQ(DrawMenu(&t.m), 1);
    std::vector<uint8_t> plain = Memory();

    ASSERT_EQ(SelectEntry(&t.m, t[0]), 1);
    ASSERT_NE(t.m.help_save, nullptr);
    ExpectRow(1, 27, "Runs the program.");
    std::vector<uint8_t> with_help = Memory();

    // Selected again: shown anew, the same picture.
    ASSERT_EQ(SelectEntry(&t.m, t[0]), 1);
    ASSERT_NE(t.m.help_save, nullptr);
    EXPECT_EQ(Changed(with_help), -1);

    // Moving on takes the help window away; a help file that is missing shows none.
    for (size_t i : {1, 2}) {
        ASSERT_EQ(SelectEntry(&t.m, t[i]), 1);
        EXPECT_EQ(t.m.selected, t[i]);
        EXPECT_EQ(t.m.help_save, nullptr);
        ReverseEntryLabel(&t.m, t[i], ACTIVE);
        EXPECT_EQ(Changed(plain), -1);
        ReverseEntryLabel(&t.m, t[i], ACTIVE);
    }
}

}  // namespace
}  // namespace vok_test
