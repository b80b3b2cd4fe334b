// The actions of menu entries: programs and the screen around them, text windows,
// IF lists, substitution, CD, the mode utility and the video mode query, EXIT.
#include "shell_fixture.h"

namespace shell_test {
namespace {
class Actions : public ShellTest {
protected:
    const Box main_box{2, 3, 6, 3};  // "Main" and one entry "Run"

    // A main menu whose one entry "Run" carries these action lines.
    void Entry(const std::string& actions) {
        Write("MAIN.MNU", "LABEL \"Main\"\nENTRY \"Run\"\n" + actions + "END\n");
    }
    static std::string Rec(const std::string& args) { return "  CALL %Exe_Path\\REC.EXE " + args + " > nul\n"; }
    std::string Ran(const std::vector<std::string>& args, const std::string& cwd = "VOK") { return Logged(cwd, args); }
    // How often the status program ran: once at start-up for the video mode, then
    // once for every showing of the status window (F2, and every rebuild of the
    // graphics screen while the window is wanted).
    size_t StatusRuns() { return Log("status").size(); }
    // The text window of DISPLAY files sits at help_window_pos (1, 27).
    static bool TextWindowShown(const Image& im) { return Cell(im, 70, 27) == WIN_BG; }
};

TEST_F(Actions, CallThenCallSwitchesOnceAndRebuildsOnce) {
    Entry(Rec("one") + Rec("two"));
    // F2 puts the status window up, so every rebuild runs the status program.
    Result r = Run("key F2\nkey Enter\nsnap after.png\nkey F2\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Log("rec"), (std::vector<std::string>{Ran({"one"}), Ran({"two"})}));
    EXPECT_EQ(StatusRuns(), 3u) << "start-up, F2, one rebuild after both programs";
    Image im = Snap("after.png");
    ASSERT_TRUE(im.ok());
    EXPECT_EQ(im.height, 480);
    EXPECT_EQ(Bar(im, main_box, 2), ACTIVE);
}

TEST_F(Actions, ScreenStatesAroundProgramsTextWindowsAndNestedLists) {
    Write("SHOW.TXT", "Shown text\n");
    struct Case {
        const char* what;
        std::string actions;
        const char* answer;  // script lines for an INPUT of the list
    } cases[] = {
        {"CALL then DISPLAY: rebuilt before the window", Rec("a") + "  DISPLAY SHOW.TXT\n", ""},
        {"CALL, then IF whose list begins with DISPLAY", Rec("a") + "  IF %Exe_Path\n    DISPLAY SHOW.TXT\n  END\n", ""},
        {"INPUT, then IF whose list runs a CALL: rebuilt at its end, DISPLAY after it",
         "  INPUT \"Name:\", TEXT, %N\n  IF %N\n" + Rec("a") + "  END\n  DISPLAY SHOW.TXT\n", "type x\nkey Enter\n"},
        {"CALL, then IF whose list runs a CALL, then DISPLAY",
         Rec("a") + "  IF %Exe_Path\n" + Rec("b") + "  END\n  DISPLAY SHOW.TXT\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Entry(c.actions);
        // F2 puts the status window up, so every rebuild runs the status program.
        Result r = Run(std::string("key F2\nkey Enter\n") + c.answer + "snap shown.png\nkey Esc\nkey F2\nkey Esc\n");
        EXPECT_EQ(r.status, 0) << r.err;
        Image im = Snap("shown.png");
        ASSERT_TRUE(im.ok());
        ASSERT_EQ(im.height, 480) << "the text window is shown on the graphics screen";
        EXPECT_TRUE(TextWindowShown(im));
        EXPECT_EQ(Cell(im, 1, 27), HELP_TEXT);
        EXPECT_EQ(Bar(im, main_box, 2), INACTIVE) << "the menus were redrawn, inactive";
        EXPECT_EQ(StatusRuns(), 3u) << "start-up, F2, and one rebuild";
    }
}

TEST_F(Actions, NestedCallAfterCallRunsWithoutANewSwitchAndOneRebuildAtTheEnd) {
    Entry(Rec("a") + "  IF %Exe_Path\n" + Rec("b") + "  END\n" + Rec("c"));
    Result r = Run("key F2\nkey Enter\nkey F2\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Log("rec"), (std::vector<std::string>{Ran({"a"}), Ran({"b"}), Ran({"c"})}));
    EXPECT_EQ(StatusRuns(), 3u);
}

TEST_F(Actions, IfComparesTheTypedValueWithOneLetterAnswersStandingForWords) {
    Entry("  INPUT \"Answer:\", TEXT, %A\n"
          "  IF %A \"yes\"\n" + Rec("yes") + "  END\n"
          "  IF %A \"no\"\n" + Rec("no") + "  END\n"
          "  IF %A \"never\"\n" + Rec("never") + "  END\n"
          "  IF %A \"\"\n" + Rec("empty") + "  END\n"
          "  IF %A\n" + Rec("any") + "  END\n"
          "  IF %B\n" + Rec("unset") + "  END\n"
          // A value without its closing quote is not taken for no value: never true.
          "  IF %A \"yes\n" + Rec("unclosed") + "  END\n");
    struct Case {
        const char* typed;
        std::vector<std::string> ran;
    } cases[] = {
        {"y", {"yes", "any"}},
        {"n", {"no", "never", "any"}},
        {"no", {"no", "any"}},
        {"Yes", {"yes", "any"}},
        {"", {"empty", "any"}},
        {"nev", {"any"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Reset();
        std::string script = "key Enter\n";
        if (*c.typed) script += std::string("type ") + c.typed + "\n";
        Result r = Run(script + "key Enter\nkey Esc\n");
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> expected;
        for (auto& w : c.ran) expected.push_back(Ran({w}));
        EXPECT_EQ(Log("rec"), expected);
    }
}

// Esc in a dialog cancels the entry: nothing after it runs, also when the dialog lies
// in an IF list, and the screen is as it was before the entry was chosen, also after a
// program ran before the dialog.
TEST_F(Actions, EscInADialogCancelsTheRestOfTheEntry) {
    struct Case {
        const char* what;
        std::string before;  // actions before the dialogs
        const char* keys;    // in the dialogs
        std::vector<std::string> ran;
    } cases[] = {
        {"Esc in the first dialog", "", "key Esc\n", {}},
        {"Esc in the dialog inside the IF", "", "type a\nkey Enter\nkey Esc\n", {}},
        {"a program, then Esc", Rec("first"), "key Esc\n", {"first"}},
        {"both answered", "", "type a\nkey Enter\ntype b\nkey Enter\n", {"inner=B", "after=A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Entry(c.before + "  INPUT \"First:\", TEXT, %A\n  IF %A\n    INPUT \"Second:\", TEXT, %B\n" +
              Rec("inner=%B") + "  END\n" + Rec("after=%A"));
        Result r = Run(std::string("snap before.png\nkey Enter\n") + c.keys + "snap after.png\nkey Esc\n");
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> expected;
        for (auto& w : c.ran) expected.push_back(Ran({w}));
        EXPECT_EQ(Log("rec"), expected);
        EXPECT_EQ(Differences(Snap("before.png"), Snap("after.png")), 0u);
    }
}

TEST_F(Actions, InputNamesAreReplacedInListOrderAlsoInsideLongerNames) {
    Entry("  INPUT \"A:\", TEXT, %A\n  INPUT \"AB:\", TEXT, %AB\n" + Rec("%AB %A %Exe_Path\\X"));
    Result r = Run("key Enter\ntype x\nkey Enter\ntype y\nkey Enter\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Log("rec"), std::vector<std::string>{Ran({"XB", "X", (dir / "X").string()})});
}

TEST_F(Actions, CdChangesDriveAndDirectoryTheDriveAloneOrWithALowerCaseLetter) {
    fs::create_directories(scratch / "e" / "Tools");
    fs::create_directories(scratch / "TOOLS");
    settings["VOKPC_DRIVE_E"] = (scratch / "e").string();
    Entry("  CD E:\\TOOLS\n" + Rec("e-tools") +  // drive and directory
          "  CD D:\n" + Rec("d") +               // the drive alone: D:'s own directory
          "  CD E:\n" + Rec("e") +               // and back: E: kept \TOOLS
          "  CD D:\n  CD e:\\TOOLS\n" + Rec("lower"));  // no such drive number: \TOOLS on D:
    Result r = Run("key Enter\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Log("rec"), (std::vector<std::string>{Ran({"e-tools"}, "e/Tools"), Ran({"d"}, "VOK"),
                                                    Ran({"e"}, "e/Tools"), Ran({"lower"}, "TOOLS")}));
}

TEST_F(Actions, SetVgaModeRunsTheUtilityAndLeavesTheScreen) {
    Entry("  SET_VGA_MODE\n");
    Result r = Run("snap before.png\nkey Enter\nsnap after.png\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ModeRequests(), (std::vector<std::string>{"VGA", "VGA", "MODE12"}));
    Image before = Snap("before.png"), after = Snap("after.png");
    ASSERT_TRUE(before.ok() && after.ok());
    EXPECT_EQ(Differences(before, after), 0u);
}

TEST_F(Actions, GetVideoModeMakesTheLatestModeTheOneRestored) {
    Write("REPORTS.TXT", "M,0,8-bit,MODE12,Loaded,1.0,256K\nM,0,8-bit,MODE7,Loaded,1.0,256K\n");
    Entry("  GET_VIDEO_MODE\n");
    Result r = Run("key Enter\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ModeRequests(), (std::vector<std::string>{"VGA", "MODE7"}));
}

TEST_F(Actions, ExitEndsTheShellFromASubmenuAndRunsNothingAfterIt) {
    Write("MAIN.MNU", "LABEL \"Main\"\nSUBMENU \"More\", , , MORE.MNU\n");
    Write("MORE.MNU", "LABEL \"More\"\nENTRY \"Quit\"\n" + Rec("before") + "  EXIT\n" + Rec("after") + "END\n");
    Result r = Run("key Right\nkey Enter\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(EndsWithBanner(r.out)) << r.out;
    EXPECT_EQ(BeforeBanner(r.out), "");
    EXPECT_EQ(Log("rec"), std::vector<std::string>{Ran({"before"})});
    EXPECT_EQ(ModeRequests(), (std::vector<std::string>{"VGA", "MODE12"}));
}
}  // namespace
}  // namespace shell_test
