// The menu loop: keys, clicks, submenus, help windows, Alt+M and F1.
#include <fstream>

#include "shell_fixture.h"

namespace shell_test {
namespace {
// Drives the menu loop from scripts and judges it by what is left behind: colours at chosen cells
// of the snapshots, and the log of REC.EXE calls. SetUp writes one menu tree for the whole
// fixture, and the boxes are worked out from it, so a changed label or entry order moves them. A
// width is the longest text plus 2 and a height the entry count plus 2; Sub lies at x = 2 + 7 + 2
// = 11 and y = 3 + 3 = 6. Row 2 of a box is its first entry.
class MenuLoop : public ShellTest {
protected:
    // Main at (2, 3); Sub opens from Beta (row 3), Deep from Deeper (row 2), Nothing
    // from Empty (row 5).
    const Box main_box{2, 3, 7, 6}, sub{11, 6, 8, 4}, deep{21, 8, 6, 3}, empty{11, 8, 9, 2};

    void SetUp() override {
        ShellTest::SetUp();
        // The four entries differ in their help files: Alpha names both, Beta only the first,
        // Gamma only the second, which is never written, and Empty none. The F1 and help window
        // tests rely on these differences.
        Write("MAIN.MNU",
              "LABEL \"Main\"\n"
              "ENTRY \"Alpha\", A.HLP, A1.HLP\n"
              "  CALL %Exe_Path\\REC.EXE alpha > nul\n"
              "END\n"
              "SUBMENU \"Beta\", B.HLP, , SUB.MNU\n"
              "ENTRY \"Gamma\", , NOFILE.HLP\n"
              "  CALL %Exe_Path\\REC.EXE gamma > nul\n"
              "END\n"
              "SUBMENU \"Empty\", , , EMPTY.MNU\n");
        Write("SUB.MNU",
              "LABEL \"Sub\"\n"
              "SUBMENU \"Deeper\", , , DEEP.MNU\n"
              "ENTRY \"Leaf\"\n"
              "  CALL %Exe_Path\\REC.EXE leaf > nul\n"
              "END\n");
        Write("DEEP.MNU", "LABEL \"Deep\"\nENTRY \"End\"\nEND\n");
        // A label without entries gives a menu with nothing to select, two rows high.
        Write("EMPTY.MNU", "LABEL \"Nothing\"\n");
        Write("A.HLP", "Alpha help\n");
        Write("A1.HLP", "F1 line one\nF1 line two\n");
        Write("B.HLP", "Beta help\n");
    }
    // A click on an entry row of a menu.
    static std::string ClickRow(Box m, int row) {
        // Aims inside the row, not at its edge: 20 pixels right of the box and 8 below the top of
        // the row. Row 4 of the main menu is screen row 3 + 4 = 7.
        return "click " + std::to_string(m.x * CW + 20) + " " + std::to_string((m.y + row) * CH + 8) + "\n";
    }
    // The record REC.EXE is expected to leave when called with this one argument, to be compared
    // with Log("rec").
    std::string Ran(const char* what) { return Logged("VOK", {what}); }
    // Help windows sit at help_window_pos (1, 27) and grow upwards.
    static bool HelpWindowShown(const Image& im) { return Cell(im, 70, 27) == WIN_BG; }
    // Only a window of two lines reaches up to row 26, so this tells A1.HLP from the one-line
    // files. Column 70 lies beyond the help texts and shows plain window colour.
    static bool TwoLineWindowShown(const Image& im) { return Cell(im, 70, 26) == WIN_BG; }
    // "Alpha help" reaches column 10; "Beta help" ends at column 9.
    static bool AlphaHelp(const Image& im) { return Cell(im, 10, 27) == HELP_TEXT; }
    // Column 9 alone would not do, since "Alpha help" covers it too; column 10 must be empty as
    // well.
    static bool BetaHelp(const Image& im) { return Cell(im, 9, 27) == HELP_TEXT && Cell(im, 10, 27) == WIN_BG; }
};

TEST_F(MenuLoop, HomeLeftAndRightClickDoNothingInTheMainMenuButCloseASubmenu) {
    Result r = Run("key Home\nkey Left\nmoveto 300 300\npress right\nrelease right\nsnap main.png\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Image im = Snap("main.png");
    ASSERT_TRUE(im.ok());
    EXPECT_EQ(Bar(im, main_box, 2), ACTIVE);
    EXPECT_TRUE(AlphaHelp(im));
    EXPECT_TRUE(Log("rec").empty());

    // Each way of closing gets a run of its own, in which Down selects Beta and Right opens Sub.
    for (const char* closing : {"key Home\n", "key Left\n", "moveto 300 300\npress right\nrelease right\n"}) {
        SCOPED_TRACE(closing);
        r = Run(std::string("key Down\nkey Right\nsnap open.png\n") + closing + "snap closed.png\nkey Esc\n");
        EXPECT_EQ(r.status, 0) << r.err;
        Image open = Snap("open.png"), closed = Snap("closed.png");
        ASSERT_TRUE(open.ok() && closed.ok());
        EXPECT_EQ(Bar(open, sub, 2), ACTIVE);
        EXPECT_EQ(Inside(closed, sub), BACKGROUND);
        EXPECT_EQ(Bar(closed, main_box, 3), ACTIVE);
    }
}

TEST_F(MenuLoop, AClickSelectsAndASecondClickActivates) {
    Result r = Run(ClickRow(main_box, 4) + "snap selected.png\n" + ClickRow(main_box, 4) + "key Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Image im = Snap("selected.png");
    ASSERT_TRUE(im.ok());
    EXPECT_EQ(Bar(im, main_box, 4), ACTIVE);
    EXPECT_EQ(Bar(im, main_box, 2), WIN_BG);
    EXPECT_FALSE(HelpWindowShown(im)) << "Gamma has no help file; Alpha's window went with its selection";
    // Exactly one record: had the first click run the entry as well, there would be two.
    EXPECT_EQ(Log("rec"), std::vector<std::string>{Ran("gamma")}) << "the first click only selected";
}

TEST_F(MenuLoop, AClickInTheGrandparentOrNowhereDoesNothingAClickInTheParentCloses) {
    // With three menus open, the first two clicks must leave Deep active. The click on Leaf, row 3
    // of Sub, then closes Deep, so one Esc closes Sub and the other ends the shell.
    Result r = Run("key Down\nkey Right\nkey Right\n" + ClickRow(main_box, 2) + "click 600 100\nsnap three.png\n" +
                   ClickRow(sub, 3) + "snap two.png\nkey Esc\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Image three = Snap("three.png"), two = Snap("two.png");
    ASSERT_TRUE(three.ok() && two.ok());
    EXPECT_EQ(Bar(three, deep, 2), ACTIVE);
    EXPECT_EQ(Bar(three, sub, 2), INACTIVE);
    EXPECT_EQ(Bar(three, main_box, 3), INACTIVE);
    EXPECT_EQ(Inside(two, deep), BACKGROUND);
    // Had the closing click also reached Sub, the selection would have moved to Leaf in row 3.
    EXPECT_EQ(Bar(two, sub, 2), ACTIVE) << "the parent is active again, its entry still selected";
    EXPECT_TRUE(Log("rec").empty()) << "the closing click is not taken by the parent";
}

TEST_F(MenuLoop, AClickAndAKeyInOneEventAreBothHandledTheClickFirst) {
    // A play file can hold what a script cannot: one event with a button and a key.
    auto record = [](std::ofstream& f, int16_t x, int16_t y, int16_t buttons, uint16_t key) {
        // An event is four 16-bit words, 8 bytes in all, each written low byte first: key 0x000D
        // becomes 0D 00.
        for (uint16_t w : {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(buttons), key}) {
            f.put(static_cast<char>(w & 0xFF));
            f.put(static_cast<char>(w >> 8));
        }
    };
    fs::path play = scratch / "events.ply";
    {
        // The inner block closes the stream, so both events are on disk before the shell starts.
        std::ofstream f(play, std::ios::binary);
        // Alpha is selected at the start, so Enter handled before the click would log alpha
        // instead of gamma.
        record(f, static_cast<int16_t>(main_box.x * CW + 20), static_cast<int16_t>((main_box.y + 4) * CH + 8), 1,
               0x000D);
        // The second event has no button down and carries Esc, which ends the shell.
        record(f, 300, 300, 0, 0x001B);
    }
    settings["VOKPC_PLAY"] = play.string();
    Result r = Run("");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Log("rec"), std::vector<std::string>{Ran("gamma")}) << "the click chose Gamma, then Enter ran it";
}

TEST_F(MenuLoop, RightArrowOnAnEntryWithoutSubmenuDoesNothingEnterRunsIt) {
    Result r = Run("key Right\nsnap right.png\nkey Enter\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Image im = Snap("right.png");
    ASSERT_TRUE(im.ok());
    EXPECT_EQ(Bar(im, main_box, 2), ACTIVE);
    EXPECT_EQ(Inside(im, sub), BACKGROUND);
    EXPECT_EQ(Log("rec"), std::vector<std::string>{Ran("alpha")});
}

TEST_F(MenuLoop, EnterAndF1InAnEmptyMenuDoNothing) {
    // Had F1 waited for an event, the first Esc would be used up and the script would
    // run out with the shell still waiting.
    Result r = Run("key Up\nkey Right\nkey Enter\nkey F1\nsnap empty.png\nkey Esc\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Image im = Snap("empty.png");
    ASSERT_TRUE(im.ok());
    EXPECT_EQ(Inside(im, empty), WIN_BG);
    EXPECT_EQ(Bar(im, main_box, 5), INACTIVE);
    EXPECT_TRUE(Log("rec").empty());
}

TEST_F(MenuLoop, AfterASubmenuClosesTheParentIsActiveWithItsHelpWindow) {
    Result r = Run("key Down\nsnap beta.png\nkey Right\nsnap open.png\nkey Esc\nsnap closed.png\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Image beta = Snap("beta.png"), open = Snap("open.png"), closed = Snap("closed.png");
    ASSERT_TRUE(beta.ok() && open.ok() && closed.ok());
    EXPECT_TRUE(BetaHelp(beta));
    EXPECT_FALSE(HelpWindowShown(open)) << "the help window goes while the submenu is open";
    EXPECT_EQ(Bar(open, main_box, 3), INACTIVE);
    EXPECT_EQ(Bar(closed, main_box, 3), ACTIVE);
    EXPECT_TRUE(BetaHelp(closed));
    EXPECT_EQ(Inside(closed, sub), BACKGROUND);
    EXPECT_EQ(Differences(beta, closed), 0u) << "the screen is as it was before the submenu opened";
}

TEST_F(MenuLoop, AltMShowsTheBareBackgroundAndTheNextKeyOnlyBringsTheMenusBack) {
    Result r = Run("snap before.png\nkey Alt+M\nsnap bare.png\nkey Down\nsnap back.png\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Image before = Snap("before.png"), bare = Snap("bare.png"), back = Snap("back.png");
    ASSERT_TRUE(before.ok() && bare.ok() && back.ok());
    EXPECT_EQ(Bar(bare, main_box, 2), BACKGROUND);
    EXPECT_EQ(Inside(bare, main_box), BACKGROUND);
    EXPECT_FALSE(HelpWindowShown(bare));
    EXPECT_EQ(Cell(bare, 1, 0), HEADLINE);
    // A Down passed on to the menu would have selected Beta in row 3.
    EXPECT_EQ(Bar(back, main_box, 2), ACTIVE) << "Down was not taken as a menu key";
    EXPECT_TRUE(AlphaHelp(back));
    EXPECT_EQ(Differences(before, back), 0u);
}

TEST_F(MenuLoop, AltMLeavesTheBareBackgroundAlsoWhenASubmenuCoversItsParentsShadow) {
    // With cells 6 pixels wide a submenu's window starts over its parent's shadow, so
    // the submenu's saved area holds a piece of the parent.
    std::string narrow = {'\xAA', '\x55', 6, 0, 16, 0, 0, 0};
    narrow += std::string(256 * 16, '\0');
    Write("NARROW.FNT", narrow);
    ini["font_file"] = "font_file = NARROW.FNT";
    settings["VOKPC_MOUSE"] = "0";
    // The first Space only brings the menus back; Down and Right then open Sub. Its two-cell gap
    // from the main menu is now just 12 pixels.
    Result r = Run("key Alt+M\nsnap bare_main.png\nkey Space\nkey Down\nkey Right\n"
                   "key Alt+M\nsnap bare_sub.png\nkey Space\nsnap back.png\nkey Esc\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Image bare_main = Snap("bare_main.png"), bare_sub = Snap("bare_sub.png");
    Image back = Snap("back.png");
    ASSERT_TRUE(bare_main.ok() && bare_sub.ok() && back.ok());
    // The background seen from the main menu alone is the reference for the one seen with Sub
    // open.
    EXPECT_EQ(Differences(bare_main, bare_sub), 0u) << "nothing of the parent is left on the background";
    EXPECT_EQ(back.at(11 * 6, 6 * CH), WIN_BG) << "the submenu is back, in 6-pixel cells";
}

TEST_F(MenuLoop, F1ShowsTheSecondHelpFileUntilTheNextEvent) {
    // Had F1 waited on Beta, the next Down would have been used up and the selection would never
    // have reached Gamma, which the checks on row 4 would show.
    Result r = Run(
        "key F1\nsnap f1.png\nkey Down\nsnap after.png\n"  // Alpha: A1.HLP, Down used up
        "key Down\nkey F1\nkey Down\n"                      // Beta has none: F1 does nothing
        "key F1\nsnap missing.png\nkey Down\nsnap gamma.png\n"  // Gamma's file is missing: one wait
        "key Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    Image f1 = Snap("f1.png"), after = Snap("after.png"), missing = Snap("missing.png"), gamma = Snap("gamma.png");
    ASSERT_TRUE(f1.ok() && after.ok() && missing.ok() && gamma.ok());
    EXPECT_TRUE(TwoLineWindowShown(f1));
    EXPECT_EQ(Cell(f1, 1, 26), HELP_TEXT);
    EXPECT_FALSE(TwoLineWindowShown(after));
    // Closing the F1 window brings back the selected entry's ordinary help.
    EXPECT_TRUE(AlphaHelp(after));
    EXPECT_EQ(Bar(after, main_box, 2), ACTIVE);
    EXPECT_EQ(Bar(missing, main_box, 4), ACTIVE);
    EXPECT_FALSE(HelpWindowShown(missing));
    EXPECT_EQ(Bar(gamma, main_box, 4), ACTIVE) << "the Down after F1 was used up by its wait";
}
}  // namespace
}  // namespace shell_test
