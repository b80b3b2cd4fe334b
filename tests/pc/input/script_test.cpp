// The event script reader: what each line becomes, and the lines it refuses.
#include <gtest/gtest.h>

#include "pc/input/script.h"

namespace {
using pc::input::Happening;
using pc::input::read_script;

std::vector<Happening> Read(const std::string& text) {
    std::vector<Happening> out;
    std::string error;
    // EXPECT lets a failed read go on and return what there is, so the tests that index the result
    // check its size first.
    EXPECT_TRUE(read_script(text, out, error)) << error;
    return out;
}

TEST(ScriptReader, LinesBecomeHappenings) {
    auto h = Read(
        "# a comment\n"
        "\n"
        "   \t\n"
        "key F1\r\n"
        "  MoveTo 10 20\n"
        "move -3 +4\n"
        "press Right\n"
        "release right\n"
        "click 7 8\n"
        "snap shots/one two.png  \n");
    // Ten lines give nine happenings: the comment and the two blank lines give none, though they
    // count in the line numbers, and the click gives three.
    ASSERT_EQ(h.size(), 9u);
    EXPECT_EQ(h[0].kind, Happening::key);
    EXPECT_EQ(h[0].a, 0xFF3B);
    EXPECT_EQ(h[0].line, 4);
    EXPECT_EQ(h[1].kind, Happening::moveto);
    EXPECT_EQ(h[1].a, 10);
    EXPECT_EQ(h[1].b, 20);
    EXPECT_EQ(h[2].kind, Happening::move);
    EXPECT_EQ(h[2].a, -3);
    EXPECT_EQ(h[2].b, 4);
    EXPECT_EQ(h[3].kind, Happening::press);
    // Buttons are given as bit values here too: 2 is the right one, and the click below presses 1,
    // the left.
    EXPECT_EQ(h[3].a, 2);
    EXPECT_EQ(h[4].kind, Happening::release);
    // A click is a move to the place, the left button down and up again, all of line 9.
    EXPECT_EQ(h[5].kind, Happening::moveto);
    EXPECT_EQ(h[5].a, 7);
    EXPECT_EQ(h[6].kind, Happening::press);
    EXPECT_EQ(h[6].a, 1);
    EXPECT_EQ(h[7].kind, Happening::release);
    EXPECT_EQ(h[7].line, 9);
    EXPECT_EQ(h[8].kind, Happening::snap);
    // The blank inside the name stays; the ones at the end of the line go.
    EXPECT_EQ(h[8].file, "shots/one two.png");
}

TEST(ScriptReader, HashAfterTheKeywordIsAKey) {
    auto h = Read("key #\n");
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].a, '#');
}

TEST(ScriptReader, TypeSendsEveryCharacterOfTheRestOfTheLine) {
    // The first blank ends the keyword and the second is typed. The carriage return belongs to the
    // line end and is dropped.
    auto h = Read("type  a#b ~\r\n");
    std::string typed;
    for (const Happening& k : h) {
        EXPECT_EQ(k.kind, Happening::key);
        typed += static_cast<char>(k.a);
    }
    EXPECT_EQ(typed, " a#b ~");
}

TEST(ScriptReader, ShiftedPageKeysPageTheConsoleAndPasteTakesTheRestOfTheLine) {
    // Unlike snap, paste keeps the blank at the end of its text. The number in a scroll gives the
    // direction, 1 for up and -1 for down.
    auto h = Read("key Shift+PgUp\nkey shift+pgdn\nkey PgUp\npaste  caf\xc3\xa9\t#x \x1b[A \r\n");
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0].kind, Happening::scroll);
    EXPECT_EQ(h[0].a, 1);
    EXPECT_EQ(h[1].kind, Happening::scroll);
    EXPECT_EQ(h[1].a, -1);
    EXPECT_EQ(h[2].kind, Happening::key) << "unshifted, PgUp is the key";
    EXPECT_EQ(h[3].kind, Happening::paste);
    EXPECT_EQ(h[3].file, " caf\xc3\xa9\t#x \x1b[A ") << "any text, blanks and all, after the one blank";
}

struct BadScript {
    const char* text;
    int line;
};

class ScriptRefused : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptRefused, WithItsLineNumber) {
    std::vector<Happening> out;
    std::string error;
    ASSERT_FALSE(read_script(GetParam().text, out, error));
    // Searching backwards from position 0 can match at the very start or not at all, so this is a
    // prefix test.
    EXPECT_EQ(error.rfind("line " + std::to_string(GetParam().line) + ": ", 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptRefused,
    ::testing::Values(BadScript{"jump 3\n", 1}, BadScript{"key Enter\n\nkey F13\n", 3},
                      BadScript{"key\n", 1}, BadScript{"key Alt+1\n", 1}, BadScript{"key Ctrl+\n", 1},
                      BadScript{"key ab\n", 1}, BadScript{"key Enter Esc\n", 1}, BadScript{"key \x80\n", 1},
                      BadScript{"type\n", 1}, BadScript{"type \n", 1}, BadScript{"type caf\xc3\xa9\n", 1},
                      BadScript{"type a\tb\n", 1}, BadScript{"move 1\n", 1}, BadScript{"move 1 2 3\n", 1},
                      BadScript{"move x 2\n", 1}, BadScript{"move 16384 0\n", 1}, BadScript{"move +-1 0\n", 1},
                      BadScript{"moveto -1 0\n", 1}, BadScript{"moveto 1.5 2\n", 1},
                      BadScript{"click 10\n", 1}, BadScript{"press\n", 1}, BadScript{"press thumb\n", 1},
                      BadScript{"# ok\nrelease left right\n", 2}, BadScript{"snap\n", 1},
                      BadScript{"snap   \t\n", 1}, BadScript{"key a\r\nkey b\r\nkey bb\r\n", 3},
                      BadScript{"paste\n", 1}, BadScript{"paste \n", 1}, BadScript{"key Shift+Up\n", 1},
                      BadScript{"key Shift+PgUp Esc\n", 1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });
}  // namespace
