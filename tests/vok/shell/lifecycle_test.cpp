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

// A shell that cannot start says why, sends the configurer to the checker where the
// cause lies in the configuration, and ends with status 1 before it runs anything.
TEST_F(Lifecycle, StartUpFailuresEndWithStatusOneAndSayWhy) {
    const std::string check = "Run vokcheck " + dir.string() + " for every finding.\n";
    // VOK.INI lists its keys in name order: the line of `key`.
    auto line_of = [this](const std::string& key) {
        int n = 2;  // after the remark that heads the file
        for (auto& [k, v] : ini)
            if (k == key) return n;
            else if (!v.empty()) ++n;
        return 0;
    };
    struct Case {
        const char* what;
        const char* key;    // VOK.INI line replaced
        std::string line;   // by this ("" leaves the key out)
        const char* board;  // VOKPC_BOARD
        std::string out;    // standard output
        Requests modes;     // what the mode utility was asked
    } cases[] = {
        {"main menu file unreadable", "main_menu_file", "main_menu_file = NOSUCH.MNU", "vesa",
         "VOK.INI: ERROR: the main menu file 'NOSUCH.MNU' cannot be read!\n" + check, {}},
        {"main menu file not named", "main_menu_file", "main_menu_file =", "vesa",
         "VOK.INI: ERROR: 'main_menu_file' names no file!\n" + check, {}},
        {"graphics cannot start", "main_menu_file", "main_menu_file = MAIN.MNU", "none",
         "Can NOT initialize the VGA board!\n", {"VGA"}},
        {"a key missing", "switch_defs", "", "vesa", "VOK.INI: ERROR: 'switch_defs' is uninitialized!\n" + check, {}},
        {"a key's line too long", "headline_text", "headline_text = \"" + std::string(600, 'h') + "\"", "vesa",
         "", {}},
        {"font missing", "font_file", "font_file = NOSUCH.FNT", "vesa",
         "VOK.INI: ERROR: the font file 'NOSUCH.FNT' cannot be opened!\n" + check, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        ini[c.key] = c.line;
        settings["VOKPC_BOARD"] = c.board;
        if (c.out.empty())
            c.out = "VOK.INI:" + std::to_string(line_of(c.key)) +
                    ": ERROR: the line of 'headline_text' is longer than 511 characters!\n" + check;
        Result r = Run("");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(ModeRequests(), c.modes);
    }
}

TEST_F(Lifecycle, NoConfigurationFileIsReportedWithTheFolderAndEndsTheRun) {
    write_ini = false;
    Result r = Run("");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "ERROR: Can not open 'VOK.INI' in " + dir.string() + ".\n");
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

// Alt+Q (which the window's close also sends) ends the shell at once from every wait,
// not only the menus': nothing after it runs, and the board is handed back.
TEST_F(Lifecycle, AltQEndsTheShellFromEveryWait) {
    Write("SHOW.TXT", "Shown text\n");
    const std::string after = "  CALL %Exe_Path\\REC.EXE after > nul\n";
    struct Case {
        const char* what;
        std::string actions;  // of the entry "Wait", whose help files are SHOW.TXT
        const char* keys;     // to the wait
    } cases[] = {
        {"text window", "  DISPLAY SHOW.TXT\n" + after, "key Enter\n"},
        {"input dialog", "  INPUT \"Value:\", TEXT, %V\n" + after, "key Enter\ntype abc\n"},
        {"input dialog's error", "  INPUT \"Value:\", NUMBER, %V\n" + after, "key Enter\ntype abc\nkey Enter\n"},
        {"dialog inside an IF", "  IF %Exe_Path\n    INPUT \"Value:\", TEXT, %V\n  END\n" + after, "key Enter\n"},
        {"F1 window", after, "key F1\n"},
        {"bare background", after, "key Alt+M\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Write("MAIN.MNU", "LABEL \"Main\"\nENTRY \"Wait\", SHOW.TXT, SHOW.TXT\n" + c.actions + "END\n");
        Result r = Run(std::string(c.keys) + "key Alt+Q\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(EndsWithBanner(r.out)) << r.out;
        EXPECT_TRUE(Log("rec").empty()) << "nothing after the wait ran";
        EXPECT_EQ(ModeRequests(), (Requests{"VGA", "MODE12"}));
    }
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

namespace shell_test {
namespace {
// With VOKPC_MEMORY_REPORT the machine lists the blocks left at exit: after a session
// of submenus, dialogs, programs, text windows and the status window the shell leaves
// what it leaves after a start and an Esc (the configuration and the font), also
// when Alt+Q ends it from a submenu.
TEST_F(Lifecycle, ASessionLeavesTheArenaAsAStartAndAnEscDo) {
    Write("MAIN.MNU",
          "LABEL \"Main\"\n"
          "SUBMENU \"Sub\", , , SUB.MNU\n"
          "ENTRY \"Ask\", HELP.TXT, HELP.TXT\n"
          "  INPUT \"Value:\", TEXT, %V \"x\"\n"
          "  CALL %Exe_Path\\REC.EXE %V > OUT.TXT\n"
          "  DISPLAY OUT.TXT\n"
          "  IF %V \"Y\"\n    GET_VIDEO_MODE\n  END\n"
          "END\n");
    Write("SUB.MNU", "LABEL \"Sub\"\nENTRY \"Again\"\n  INPUT \"Other:\"; NUMBER, %N\n  CD %Exe_Path\nEND\n");
    Write("HELP.TXT", "help\n");
    const fs::path report = scratch / "arena.txt";
    settings["VOKPC_MEMORY_REPORT"] = report.string();
    auto used = [&] {
        std::string text = Read(report);
        size_t at = text.find("\nused ");
        return at == std::string::npos ? std::string("no report: ") + text : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    };
    Result r = Run("key Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string after_start = used();
    EXPECT_NE(after_start.find(" blocks "), std::string::npos) << after_start;

    Result session = Run("key Enter\nkey Enter\ntype 12\nkey Enter\nkey Esc\n"  // the submenu's dialog
                         "key Down\nkey F1\nkey Space\nkey F2\nkey Alt+M\nkey Space\n"
                         "key Enter\nkey Home\ntype y\nkey Enter\nkey Space\n"  // INPUT, CALL, DISPLAY, IF
                         "key Enter\nkey Esc\nkey F2\nkey Esc\n");  // the dialog cancelled
    ASSERT_EQ(session.status, 0) << session.err;
    EXPECT_EQ(used(), after_start);
    EXPECT_EQ(Log("rec").size(), 1u) << "the session ran its program once: the second dialog was cancelled";

    // Alt+Q from a submenu leaves through the same exit, with menus still open.
    Result quit = Run("key Enter\nkey Alt+Q\n");
    ASSERT_EQ(quit.status, 0) << quit.err;
    EXPECT_EQ(used(), after_start);
}
}  // namespace
}  // namespace shell_test
