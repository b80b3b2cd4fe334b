// Windows at the edges of the screen with plain configuration values: each opens, and
// once it is taken off the screen is byte for byte what it was before. A main menu
// that cannot be shown is named before the banner.
#include "shell_fixture.h"

namespace shell_test {
namespace {
class Edges : public ShellTest {
protected:
    // Runs the script, which snaps "before.png", "on.png" and "after.png", and checks
    // that the window was on in between and left nothing behind.
    void ExpectOnAndOff(const std::string& what, const std::string& script) {
        SCOPED_TRACE(what);
        Result r = Run(script);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(EndsWithBanner(r.out)) << r.out;
        Image before = Snap("before.png"), on = Snap("on.png"), after = Snap("after.png");
        ASSERT_TRUE(before.ok() && on.ok() && after.ok());
        EXPECT_NE(Differences(before, on), 0u) << "the window opens";
        EXPECT_EQ(Differences(before, after), 0u) << "and goes without a trace";
    }
};

TEST_F(Edges, TheStatusWindowOnePixelPastTheRightEdge) {
    // 77 cells wide from column 2: its shadow's last column lies on the next line.
    ini["board_status_pos"] = "board_status_pos = 2, 18";
    Write("MAIN.MNU", "LABEL \"Main\"\nENTRY \"One\"\nEND\n");
    ExpectOnAndOff("F2 twice", "snap before.png\nkey F2\nsnap on.png\nkey F2\nsnap after.png\nkey Esc\n");
    Image on = Snap("on.png");
    EXPECT_EQ(on.at(2 * CW - 6, 18 * CH - 6), FRAME);
    EXPECT_EQ(on.at(0, 300), SHADOW) << "the shadow runs on at the next line's start";
}

TEST_F(Edges, TheDialogReachingTheRightEdge) {
    struct Case {
        const char* what;
        std::string prompt;
        std::string keys;  // from the open dialog (snapped as on.png) until it is off again
    } cases[] = {
        {"Enter", "Name:", "type abc\nsnap on.png\nkey Enter\n"},
        {"Esc", "Name:", "type abc\nsnap on.png\nkey Esc\n"},
        {"a prompt longer than the window", std::string(90, 'P'), "snap on.png\nkey Esc\n"},
        {"a message longer than the window", "Name:", "key Enter\nsnap on.png\nkey Space\nkey Esc\n"},
    };
    for (const Case& c : cases) {
        Reset();
        ini["query_pos"] = "query_pos = 2, 16";  // the window's shadow passes the right edge
        // A message longer than the window.
        ini["invalid_file_name"] = "invalid_file_name = \"" + std::string(90, 'E') + "\"";
        Write("MAIN.MNU", "LABEL \"Main\"\nENTRY \"Ask\"\n  INPUT \"" + c.prompt + "\", FILE, %V\nEND\n");
        ExpectOnAndOff(c.what, "snap before.png\nkey Enter\n" + c.keys + "snap after.png\nkey Esc\n");
    }
}

TEST_F(Edges, ASubmenuReachingTheRightEdge) {
    // The parent at column 32 is 40 cells wide, so the submenu opens at column 74.
    ini["main_menu_pos"] = "main_menu_pos = 32, 3";
    Write("MAIN.MNU", "LABEL \"Main\"\nSUBMENU \"" + std::string(38, 'S') + "\", , , SUB.MNU\n");
    Write("SUB.MNU", "LABEL \"Sub\"\nENTRY \"Entry one\"\nEND\nENTRY \"Entry two\"\nEND\n");
    for (const char* key : {"Enter", "Right"}) {
        ExpectOnAndOff(key, std::string("snap before.png\nkey ") + key +
                                "\nsnap on.png\nkey Down\nkey Esc\nsnap after.png\nkey Esc\n");
        Image on = Snap("on.png");
        EXPECT_EQ(on.at(74 * CW - 6, 5 * CH - 6), FRAME) << "the submenu's frame";
    }
}

TEST_F(Edges, AMenuTallerThanTheScreenBelow) {
    // The demo's places; the submenu opens on row 6 and reaches below the last row.
    ini["main_menu_pos"] = "main_menu_pos = 3, 4";
    ini["query_pos"] = "query_pos = 1, 16";
    ini["board_status_pos"] = "board_status_pos = 1, 18";
    std::string sub = "LABEL \"Many\"\n";
    for (int i = 0; i < 24; ++i) sub += "ENTRY \"Entry " + std::to_string(i) + "\"\nEND\n";
    Write("MAIN.MNU", "LABEL \"Main menu\"\nSUBMENU \"Programs\", , , MANY.MNU\n");
    Write("MANY.MNU", sub);
    // Up from the first entry selects the last, below the screen.
    ExpectOnAndOff("Enter, then Esc", "snap before.png\nkey Enter\nsnap on.png\nkey Up\nkey Esc\nsnap after.png\nkey Esc\n");
    Image on = Snap("on.png");
    EXPECT_EQ(Bar(on, Box{16, 6, 10, 26}, 2), ACTIVE);
    EXPECT_EQ(Cell(on, 17, 29), ACTIVE) << "entry 21 on the last row";
}

// The shell ends at once, with status 1, when its main menu cannot be shown, and says
// why: its position, its height, or the memory that saving the screen under it takes.
TEST_F(Edges, AMainMenuThatCannotBeShownIsNamedWithTheCauseBeforeTheBanner) {
    auto entries = [](int n, const std::string& label = "Main") {
        std::string menu = "LABEL \"" + label + "\"\n";
        for (int i = 0; i < n; ++i) menu += "ENTRY \"Entry\"\nEND\n";
        return menu;
    };
    const std::string check = "Run vokcheck " + dir.string() + " for every finding.\n";
    struct Case {
        const char* pos;
        int entries;
        std::string says;
        const char* memory = "655360";  // VOKPC_MEMORY
        std::string label = "Main";
    } cases[] = {
        {"0, 3", 1, "main_menu_pos 0, 3 in VOK.INI puts its window off the screen!"},
        {"2, 0", 1, "main_menu_pos 2, 0 in VOK.INI puts its window off the screen!"},
        {"90, 3", 1, "main_menu_pos 90, 3 in VOK.INI puts its window off the screen!"},
        // 2,102 rows of 16 pixels pass what the window's 16-bit arithmetic holds.
        {"1, 1", 2100, "its 2100 entries make it too tall for the screen of 30 rows!"},
        // 60 columns: the first strip of the saved area takes 65,408 bytes, more than the
        // PC has.
        {"1, 1", 10, "its window is too large for conventional memory!", "60000", std::string(60, 'M')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pos) + ", entries " + std::to_string(c.entries));
        Reset();
        Write("MAIN.MNU", entries(c.entries, c.label));
        ini["main_menu_pos"] = std::string("main_menu_pos = ") + c.pos;
        settings["VOKPC_MEMORY"] = c.memory;
        Result r = Run("");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(EndsWithBanner(r.out)) << r.out;
        EXPECT_EQ(BeforeBanner(r.out), "MAIN.MNU: ERROR: the main menu cannot be shown: " + c.says + "\n" + check);
        EXPECT_EQ(ModeRequests(), (std::vector<std::string>{"VGA", "MODE12"}));
    }
    // Taller than the screen, it is shown and the shell runs as ever.
    Write("MAIN.MNU", entries(40));
    Reset();
    ini["main_menu_pos"] = "main_menu_pos = 1, 1";
    Result r = Run("snap tall.png\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(BeforeBanner(r.out), "");
    EXPECT_EQ(Bar(Snap("tall.png"), Box{1, 1, 7, 42}, 2), ACTIVE);
}
}  // namespace
}  // namespace shell_test
