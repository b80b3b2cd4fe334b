/*
 * Checks the string helpers that cut quoted strings and arguments out of a line, replace patterns
 * and trim line ends. Apart from SkipWhiteSpace and ClipOffNewLine, which work on the caller's
 * text, they return new arena blocks that the caller must free. Most tests therefore pass results
 * through Take and compare Arena() around each case. Tests of exhaustion shrink the whole arena
 * with SetUpPc instead of filling it.
 */
#include "vok/strings.h"

#include <cstring>
#include <string>

#include "data_fixture.h"
#include "dos/alloc.h"
#include "vok/menufile.h"

namespace {
using vok_test::DataFixture;
using vok_test::Text;

class Strings : public DataFixture {
protected:
    // The shell's text as a test value; the block goes back to the arena.
    static std::string Take(char* s) {
        // The text has to be copied out before its block is freed. Null goes through Text on both
        // sides of a comparison, so a missing result and an expected null match.
        std::string t = Text(s);
        FreeMem(s);
        return t;
    }
};

struct ScanCase {
    const char* line;
    int16_t n;
    const char* want;  // null: none
};

// Quotes are counted in pairs from the start of the line, so n = 2 means the third and fourth
// quote. A pair without its closing quote counts as none.
TEST_F(Strings, CopyQuotedStringTakesTheNthCompletePair) {
    const ScanCase cases[] = {
        {"LABEL \"A\" and \"B\"\n", 1, "A"},
        {"LABEL \"A\" and \"B\"\n", 2, "B"},
        {"LABEL \"A\" and \"B\"\n", 3, nullptr},
        {"X \"A\" \"B\n", 2, nullptr},     // the second pair is not closed
        {"X \"A\n", 1, nullptr},
        {"no quotes\n", 1, nullptr},
        {"X \"\"\n", 1, ""},               // two adjacent quotes: empty, not none
        {"X \"a, b = c\"\n", 1, "a, b = c"},
    };
    for (const auto& c : cases) {
        auto before = Arena();
        EXPECT_EQ(Take(CopyQuotedString(c.line, c.n)), Text(c.want)) << c.line << " n " << c.n;
        EXPECT_EQ(Arena(), before);
    }
}

// Argument 1 starts at the beginning of the line, and each '=' or ',' starts the next one. An
// empty argument still counts: in "key = , b" number 2 is none and number 3 is "b".
TEST_F(Strings, CopyStringArgTakesTheFirstWordAfterTheNthSeparator) {
    const ScanCase cases[] = {
        {"key = a, b\n", 1, "key"},
        {"key = a, b\n", 2, "a"},
        {"key = a, b\n", 3, "b"},
        {"key = a, b\n", 4, nullptr},
        {"key = (a)\n", 2, "a"},
        {"key = , b\n", 2, nullptr},
        {"key = , b\n", 3, "b"},
        {"key = a b, c\n", 2, "a"},        // text after the word is ignored
        {"key =\t\tword\n", 2, "word"},
        {"key =\n", 2, nullptr},           // nothing before the line's end
        {"key =", 2, nullptr},
        {"  (key", 1, "key"},
        {"", 1, nullptr},
        // Quotes do not protect separators: the label's comma shifts the arguments.
        {"ENTRY \"Run, now\", X.HLP\n", 2, "now\""},
        {"ENTRY \"Run, now\", X.HLP\n", 3, "X.HLP"},
    };
    for (const auto& c : cases) {
        auto before = Arena();
        EXPECT_EQ(Take(CopyStringArg(c.line, c.n)), Text(c.want)) << c.line << " n " << c.n;
        EXPECT_EQ(Arena(), before);
    }
}

TEST_F(Strings, CopiesTakeExactlyTheirLength) {
    uint32_t before = pc::mem::free_paragraphs();
    char* word = CopyStringArg(std::string(40, 'w').c_str(), 1);  // 41 bytes: three paragraphs
    // 41 bytes round up to three paragraphs of 16, so a fixed-size or untrimmed block would show
    // here.
    EXPECT_EQ(before - pc::mem::free_paragraphs(), 3u);
    FreeMem(word);
}

TEST_F(Strings, CopiesFailCleanlyWhenMemoryIsOut) {
    SetUpPc(0x500 + 16);  // one paragraph free
    // Fifteen characters and the terminator fill the only paragraph exactly. The block is kept, so
    // the two copies below find nothing free.
    EXPECT_NE(CopyStringArg(std::string(15, 'a').c_str(), 1), nullptr);
    EXPECT_EQ(CopyStringArg("b", 1), nullptr);
    EXPECT_EQ(CopyQuotedString("\"b\"", 1), nullptr);
}

TEST_F(Strings, SkipWhiteSpaceSkipsBlanksTabsAndParentheses) {
    const char* text = " \t( )x y";
    // Five characters are skipped and the scan stops at 'x'; the blank after it is not reached.
    EXPECT_EQ(SkipWhiteSpace(text), text + 5);
    const char* blank = " ( ";
    EXPECT_EQ(SkipWhiteSpace(blank), blank + 3);
    // The line feed is not skipped, so a caller can still see where the line ends.
    EXPECT_EQ(*SkipWhiteSpace("\nx"), '\n');
}

TEST_F(Strings, ReplaceStringReplacesEveryOccurrenceOnce) {
    struct Case {
        // The search goes on behind the inserted text. In "%A%A%A" the pattern "%A%A" uses up the
        // first four characters, and the "%A" left over no longer matches.
        const char *text, *pattern, *replacement, *want;
    } cases[] = {
        {"copy %A %A", "%A", "X", "copy X X"},
        {"%A", "%A", "%A%A", "%A%A"},         // a replacement is not searched again
        {"%A%A%A", "%A%A", "Y", "Y%A"},        // occurrences do not overlap
        {"aaa", "aa", "b", "ba"},
        {"none here", "%A", "X", "none here"},
        {"%a", "%A", "X", "%a"},               // case counts
        {"%DIR\\x %DIR", "%DIR", "", "\\x "},
        {"", "%A", "X", ""},
        {"text", "", "X", "text"},             // an empty pattern occurs nowhere
    };
    for (const auto& c : cases) {
        auto before = Arena();
        EXPECT_EQ(Take(ReplaceString(c.text, c.pattern, c.replacement)), Text(c.want)) << c.text;
        EXPECT_EQ(Arena(), before);
    }
}

TEST_F(Strings, ReplaceStringShrinksItsBlockToTheResult) {
    uint32_t before = pc::mem::free_paragraphs();
    char* r = ReplaceString("copy %A", "%A", "X");
    // The work is done in a 2048-byte block, which is 128 paragraphs; "copy X" needs 7 bytes, so
    // one paragraph must remain.
    EXPECT_EQ(before - pc::mem::free_paragraphs(), 1u);
    FreeMem(r);
}

TEST_F(Strings, ReplaceStringRefusesAResultBeyond2047Characters) {
    const std::string fits(2047, 'x'), over(2048, 'x');
    struct Case {
        std::string text, replacement;
        bool ok;  // the result is `fits`
    } cases[] = {
        {fits, "X", true},
        {over, "X", false},
        {std::string(1023, 'x') + "%A", std::string(1024, 'x'), true},
        {std::string(1023, 'x') + "%A", std::string(1025, 'x'), false},
        {std::string(2045, 'x') + "%A", "xx", true},
        {std::string(2045, 'x') + "%A", "xxx", false},
        {"%A%A", std::string(1024, 'x'), false},  // fails on the second replacement
    };
    for (const auto& c : cases) {
        auto before = Arena();
        char* r = ReplaceString(c.text.c_str(), "%A", c.replacement.c_str());
        if (c.ok) {
            ASSERT_NE(r, nullptr) << c.text.size();
            EXPECT_EQ(std::string(r), fits);
            FreeMem(r);
        } else {
            EXPECT_EQ(r, nullptr) << c.text.size();
        }
        EXPECT_EQ(Arena(), before) << "the working block is given back";
    }
}

TEST_F(Strings, ReplaceStringWithoutMemoryGivesNone) {
    SetUpPc(0x500 + 2047);
    // One byte short of the working block is enough to fail, even though the result would need
    // only two bytes.
    EXPECT_EQ(ReplaceString("a", "a", "b"), nullptr);
}

// Marks as a string of digits, one a character of the result.
std::string Marks(const uint8_t* m, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + m[i]);
    return s;
}

