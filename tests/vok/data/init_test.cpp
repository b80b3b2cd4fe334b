/*
 * Tests ReadInitFile and GetIntArg against a second copy of the key table, kKeys, which ties a key
 * name to its kind and to the global that receives the value. KeyLine writes the line of a key and
 * ExpectStored looks for the same numbers in the global, so the two must be changed together. The
 * reader keeps its record of the keys already read in init_keys, which outlives a call. A test
 * that reads one file per case therefore calls SetUp again before each read, and Read then writes
 * VOK.INI and returns both the result and the printed messages.
 */
#include "vok/init.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data_fixture.h"

namespace {
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using vok_test::DataFixture;
using vok_test::Text;

// What the test expects of one entry of init_keys. The kind decides the real type behind target:
// Position, ColorSpec or char*.
struct Key {
    const char* name;
    uint8_t kind;
    void* target;
};
// The order counts: it must match init_keys, since entries are compared index by index and the
// messages about missing keys follow it. Indexes 0 to 5 are positions, 6 to 17 colours, 18 to 22
// single words and 23 to 36 quoted texts. No key points at vok_str slots 0 and 1.
const Key kKeys[] = {
    {"main_menu_pos", KEY_POSITION, &vok_pos[0]},     {"help_window_pos", KEY_POSITION, &vok_pos[1]},
    {"board_status_pos", KEY_POSITION, &vok_pos[2]},  {"headline_pos", KEY_POSITION, &vok_pos[3]},
    {"key_desc_pos", KEY_POSITION, &vok_pos[4]},      {"query_pos", KEY_POSITION, &vok_pos[5]},
    {"default_background", KEY_COLOR, &vok_rgb[0]},   {"help_text", KEY_COLOR, &vok_rgb[1]},
    {"window_active_text", KEY_COLOR, &vok_rgb[2]},   {"window_inactive_text", KEY_COLOR, &vok_rgb[3]},
    {"window_background", KEY_COLOR, &vok_rgb[4]},    {"window_frame", KEY_COLOR, &vok_rgb[5]},
    {"window_border", KEY_COLOR, &vok_rgb[6]},        {"window_shadow", KEY_COLOR, &vok_rgb[7]},
    {"cursor_foreground", KEY_COLOR, &vok_rgb[8]},    {"cursor_background", KEY_COLOR, &vok_rgb[9]},
    {"headline_color", KEY_COLOR, &vok_rgb[10]},      {"key_desc_color", KEY_COLOR, &vok_rgb[11]},
    {"status_prog", KEY_WORD, &vok_str[2]},           {"vmode_prog", KEY_WORD, &vok_str[3]},
    {"main_menu_file", KEY_WORD, &vok_str[4]},        {"gif_image", KEY_WORD, &vok_str[5]},
    {"font_file", KEY_WORD, &vok_str[6]},             {"invalid_number", KEY_QUOTED, &vok_str[7]},
    {"invalid_path", KEY_QUOTED, &vok_str[8]},        {"invalid_file_name", KEY_QUOTED, &vok_str[9]},
    {"switch_defs", KEY_QUOTED, &vok_str[10]},        {"monitor_mode", KEY_QUOTED, &vok_str[11]},
    {"transfer_mode", KEY_QUOTED, &vok_str[12]},      {"video_mode", KEY_QUOTED, &vok_str[13]},
    {"vmode_status", KEY_QUOTED, &vok_str[14]},       {"bios_rev", KEY_QUOTED, &vok_str[15]},
    {"memory_size", KEY_QUOTED, &vok_str[16]},        {"on", KEY_QUOTED, &vok_str[17]},
    {"off", KEY_QUOTED, &vok_str[18]},                {"headline_text", KEY_QUOTED, &vok_str[19]},
    {"key_desc_text", KEY_QUOTED, &vok_str[20]},
};
constexpr int kNumKeys = sizeof kKeys / sizeof kKeys[0];

// Gives -1 for an unknown name. The value tests index kKeys with the result directly, so a case
// must use a name from the table.
int KeyIndex(const std::string& name) {
    for (int i = 0; i < kNumKeys; ++i)
        if (name == kKeys[i].name) return i;
    return -1;
}

// The line of key i with values that differ from key to key.
std::string KeyLine(int i, int salt = 0) {
    // Key 0 gives "main_menu_pos = 0, 100", key 6 "default_background = 6, 7, 8", key 18
    // "status_prog = WORD18" and key 23 the quoted text "Text 23". A value stored under the wrong
    // key therefore shows up.
    const Key& k = kKeys[i];
    std::string n = k.name, v = std::to_string(i + salt);
    switch (k.kind) {
        case KEY_POSITION: return n + " = " + v + ", " + std::to_string(i + salt + 100) + "\n";
        case KEY_COLOR: return n + " = " + v + ", " + std::to_string(i + salt + 1) + ", " + std::to_string(i + salt + 2) + "\n";
        case KEY_WORD: return n + " = WORD" + v + "\n";
        default: return n + " = \"Text " + v + "\"\n";
    }
}

// Checks the global of key i for the values that KeyLine wrote with the same salt. Texts are
// compared through Text, which lets a null pointer fail as a difference instead of being read.
void ExpectStored(int i, int salt = 0) {
    const Key& k = kKeys[i];
    int v = i + salt;
    switch (k.kind) {
        case KEY_POSITION: {
            auto* p = static_cast<Position*>(k.target);
            EXPECT_EQ(p->x, v) << k.name;
            EXPECT_EQ(p->y, v + 100) << k.name;
            break;
        }
        case KEY_COLOR: {
            auto* c = static_cast<ColorSpec*>(k.target);
            EXPECT_EQ(c->red, v) << k.name;
            EXPECT_EQ(c->green, v + 1) << k.name;
            EXPECT_EQ(c->blue, v + 2) << k.name;
            break;
        }
        case KEY_WORD: EXPECT_EQ(Text(*static_cast<char**>(k.target)), Text(("WORD" + std::to_string(v)).c_str())); break;
        default: EXPECT_EQ(Text(*static_cast<char**>(k.target)), Text(("Text " + std::to_string(v)).c_str()));
    }
}

// Every key once, in table order, without the keys named in `leave_out`.
std::string AllKeys(const std::set<std::string>& leave_out = {}) {
    std::string s;
    for (int i = 0; i < kNumKeys; ++i)
        if (!leave_out.count(kKeys[i].name)) s += KeyLine(i);
    return s;
}

class Init : public DataFixture {
protected:
    // Runs before each test and is also called by hand between the cases of a loop. Without the
    // reset of the kinds, keys read by one case would still count as read in the next, and its
    // lines would be passed over.
    void SetUp() override {
        DataFixture::SetUp();
        // The table remembers which keys were read; each case starts a fresh run.
        for (int i = 0; i < kNumKeys; ++i) init_keys[i].kind = kKeys[i].kind;
    }
    // Reads VOK.INI holding `text`; gives the result and what was printed.
    std::pair<int16_t, std::string> Read(const std::string& text) {
        WriteFile("VOK.INI", text);
        // The capture starts after the file is written and ends in GetCapturedStdout, so the text
        // holds just what ReadInitFile printed. It has to end before the next capture, because
        // googletest allows one at a time.
        CaptureStdout();
        int16_t r = ReadInitFile("VOK.INI");
        return {r, GetCapturedStdout()};
    }
};

TEST_F(Init, TheKeyTableHoldsThe37KeysInOrder) {
    for (int i = 0; i < kNumKeys; ++i) {
        ASSERT_NE(init_keys[i].name, nullptr) << i;
        EXPECT_STREQ(init_keys[i].name, kKeys[i].name) << i;
        EXPECT_EQ(init_keys[i].kind, kKeys[i].kind) << kKeys[i].name;
        EXPECT_EQ(init_keys[i].target, kKeys[i].target) << kKeys[i].name;
    }
    // A null name ends the table, right after the 37th key.
    EXPECT_EQ(init_keys[kNumKeys].name, nullptr);
}

TEST_F(Init, AllKeysInAnyOrderAmongOtherLines) {
    std::string text = "[vok]\n; settings\n\n";
    // Keys go in from last to first, and a line that is no key follows each index divisible by 3.
    // The parentheses keep the choice of the remark apart from the key's line.
    for (int i = kNumKeys - 1; i >= 0; --i) text += KeyLine(i) + (i % 3 ? "" : "remark line\n");
    auto [ok, printed] = Read(text);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(printed, "");
    for (int i = 0; i < kNumKeys; ++i) ExpectStored(i);
    EXPECT_EQ(vok_str[EXE_PATH], exe_dir.data()) << "slot 0 is the program's";
    // No key leads to this slot, so reading a complete file leaves it null.
    EXPECT_EQ(vok_str[VIDEO_MODE_TEXT], nullptr);
}

// Missing keys make the result 0, with one message each instead of a stop at the first.
TEST_F(Init, EachMissingKeyIsReportedInTableOrder) {
    struct Case {
        std::set<std::string> missing;
        const char* printed;
    } cases[] = {
        {{"switch_defs"}, "VOK.INI: ERROR: 'switch_defs' is uninitialized!\n"},
        {{"key_desc_text", "on", "main_menu_pos"},
         "VOK.INI: ERROR: 'main_menu_pos' is uninitialized!\nVOK.INI: ERROR: 'on' is uninitialized!\n"
         "VOK.INI: ERROR: 'key_desc_text' is uninitialized!\n"},
    };
    for (const auto& c : cases) {
        SetUp();  // a fresh run
        // Keys in reverse order: the messages still follow the table.
        std::string text;
        for (int i = kNumKeys - 1; i >= 0; --i)
            if (!c.missing.count(kKeys[i].name)) text += KeyLine(i);
        auto [ok, printed] = Read(text);
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(printed, c.printed);
        for (int i = 0; i < kNumKeys; ++i)
            if (!c.missing.count(kKeys[i].name)) ExpectStored(i);  // what was read stays
    }
}

// Leaves out one key at a time. Since the expected output is a single message, this also shows
// that no other key is dragged along, although "on" is short enough to be the start of other
// words.
TEST_F(Init, EveryKeyIsRequired) {
    for (int i = 0; i < kNumKeys; ++i) {
        SetUp();  // a fresh run
        auto [ok, printed] = Read(AllKeys({kKeys[i].name}));
        EXPECT_EQ(ok, 0) << kKeys[i].name;
        EXPECT_EQ(printed, std::string("VOK.INI: ERROR: '") + kKeys[i].name + "' is uninitialized!\n");
    }
}

TEST_F(Init, TheFirstLineForAKeyWins) {
    std::string second;
    // The second block holds other values for the same keys: main_menu_pos is 0, 100 in the first
    // and 50, 150 here. ExpectStored with salt 0 accepts just the first.
    for (int i = 0; i < kNumKeys; ++i) second += KeyLine(i, 50);
    auto [ok, printed] = Read(AllKeys() + second);
    EXPECT_EQ(ok, 1);
    for (int i = 0; i < kNumKeys; ++i) ExpectStored(i);
}

// A line longer than the 511 characters a read takes is one line: its rest is never
// taken for a line of its own, and a key's line that is cut gives no value and stops
// the start with its line number.
TEST_F(Init, ALineLongerThanTheBufferIsOneLine) {
    // The text before the value has 17 characters and the closing quote is one more: 17 + 493 + 1
    // = 511.
    const std::string text493(493, 't');  // with `headline_text = "` and `"`: 511 characters
    // In the remark case "REM " and 507 letters fill one read exactly, so the rest begins with
    // "main_menu_pos = 0, 0". Taken for a line, it would set y to 0, while the key's own line
    // gives 100.
    struct Case {
        const char* what;
        std::string first;  // the line before every key's own
        int16_t ok;
        std::string printed;
        const char* headline;  // headline_text; null: as AllKeys has it
    } cases[] = {
        {"a remark's rest that begins with a key", "REM " + std::string(507, 'x') + "main_menu_pos = 0, 0\n", 1, "",
         nullptr},
        {"a key's line cut", "headline_text = \"" + std::string(600, 'x') + "\"\n", 0,
         "VOK.INI:1: ERROR: the line of 'headline_text' is longer than 511 characters!\n", ""},
        {"a key's line of 511 characters and its line-feed", "headline_text = \"" + text493 + "\"\n", 1, "",
         text493.c_str()},
    };
    for (const auto& c : cases) {
        SetUp();  // a fresh run
        auto [ok, printed] = Read(c.first + AllKeys());
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(printed, c.printed) << c.what;
        // Holds for the failing case too: a cut line makes the result 0, but the lines after it
        // are still read.
        ExpectStored(0);  // main_menu_pos from its own line
        const int h = KeyIndex("headline_text");
        // Three expectations are packed into one pointer: null for the usual text of AllKeys, an
        // empty string for no value, otherwise the text itself. In the cut case AllKeys has a good
        // headline_text line further down, and it does not fill the value: the cut line has used
        // up the key.
        if (!c.headline) ExpectStored(h);
        else if (!*c.headline) EXPECT_EQ(Text(vok_str[HEADLINE_TEXT]), "(none)") << c.what;
        else EXPECT_EQ(Text(vok_str[HEADLINE_TEXT]), Text(c.headline)) << c.what;
    }
}

// The key under test is left out of AllKeys, so the indented line is its one chance to be read.
// The message that it is uninitialized proves that the line was ignored.
TEST_F(Init, KeysCountOnlyFromTheFirstColumn) {
    struct Case {
        const char *key, *line;
    } cases[] = {{"font_file", " font_file = F.FNT\n"}, {"main_menu_pos", "\tmain_menu_pos = 1, 2\n"},
                 {"on", "x on = \"ON\"\n"}};
    for (const auto& c : cases) {
        SetUp();  // a fresh run
        auto [ok, printed] = Read(c.line + AllKeys({c.key}));
        EXPECT_EQ(ok, 0) << c.line;
        EXPECT_EQ(printed, std::string("VOK.INI: ERROR: '") + c.key + "' is uninitialized!\n");
    }
}

// A line that holds one key's value, the others from AllKeys.
struct ValueCase {
    const char *key, *line;
    int16_t a, b, c;       // position x, y or colour red, green, blue
    const char* text;      // text keys; null: none
};

TEST_F(Init, NumbersComeFromTheArgumentsAfterTheFirstSeparator) {
    // A missing or non-numeric argument becomes 0 and digits are taken up to the first other
    // character, so "12abc" gives 12. None of this counts as an error.
    const ValueCase cases[] = {
        {"main_menu_pos", "main_menu_pos = 2, 3\n", 2, 3, 0, nullptr},
        {"main_menu_pos", "main_menu_pos = 2\n", 2, 0, 0, nullptr},
        {"main_menu_pos", "main_menu_pos 2, 3\n", 3, 0, 0, nullptr},  // 3 is argument 2
        {"main_menu_pos", "main_menu_pos = -4, +5\n", -4, 5, 0, nullptr},
        {"main_menu_pos", "main_menu_pos=(7),(8)\n", 7, 8, 0, nullptr},
        {"query_pos", "query_pos = x, 12abc\n", 0, 12, 0, nullptr},
        {"window_frame", "window_frame = 255, 255, 255\n", 255, 255, 255, nullptr},
        {"window_frame", "window_frame = 10, red, 30\n", 10, 0, 30, nullptr},
        {"window_frame", "window_frame = 10\n", 10, 0, 0, nullptr},
        {"help_text", "help_text_color = 1, 2, 3\n", 1, 2, 3, nullptr},  // the key name as a prefix
    };
    for (const auto& c : cases) {
        SetUp();  // a fresh run
        // The case's line stands before AllKeys, which has a line for the same key. The test
        // relies on the first line winning; in the other order it would check the values of
        // AllKeys.
        auto [ok, printed] = Read(c.line + AllKeys());
        EXPECT_EQ(ok, 1) << c.line;
        EXPECT_EQ(printed, "");
        const Key& k = kKeys[KeyIndex(c.key)];
        if (k.kind == KEY_POSITION) {
            auto* p = static_cast<Position*>(k.target);
            EXPECT_EQ(p->x, c.a) << c.line;
            EXPECT_EQ(p->y, c.b) << c.line;
        } else {
            auto* col = static_cast<ColorSpec*>(k.target);
            EXPECT_EQ(col->red, c.a) << c.line;
            EXPECT_EQ(col->green, c.b) << c.line;
            EXPECT_EQ(col->blue, c.c) << c.line;
        }
    }
}

TEST_F(Init, TextValues) {
    // A value that is missing or badly quoted leaves the key null, yet the key counts as read: the
    // result stays 1, nothing is printed, and the later good line from AllKeys is not used. A word
    // key takes argument 2 alone, so "A.FNT B" gives A.FNT, and a quoted key takes the first
    // complete pair of quotes.
    const ValueCase cases[] = {
        {"on", "on = ON\n", 0, 0, 0, nullptr},  // unquoted: none, and not reported
        {"on", "one = \"ONE\"\n", 0, 0, 0, "ONE"},  // the key name as a prefix
        {"on", "on = \"A, B = C\"\n", 0, 0, 0, "A, B = C"},
        {"on", "on = \"\"\n", 0, 0, 0, ""},
        {"on", "on = \"unclosed\n", 0, 0, 0, nullptr},
        {"off", "off = \"first\" \"second\"\n", 0, 0, 0, "first"},
        {"font_file", "font_file = A.FNT B\n", 0, 0, 0, "A.FNT"},
        {"font_file", "font_file=(A.FNT)\n", 0, 0, 0, "A.FNT"},
        {"font_file", "font_file =\n", 0, 0, 0, nullptr},
        {"font_file", "font_file F.FNT\n", 0, 0, 0, nullptr},  // no separator, no argument 2
        {"main_menu_file", "main_menu_file = MENUS\\MAIN.MNU\n", 0, 0, 0, "MENUS\\MAIN.MNU"},
    };
    for (const auto& c : cases) {
        SetUp();  // a fresh run
        auto [ok, printed] = Read(c.line + AllKeys());
        EXPECT_EQ(ok, 1) << c.line;
        EXPECT_EQ(printed, "");
        EXPECT_EQ(Text(*static_cast<char**>(kKeys[KeyIndex(c.key)].target)), Text(c.text)) << c.line;
    }
}

TEST_F(Init, AFileThatCannotBeOpenedIsReportedAsVokIniWithTheFolder) {
    const std::string folder = scratch.string();  // D:\ is the scratch folder
    // The message names VOK.INI whichever file name was passed in.
    for (const char* name : {"VOK.INI", "OTHER.INI"}) {
        CaptureStdout();
        EXPECT_EQ(ReadInitFile(name), 0);
        EXPECT_EQ(GetCapturedStdout(), "ERROR: Can not open 'VOK.INI' in " + folder + ".\n");
    }
    SetExeDir("D:\\SUB");  // a folder the host does not have is named all the same
    CaptureStdout();
    EXPECT_EQ(ReadInitFile("VOK.INI"), 0);
    EXPECT_EQ(GetCapturedStdout(), "ERROR: Can not open 'VOK.INI' in " + folder + "/SUB.\n");
    SetExeDir("Q:\\SHELL");  // and one on no mapped drive as the shell has it
    CaptureStdout();
    EXPECT_EQ(ReadInitFile("VOK.INI"), 0);
    EXPECT_EQ(GetCapturedStdout(), "ERROR: Can not open 'VOK.INI' in Q:\\SHELL.\n");
    // Back to the scratch folder, where a complete file now exists. The last failure can then come
    // from nothing but the missing program folder, and the message leaves the folder out.
    SetExeDir("D:");
    WriteFile("VOK.INI", AllKeys());
    vok_str[EXE_PATH] = nullptr;
    CaptureStdout();
    EXPECT_EQ(ReadInitFile("VOK.INI"), 0);
    EXPECT_EQ(GetCapturedStdout(), "ERROR: Can not open 'VOK.INI'.\n");
}

TEST_F(Init, ValuesThatCannotBeCopiedAreNoneButCountAsRead) {
    SetUpPc(0x500);  // no conventional memory at all
    // SetUpPc is called here in place of SetUp, so the kinds are put back by hand.
    for (int i = 0; i < kNumKeys; ++i) init_keys[i].kind = kKeys[i].kind;
    auto [ok, printed] = Read(AllKeys());
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(printed, "");
    // Index 18 is the first key with a text value; the ones before it hold numbers.
    for (int i = 18; i < kNumKeys; ++i) EXPECT_EQ(*static_cast<char**>(kKeys[i].target), nullptr) << kKeys[i].name;
    // Numbers are lost as well, because GetIntArg works on a copy of the line in the arena. The
    // line of key_desc_color, key 17, reads 17, 18, 19, and still blue ends as 0.
    EXPECT_EQ(vok_pos[QUERY_POS].x, 0);
    EXPECT_EQ(vok_rgb[KEY_DESC_COLOR].blue, 0);
}

TEST_F(Init, GetIntArgConvertsOneArgument) {
    // Argument 1 is what stands before the first separator, so the values of a key start at 2. An
    // argument that is not there gives 0. The result has 16 bits: 70000 - 65536 = 4464.
    struct Case {
        const char* line;
        int16_t n, want;
    } cases[] = {
        {"k = 12, -7", 2, 12}, {"k = 12, -7", 3, -7}, {"k = 12, -7", 4, 0}, {"k = 12abc", 2, 12},
        {"k = abc", 2, 0},     {"k =", 2, 0},         {"k = (5)", 2, 5},    {"k = +9", 2, 9},
        {"k = 70000", 2, 4464},  // 16-bit, as the run-time's conversion wraps
        {"k = 32767", 2, 32767}, {"k = -32768", 2, -32768}, {"42 = k", 1, 42},
    };
    for (const auto& c : cases) {
        auto before = Arena();
        EXPECT_EQ(GetIntArg(c.line, c.n), c.want) << c.line << " n " << c.n;
        EXPECT_EQ(Arena(), before) << "the copy is given back";
    }
}
}  // namespace
