// The input dialog: both layouts, the editing keys, the checks of each kind, the
// retry with the default, and the value stored upper-cased.
#include <algorithm>
#include <cctype>

#include "shell_fixture.h"

namespace shell_test {
namespace {
// query_pos is (1, 20): the dialog's box starts on row 19, the prompt at column 2;
// the two-row form has its field at column 2 of row 20, the one-row form right on
// the prompt's last cell. The error box is one row at row 20.
class Dialog : public ShellTest {
protected:
    // The main menu's one entry asks with this INPUT line and then hands the value
    // to the recorder as "v=<value>".
    void Ask(const std::string& input_line) {
        Write("MAIN.MNU", "LABEL \"Main\"\nENTRY \"Ask\"\n  " + input_line +
                              "\n  CALL %Exe_Path\\REC.EXE v=%V > nul\nEND\n");
    }
    std::vector<std::string> Stored(std::initializer_list<std::string> values) {
        std::vector<std::string> lines;
        for (auto& v : values) lines.push_back(Logged("VOK", {"v=" + v}));
        return lines;
    }
    static std::string Type(const std::string& text) { return text.empty() ? "" : "type " + text + "\n"; }
    static int Bells(const std::string& out) {
        return static_cast<int>(std::count(out.begin(), out.end(), '\a'));
    }
};

TEST_F(Dialog, ValuesAreCheckedByKindAndStoredUpperCased) {
    struct Case {
        const char* kind;
        const char* typed;
        bool accepted;
        const char* stored;
    } cases[] = {
        {"NUMBER", "", true, ""},
        {"TEXT", "", true, ""},
        {"FILE", "", false, ""},
        {"PATH", "", false, ""},
        {"FILE", "abcdefgh", true, "ABCDEFGH"},
        {"FILE", "abcdefghi", false, ""},
        {"NUMBER", "12a", false, ""},
        {"NUMBER", "007", true, "007"},
        {"TEXT", "MiXed", true, "MIXED"},
        {"PATH", "vok.ini", true, "VOK.INI"},
        {"PATH", "nosuch", false, ""},
        {"path", "anything", true, "ANYTHING"},  // kinds are compared case and all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " '" + c.typed + "'");
        Reset();
        Ask(std::string("INPUT \"Value:\", ") + c.kind + ", %V");
        // A rejected value: the error waits for a key, the dialog comes back, Esc cancels
        // it and the entry's CALL with it.
        Result r = Run("key Enter\n" + Type(c.typed) + "key Enter\n" +
                       (c.accepted ? "" : "snap error.png\nkey Space\nkey Esc\n") + "key Esc\n");
        EXPECT_EQ(r.status, 0) << r.err;
        if (c.accepted) {
            EXPECT_EQ(Log("rec"), Stored({c.stored}));
            EXPECT_EQ(Bells(r.out), 0);
        } else {
            EXPECT_EQ(Log("rec"), std::vector<std::string>{}) << "nothing stored, nothing run";
            EXPECT_EQ(BeforeBanner(r.out), "\a");
            Image im = Snap("error.png");
            ASSERT_TRUE(im.ok());
            EXPECT_EQ(Cell(im, 70, 20), WIN_BG) << "the error box";
            EXPECT_EQ(Cell(im, 70, 19), BACKGROUND) << "the dialog is off the screen meanwhile";
            // The configured message of the kind: "No such path" (12 letters),
            // "Not a file name" (15), "Not a number" (12).
            int last = std::string(c.kind) == "FILE" ? 15 : 12;
            EXPECT_EQ(Cell(im, 1 + last, 20), ACTIVE);
            EXPECT_EQ(Cell(im, 2 + last, 20), WIN_BG);
        }
    }
}

// A FILE value is a DOS base name, so that joined to a folder it names a file in it.
TEST_F(Dialog, FileValuesAreDosBaseNamesAndEveryOtherIsRefusedWithTheMessageAndTheBell) {
    const std::vector<std::string> accepted = {"a", "abcdefgh", "memo_1", "x-y!~#$", "{a}@%&", "'()`^"};
    const std::vector<std::string> refused = {
        "..\\..\\Z", "a b", " a", "x\\y", "x/y", "c:z", "memo.txt", "a\"b", "*", "a?", "<a", "a>", "a|b",
        "a+b",       "a,b", "a;b", "a=b",  "[a",  "a]",  "",          "abcdefghi",
    };
    Ask("INPUT \"Name:\", FILE, %V");
    // Every refused value in one dialog, each answered by its error box; then one that
    // passes, and each accepted value through the entry again.
    std::string script = "key Enter\n";
    for (size_t i = 0; i < refused.size(); ++i)
        script += Type(refused[i]) + "key Enter\nsnap refused" + std::to_string(i) + ".png\nkey Space\n";
    for (size_t i = 0; i < accepted.size(); ++i) script += (i ? "key Enter\n" : "") + Type(accepted[i]) + "key Enter\n";
    Result r = Run(script + "key Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(BeforeBanner(r.out), std::string(refused.size(), '\a')) << "one bell for each refused value";
    for (size_t i = 0; i < refused.size(); ++i) {
        SCOPED_TRACE("'" + refused[i] + "'");
        Image im = Snap("refused" + std::to_string(i) + ".png");
        ASSERT_TRUE(im.ok());
        // "Not a file name": 15 letters from column 2 in the error box on row 20.
        EXPECT_EQ(Cell(im, 16, 20), ACTIVE);
        EXPECT_EQ(Cell(im, 17, 20), WIN_BG);
        EXPECT_EQ(Cell(im, 70, 19), BACKGROUND) << "the dialog is off the screen meanwhile";
    }
    std::vector<std::string> stored;
    for (auto v : accepted) {
        std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::toupper(c); });
        stored.push_back(Logged("VOK", {"v=" + v}));
    }
    EXPECT_EQ(Log("rec"), stored);