// Each character of the result carries 1 if it came from a replacement, or else the mark it had in
// the input; without input marks it starts at 0. In "a %B c" with 111000, 'a' and the blank keep
// 1, "bb" gets 1 1, and " c" keeps 0 0, giving 111100.
TEST_F(Strings, ReplaceMarkedMarksWhatCameFromReplacements) {
    struct Case {
        const char *text, *marks;  // marks: digits, one a character of text; null: none
        const char *pattern, *replacement, *want, *want_marks;
    } cases[] = {
        {"copy %A %A", nullptr, "%A", "XY", "copy XY XY", "0000011011"},
        {"%A%A%A", nullptr, "%A%A", "Y", "Y%A", "100"},
        // marks of the text travel with its characters, whatever moves them
        {"a %B c", "111000", "%B", "bb", "a bb c", "111100"},
        {"%Bq%B", "00100", "%B", "", "q", "1"},
        {"none", "0101", "%A", "X", "none", "0101"},
        {"", nullptr, "%A", "X", "", ""},
    };
    for (const auto& c : cases) {
        auto before = Arena();
        std::string in_marks;
        // The digits are turned into bytes of 0 and 1, the form ReplaceMarked reads.
        if (c.marks)
            for (const char* d = c.marks; *d; ++d) in_marks += static_cast<char>(*d - '0');
        uint8_t* marks = nullptr;
        char* r = ReplaceMarked(c.text, c.marks ? reinterpret_cast<const uint8_t*>(in_marks.data()) : nullptr,
                                c.pattern, c.replacement, &marks);
        ASSERT_NE(r, nullptr) << c.text;
        ASSERT_NE(marks, nullptr) << c.text;
        EXPECT_EQ(std::string(r), c.want) << c.text;
        // The terminator has a mark as well, always 0, which is why one more is read and a "0" is
        // appended.
        EXPECT_EQ(Marks(marks, std::strlen(r) + 1), std::string(c.want_marks) + "0") << c.text;
        FreeMem(r);
        FreeMem(marks);
        EXPECT_EQ(Arena(), before);
    }
}

