/*
 * Feeds command lines to parse and compares the words and redirections it leaves in a CommandLine.
 * The second argument of parse is a mask with one byte for each byte of the line: 1 marks a
 * substituted byte that is plain text, and a null mask leaves blanks, quotes and operators with
 * their meaning. The tables run from plain redirections through standard error and refused lines
 * to masked values, with a new CommandLine for each row so that nothing carries over. The last
 * table checks the separate question of which words count as DOS paths.
 */
#include "pc/cmd/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using pc::cmd::CommandLine;
using pc::cmd::parse;
using Words = std::vector<std::string>;

// Quotes join text to the word around them, so x"a b"y is the one word xa by, and an empty pair
// still makes a word. An operator needs no blanks and may even come before the program. Of two
// output redirections the last wins with its mode: >> A > B gives B with append false.
TEST(CommandLineParse, WordsQuotesAndRedirections) {
    struct Case {
        const char* line;
        Words words;
        const char* input;
        const char* output;
        bool append;
    } cases[] = {
        {"PROG a b", {"PROG", "a", "b"}, "", "", false},
        {"  PROG \t a   b \t", {"PROG", "a", "b"}, "", "", false},
        {"PROG \"a b\" c", {"PROG", "a b", "c"}, "", "", false},
        {"PROG x\"a b\"y", {"PROG", "xa by"}, "", "", false},
        {"PROG \"\" z", {"PROG", "", "z"}, "", "", false},
        {"PROG \"a > b < c\"", {"PROG", "a > b < c"}, "", "", false},
        {"PROG \"open to the end", {"PROG", "open to the end"}, "", "", false},
        {"PROG a > OUT.TXT", {"PROG", "a"}, "", "OUT.TXT", false},
        {"PROG a>OUT.TXT b", {"PROG", "a", "b"}, "", "OUT.TXT", false},
        {"PROG >> LOG b", {"PROG", "b"}, "", "LOG", true},
        {"PROG < IN.TXT > nul", {"PROG"}, "IN.TXT", "nul", false},
        {"PROG <IN.TXT>>D:\\LOG", {"PROG"}, "IN.TXT", "D:\\LOG", true},
        {"PROG > \"my file\"", {"PROG"}, "", "my file", false},
        {"PROG > A > B", {"PROG"}, "", "B", false},
        {"PROG >> A > B", {"PROG"}, "", "B", false},
        {"> OUT PROG x", {"PROG", "x"}, "", "OUT", false},
    };
    for (const auto& c : cases) {
        CommandLine cl;
        ASSERT_TRUE(parse(c.line, nullptr, cl)) << c.line;
        EXPECT_EQ(cl.words, c.words) << c.line;
        EXPECT_EQ(cl.input, c.input) << c.line;
        EXPECT_EQ(cl.output, c.output) << c.line;
        EXPECT_EQ(cl.append, c.append) << c.line;
    }
}

// Redirections count from left to right, and 2>&1 copies what the output is at that point. After >
// O 2>&1 the error name is O too; in 2>&1 > O the output had no name yet, so error stays empty.
// The copy includes the mode: >> O 2>&1 sets error_append. A later 2> E cancels error_to_output,
// and a later 2>&1 drops the name E.
TEST(CommandLineParse, StandardErrorRedirections) {
    struct Case {
        const char* line;
        Words words;
        const char* output;
        const char* error;
        bool error_append, error_to_output;
    } cases[] = {
        {"PROG 2> E", {"PROG"}, "", "E", false, false},
        {"PROG 2>>E x", {"PROG", "x"}, "", "E", true, false},
        {"PROG > O 2>&1", {"PROG"}, "O", "O", false, true},
        {"PROG >> O 2>&1", {"PROG"}, "O", "O", true, true},
        {"PROG 2>&1 > O", {"PROG"}, "O", "", false, true},
        {"PROG 2>&1>O", {"PROG"}, "O", "", false, true},
        {"PROG 2>&1 2> E", {"PROG"}, "", "E", false, false},
        {"PROG 2> E 2>&1", {"PROG"}, "", "", false, true},
        // Only a 2 that begins a word, outside quotes, names standard error.
        {"PROG a2>O", {"PROG", "a2"}, "O", "", false, false},
        {"PROG \"2\">O", {"PROG", "2"}, "O", "", false, false},
        {"PROG 22>O", {"PROG", "22"}, "O", "", false, false},
        {"PROG \"2>&1\"", {"PROG", "2>&1"}, "", "", false, false},
    };
    for (const auto& c : cases) {
        CommandLine cl;
        ASSERT_TRUE(parse(c.line, nullptr, cl)) << c.line;
        EXPECT_EQ(cl.words, c.words) << c.line;
        EXPECT_EQ(cl.output, c.output) << c.line;
        EXPECT_EQ(cl.error, c.error) << c.line;
        EXPECT_EQ(cl.error_append, c.error_append) << c.line;
        EXPECT_EQ(cl.error_to_output, c.error_to_output) << c.line;
    }
    // After 2>& a 1 must follow and end there, so 2>&2 and 2>&1x are refused. An operator can't
    // serve as a file name either: 2> > X fails instead of writing to X.
    for (const char* line : {"PROG 2>", "PROG 2>&", "PROG 2>&2", "PROG 2>&1x", "PROG 2> > X"}) {
        CommandLine cl;
        EXPECT_FALSE(parse(line, nullptr, cl)) << line;
    }
}

