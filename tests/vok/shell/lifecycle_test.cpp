// Start-up, its failures, and every way out.
#include "shell_fixture.h"

namespace shell_test {
namespace {
class Lifecycle : public ShellTest {
protected:
    const Box main_box{2, 3, 8, 4};  // "Main", "First", "Second"
    void SetUp() override {
        ShellTest::SetUp();
        Write("MAIN.MNU",
              "LABEL \"Main\"\n"
              "ENTRY \"First\"\n"
              "  CALL %Exe_Path\\REC.EXE first > nul\n"
              "END\n"
              "ENTRY \"Second\"\n"
              "END\n");
    }
    using Requests = std::vector<std::string>;
};

TEST_F(Lifecycle, StartsUpWithAndWithoutAMouseAndEndsOnEsc) {
    for (bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "with a mouse" : "without a mouse");
        Reset();
        settings["VOKPC_MOUSE"] = mouse ? "1" : "0";
        Result r = Run("snap start.png\nkey Esc\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(EndsWithBanner(r.out)) << r.out;
        EXPECT_EQ(BeforeBanner(r.out), "");
        EXPECT_EQ(ModeRequests(), (Requests{"VGA", "MODE12"}));

        Image im = Snap("start.png");
        ASSERT_TRUE(im.ok());
        ASSERT_EQ(im.width, 640);
        ASSERT_EQ(im.height, 480);
        EXPECT_EQ(im.at(600, 300), BACKGROUND);
        EXPECT_EQ(Cell(im, 1, 0), HEADLINE) << "headline at headline_pos";
        EXPECT_EQ(Cell(im, 1, 29), KEY_DESC) << "key description at key_desc_pos";
        EXPECT_EQ(Inside(im, main_box), WIN_BG) << "main menu at main_menu_pos";
        EXPECT_EQ(Bar(im, main_box, 2), ACTIVE) << "first entry selected";
        EXPECT_EQ(Bar(im, main_box, 3), WIN_BG);
        // The arrow's tip sits at the start position (480, 240), outline then body.
        EXPECT_EQ(im.at(480, 240), mouse ? CURSOR_BG : BACKGROUND);
        EXPECT_EQ(im.at(481, 242), mouse ? CURSOR_FG : BACKGROUND);
    }
}

TEST_F(Lifecycle, StartUpFailuresEndWithStatusZeroAndTheirMessages) {
    struct Case {
        const char* what;
        const char* key;    // VOK.INI line replaced
        const char* line;   // by this ("" leaves the key out)
        const char* board;  // VOKPC_BOARD
        const char* out;    // standard output before any banner
        bool banner;
        Requests modes;  // what the mode utility was asked
    } cases[] = {
        {"main menu file unreadable", "main_menu_file", "main_menu_file = NOSUCH.MNU", "vesa", "", true,
         {"VGA", "MODE12"}},
        {"graphics cannot start", "main_menu_file", "main_menu_file = MAIN.MNU", "none",
         "Can NOT initialize the VGA board!\n", false, {"VGA"}},
        {"a key missing", "switch_defs", "", "vesa", "ERROR: 'switch_defs' is uninitialized!\n", false, {}},
        {"font missing", "font_file", "font_file = NOSUCH.FNT", "vesa", "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        ini[c.key] = c.line;
        settings["VOKPC_BOARD"] = c.board;
        Result r = Run("");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(EndsWithBanner(r.out), c.banner) << r.out;
        EXPECT_EQ(BeforeBanner(r.out), c.out);
        EXPECT_EQ(ModeRequests(), c.modes);
    }
}

TEST_F(Lifecycle, NoConfigurationFileIsReportedAndEndsTheRun) {
    write_ini = false;
    Result r = Run("");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "ERROR: Can not open 'VOK.INI'.\n");
    EXPECT_TRUE(ModeRequests().empty());
}

TEST_F(Lifecycle, AltQThreeLevelsDeepEndsAtOnce) {
    Write("MAIN.MNU", "LABEL \"Main\"\nSUBMENU \"One\", , , ONE.MNU\n");
    Write("ONE.MNU", "LABEL \"One\"\nSUBMENU \"Two\", , , TWO.MNU\n");
    Write("TWO.MNU", "LABEL \"Two\"\nENTRY \"Leaf\"\nEND\n");
    Result r = Run("key Right\nkey Right\nsnap deep.png\nkey Alt+Q\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(EndsWithBanner(r.out));
    EXPECT_EQ(ModeRequests(), (Requests{"VGA", "MODE12"}));
    Image im = Snap("deep.png");
    ASSERT_TRUE(im.ok());
    // Widths: each label + 2; a submenu opens two cells right of its parent, on the
    // row of the entry that opened it.
    Box main{2, 3, 6, 3}, one{10, 5, 5, 3}, two{17, 7, 6, 3};
    EXPECT_EQ(Bar(im, main, 2), INACTIVE);
    EXPECT_EQ(Bar(im, one, 2), INACTIVE);
    EXPECT_EQ(Bar(im, two, 2), ACTIVE);
}

TEST_F(Lifecycle, ModeUtilityIsAskedForVgaThenForTheModeRecordedLast) {
    Write("MAIN.MNU",
          "LABEL \"Main\"\n"
          "ENTRY \"Mode\"\n"
          "  SET_VGA_MODE\n"
          "  GET_VIDEO_MODE\n"
          "END\n");
    Write("REPORTS.TXT", "Mon,0,8-bit,MODE12,Loaded,1.0,256K\nMon,1,Sw,1,8-bit,MODE3 extra,Loaded,1.0,256K\n");
    Result r = Run("key Enter\nsnap after.png\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ModeRequests(), (Requests{"VGA", "VGA", "MODE3"}));
    // SET_VGA_MODE neither switches nor redraws: the menu is still there.
    Image im = Snap("after.png");
    ASSERT_TRUE(im.ok());
    EXPECT_EQ(Bar(im, Box{2, 3, 6, 3}, 2), ACTIVE);
}

TEST_F(Lifecycle, WithoutARecordedModeTheUtilityGetsNoArgument) {
    ini["status_prog"] = "status_prog = NOSTATUS.EXE";
    Result r = Run("key Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ModeRequests(), (Requests{"VGA", ""}));
}

TEST_F(Lifecycle, AModeCommandTooLongForTheLineBufferIsNotRun) {
    std::string mode(495, 'M');  // the exit command would be 520 characters
    Write("REPORTS.TXT", "Mon,0,8-bit," + mode + ",Loaded,1.0,256K\n");
    Result r = Run("key Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(EndsWithBanner(r.out));
    EXPECT_EQ(ModeRequests(), (Requests{"VGA"}));
}
}  // namespace
}  // namespace shell_test