    // A control character, which only a menu's default can bring, is refused too.
    Reset();
    Ask("INPUT \"Name:\", FILE, %V \"a\tb\"");
    r = Run("key Enter\nkey Enter\nkey Space\nkey Esc\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(BeforeBanner(r.out), "\a");
    EXPECT_EQ(Log("rec"), std::vector<std::string>{}) << "nothing stored, nothing run";
}

TEST_F(Dialog, HomeClearsTheDefaultAndARetryShowsTheDefaultAgain) {
    Ask("INPUT \"Name:\", FILE, %V \"def\"");
    Result r = Run("key Enter\nsnap default.png\nkey Home\nsnap cleared.png\n"
                   "type abcdefghij\nkey Enter\nkey Space\nsnap retry.png\nkey Enter\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Image def = Snap("default.png"), cleared = Snap("cleared.png"), retry = Snap("retry.png");
    ASSERT_TRUE(def.ok() && cleared.ok() && retry.ok());
    for (int col : {2, 3, 4}) {
        EXPECT_EQ(Cell(def, col, 20), ACTIVE) << col;
        EXPECT_EQ(Cell(cleared, col, 20), WIN_BG) << col;
        EXPECT_EQ(Cell(retry, col, 20), ACTIVE) << col;
    }
    EXPECT_EQ(Cell(def, 5, 20), WIN_BG);
    EXPECT_EQ(Cell(retry, 5, 20), WIN_BG) << "the rejected text is gone";
    EXPECT_EQ(Differences(def, retry), 0u);
    EXPECT_EQ(Log("rec"), Stored({"DEF"})) << "the default, upper-cased once accepted";
}

TEST_F(Dialog, BackspaceOnAnEmptyFieldAndOtherKeysOnlyRingTheBell) {
    Ask("INPUT \"Value:\", TEXT, %V");
    Result r = Run("key Enter\ntype ab\nkey Backspace\nkey Backspace\nsnap empty.png\nkey Backspace\n"
                   "key F5\nclick 100 100\ntype c\nkey Enter\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(BeforeBanner(r.out), "\a\a");
    Image im = Snap("empty.png");
    ASSERT_TRUE(im.ok());
    EXPECT_EQ(Cell(im, 2, 20), WIN_BG);
    EXPECT_EQ(Cell(im, 3, 20), WIN_BG);
    EXPECT_EQ(Log("rec"), Stored({"C"}));
}

// Esc cancels the entry: what follows the dialog does not run, and the variable keeps
// the value it had, as a second entry that only uses it shows.
TEST_F(Dialog, EscCancelsTheEntryAndKeepsTheEarlierValue) {
    Write("MAIN.MNU", "LABEL \"Main\"\nENTRY \"Ask\"\n  INPUT \"Value:\", TEXT, %V\n"
                      "  CALL %Exe_Path\\REC.EXE asked=%V > nul\nEND\n"
                      "ENTRY \"Use\"\n  CALL %Exe_Path\\REC.EXE v=%V > nul\nEND\n");
    Result r = Run("key Enter\ntype old\nkey Enter\nkey Enter\ntype new\nkey Esc\nkey Down\nkey Enter\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Log("rec"), (std::vector<std::string>{Logged("VOK", {"asked=OLD"}), Logged("VOK", {"v=OLD"})}));
}

TEST_F(Dialog, TheTwoLayoutsAndTheOneRowFieldOnThePromptsLastCell) {
    Ask("INPUT \"Prompt1234\"; TEXT, %V");
    Result r = Run("key Enter\ntype ab\nsnap typed.png\nkey Backspace\nkey Backspace\nsnap erased.png\n"
                   "key Enter\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Image typed = Snap("typed.png"), erased = Snap("erased.png");
    ASSERT_TRUE(typed.ok() && erased.ok());
    EXPECT_EQ(Cell(typed, 70, 19), WIN_BG);
    EXPECT_EQ(typed.at(560, 334), BACKGROUND) << "one row: the box and its shadow end above";
    EXPECT_EQ(Cell(typed, 12, 19), ACTIVE) << "the second character";
    EXPECT_EQ(Cell(typed, 13, 19), WIN_BG);
    EXPECT_EQ(Cell(erased, 11, 19), WIN_BG) << "the field's first cell was the prompt's last";
    EXPECT_EQ(Cell(erased, 10, 19), ACTIVE);
    EXPECT_EQ(Log("rec"), Stored({""}));

    Reset();
    Ask("INPUT \"Prompt1234\", TEXT, %V");
    r = Run("key Enter\ntype a\nsnap two.png\nkey Enter\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Image two = Snap("two.png");
    ASSERT_TRUE(two.ok());
    EXPECT_EQ(two.at(560, 334), WIN_BG) << "two rows";
    EXPECT_EQ(Cell(two, 11, 19), ACTIVE) << "the prompt whole";
    EXPECT_EQ(Cell(two, 2, 20), ACTIVE) << "the field under the prompt's first letter";
    EXPECT_EQ(Log("rec"), Stored({"A"}));
}

TEST_F(Dialog, ACharacterPastTheWindowsRightEdgeIsRefusedWithTheBell) {
    // The text area ends at column 77: the two-row field (from column 2) takes 76
    // characters, the one-row field after "P:" (from column 3) takes 75.
    struct Case {
        const char* input;
        size_t fits;
    } cases[] = {{"INPUT \"P:\", TEXT, %V", 76}, {"INPUT \"P:\"; TEXT, %V", 75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Reset();
        Ask(c.input);
        Result r = Run("key Enter\ntype " + std::string(80, 'x') + "\nkey Enter\nkey Esc\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Bells(r.out), static_cast<int>(80 - c.fits));
        EXPECT_EQ(Log("rec"), Stored({std::string(c.fits, 'X')}));
    }
}
}  // namespace
}  // namespace shell_test