TEST(CommandLineParse, LinesThatCannotRun) {
    // An empty quoted word is fine as an argument but not as the program or as a redirection's
    // target, which both need a name.
    for (const char* line : {"", "   ", "PROG >", "PROG <", "PROG > > X", "PROG >> ", "\"\" a", "PROG > \"\""}) {
        CommandLine cl;
        EXPECT_FALSE(parse(line, nullptr, cl)) << '"' << line << '"';
    }
    CommandLine cl;
    // A null line is refused in the same way as an empty one.
    EXPECT_FALSE(parse(nullptr, nullptr, cl));
}

TEST(CommandLineParse, SubstitutedTextIsPlainTextThatNeverSplitsItsWord) {
    struct Case {
        const char* before;
        const char* typed;
        const char* after;
        Words words;
        const char* output;
    } cases[] = {
        {"PROG ", "a;b | c & d", "", {"PROG", "a;b | c & d"}, ""},
        {"PROG ", "$(rm x) `id`", "", {"PROG", "$(rm x) `id`"}, ""},
        {"PROG ", "\"q u\"", "", {"PROG", "\"q u\""}, ""},
        {"PROG ", "a>b >>c <d", "", {"PROG", "a>b >>c <d"}, ""},
        {"PROG ", " a\tb ", "", {"PROG", " a\tb "}, ""},
        {"PROG ", "2>&1 2>E", "", {"PROG", "2>&1 2>E"}, ""},
        {"PROG ", "  ", " X", {"PROG", "  ", "X"}, ""},
        // A value inside a word stays inside it: a folder name with blanks.
        {"PROG D:\\", "x y", "\\F.TXT", {"PROG", "D:\\x y\\F.TXT"}, ""},
        {"PROG > D:\\", "x y", "\\OUT", {"PROG"}, "D:\\x y\\OUT"},
        // The shell's own blanks and quotes around the value still work as such.
        {"PROG ", "a b", " c", {"PROG", "a b", "c"}, ""},
        {"PROG \"", "x > y", "\"", {"PROG", "x > y"}, ""},
        // The shell's own redirection after the value still redirects.
        {"PROG ", "v>w", " > OUT", {"PROG", "v>w"}, "OUT"},
        // A value as the redirection's target is a file name, not an operator.
        {"PROG > ", ">T", "", {"PROG"}, ">T"},
    };
    for (const auto& c : cases) {
        std::string line = std::string(c.before) + c.typed + c.after;
        std::vector<unsigned char> mask(line.size(), 0);
        // Marks the bytes of the value alone. For "PROG D:\" followed by "x y" the first part has
        // 8 bytes, so mask[8] to mask[10] become 1 and the blank at 9 does not split the word.
        for (size_t i = 0; i < std::strlen(c.typed); ++i) mask[std::strlen(c.before) + i] = 1;
        CommandLine cl;
        ASSERT_TRUE(parse(line.c_str(), mask.data(), cl)) << line;
        EXPECT_EQ(cl.words, c.words) << line;
        EXPECT_EQ(cl.output, c.output) << line;
        // Some values hold a <, as in a>b >>c <d, and none of them may turn into an input
        // redirection.
        EXPECT_TRUE(cl.input.empty()) << line;
    }
}

TEST(CommandLineParse, DosPathWords) {
    struct Case {
        const char* word;
        bool path;
    } cases[] = {
        {"D:\\TOOLS", true}, {"d:", true}, {"\\X", true}, {"A\\B", true}, {"FILE.TXT", false},
        {"/S", false},       {"1:2", false}, {"a/b", false}, {":", false},
    };
    // A backslash, or a letter with a colon after it, makes a DOS path. A forward slash does not,
    // which keeps switches such as /S as they are.
    for (auto c : cases) EXPECT_EQ(pc::cmd::is_dos_path(c.word), c.path) << c.word;
}
}  // namespace
