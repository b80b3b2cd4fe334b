// The board status window as the user switches it: F2 on survives programs, text
// windows and Alt+M; F2 off means no status program runs on a rebuild.
#include "shell_fixture.h"

namespace shell_test {
namespace {
class StatusWindow : public ShellTest {
protected:
    // board_status_pos is (1, 10): the window's outer ring starts at (2, 154).
    static bool Shown(const Image& im) { return im.at(1 * CW - 6, 10 * CH - 6) == FRAME; }
    size_t StatusRuns() { return Log("status").size(); }
};

TEST_F(StatusWindow, StaysOnAcrossProgramsTextWindowsAndHiddenMenus) {
    Write("SHOW.TXT", "Shown text\n");
    Write("MAIN.MNU", "LABEL \"Main\"\nENTRY \"Run\"\n  CALL %Exe_Path\\REC.EXE a > nul\n  DISPLAY SHOW.TXT\nEND\n");
    Result r = Run(
        "key F2\nsnap on.png\n"
        "key Enter\nsnap display.png\nkey Esc\nsnap after.png\n"
        "key Alt+M\nsnap bare.png\nkey Down\nsnap back.png\n"
        "key F2\nsnap off.png\n"
        "key Enter\nsnap off-display.png\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    struct Expect {
        const char* snap;
        bool shown;
    } expects[] = {{"on.png", true},   {"display.png", true}, {"after.png", true},       {"bare.png", false},
                   {"back.png", true}, {"off.png", false},    {"off-display.png", false}};
    for (auto e : expects) {
        Image im = Snap(e.snap);
        ASSERT_TRUE(im.ok()) << e.snap;
        EXPECT_EQ(Shown(im), e.shown) << e.snap;
    }
    // Start-up, F2, the rebuild before the text window, the menus coming back after
    // Alt+M; nothing once the window is off.
    EXPECT_EQ(StatusRuns(), 4u);
}
}  // namespace
}  // namespace shell_test