TEST_F(Strings, ReplaceMarkedGivesNeitherBlockWhenOneCannotBeHad) {
    uint8_t* marks = nullptr;
    auto before = Arena();
    // The first replacement already makes 2048 characters, one too many.
    EXPECT_EQ(ReplaceMarked(std::string(2047, 'x').c_str(), nullptr, "x", "yy", &marks), nullptr);
    EXPECT_EQ(marks, nullptr);
    EXPECT_EQ(Arena(), before);
    // Room for the working block; once it shrinks to the result, too little for the marks.
    SetUpPc(0x500 + 2048);
    // The result shrinks to 1101 bytes, or 69 of the 128 paragraphs. The 59 left hold 944 bytes,
    // too few for 1101 marks, so the text block has to be dropped too.
    EXPECT_EQ(ReplaceMarked(std::string(1100, 'a').c_str(), nullptr, "%A", "b", &marks), nullptr);
    EXPECT_EQ(marks, nullptr);
}

TEST_F(Strings, ClipOffNewLineEndsTheTextAtItsFirstLineFeed) {
    struct Case {
        const char *text, *want;
    } cases[] = {{"word\n", "word"}, {"a\nb\n", "a"}, {"no line feed", "no line feed"}, {"\n", ""}, {"", ""}};
    for (const auto& c : cases) {
        // Clipping writes into the text itself, so each case works on a copy of its literal.
        std::string buf = c.text;
        ClipOffNewLine(buf.data());
        // The std::string keeps its old size after the clip, so the comparison goes through
        // c_str(), which ends at the new terminator.
        EXPECT_STREQ(buf.c_str(), c.want) << c.text;
    }
}
}  // namespace
