// Kiosk use headless: each way the shell ends by itself starts it again from its main
// menu, and the event script goes on in the new start until it runs out.
#include <gtest/gtest.h>

#include <fstream>

#include "demo_run.h"

namespace tour_test {
namespace {

struct KioskRun {
    ShellRun run;
    std::vector<std::string> vmode;  // what the mode utility was asked, run after run
};

KioskRun RunKiosk(const DemoCopy& demo, const std::string& lines, std::map<std::string, std::string> env = {}) {
    fs::path script = demo.scratch / "kiosk.scr", log = demo.scratch / "vmode.log";
    std::ofstream(script) << lines;
    fs::remove(log);
    Launch l;
    l.argv = {(demo.dir / "vok").string()};
    l.cwd = demo.dir;
    l.env = {{"VOKPC_DISPLAY", "headless"}, {"VOKPC_KIOSK", "1"}, {"VOKPC_SCRIPT", script.string()},
             {"VMODE_LOG", log.string()}};
    for (auto& [k, v] : env) l.env[k] = v;
    l.out = demo.scratch / "vok.out";
    l.err = demo.scratch / "vok.err";
    KioskRun k;
    k.run.status = Finish(Start(l), 120);
    k.run.out = ReadText(l.out);
    k.run.err = ReadText(l.err);
    k.vmode = ReadLines(log);
    return k;
}

TEST(Kiosk, EveryEndOfTheShellStartsItAgainFromItsMainMenu) {
    DemoCopy demo;
    // The main menu's last entry leaves the shell (EXIT).
    Menu main = ReadMenu(demo.File(demo.ini().texts.at("main_menu_file")));
    std::string to_exit;
    for (size_t i = 1; i < main.entries.size(); ++i) to_exit += "key Down\n";
    struct Case {
        const char* name;
        std::string ending;  // lines that end the shell from where the last snapshot was taken
    };
    const Case cases[] = {
        {"Esc in the main menu", "key Esc\n"},
        {"Esc in a submenu, then in the main menu", "key Right\nkey Esc\nkey Esc\n"},
        {"Alt+Q from a submenu", "key Right\nkey Alt+Q\n"},
        {"EXIT", to_exit + "key Enter\n"},
        {"a pad's B in the main menu", "pad B\n"},
        {"a pad's Guide from a submenu", "key Right\npad Guide\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three starts: the first and second end, the third runs out of script.
        KioskRun k = RunKiosk(demo, "snap one.png\n" + c.ending + "snap two.png\n" + c.ending +
                                        "snap three.png\n");
        EXPECT_EQ(k.run.status, 3) << "the script's end ends the kiosk: " << k.run.err;
        EXPECT_NE(k.run.err.find("has run out"), std::string::npos) << k.run.err;
        // Each start asks the mode utility for VGA, each end for the mode recorded.
        EXPECT_EQ(k.vmode.size(), 5u) << "two whole runs and a third start";
        Image one = ReadPng(demo.scratch / "one.png"), two = ReadPng(demo.scratch / "two.png"),
              three = ReadPng(demo.scratch / "three.png");
        ASSERT_TRUE(one.ok() && two.ok() && three.ok());
        EXPECT_EQ(two.pixels, one.pixels) << "the second start shows the main menu as the first did";
        EXPECT_EQ(three.pixels, one.pixels) << "and so does the third";
        for (const char* f : {"one.png", "two.png", "three.png"}) fs::remove(demo.scratch / f);
    }
}

TEST(Kiosk, AShellThatCannotStartIsNotStartedAgain) {
    DemoCopy demo;
    fs::remove(demo.dir / "VOK.INI");
    KioskRun k = RunKiosk(demo, "key Esc\n", {{"VOKPC_HOLD", "never"}});
    const std::string said = "Can not open 'VOK.INI'";
    size_t at = k.run.out.find(said);
    EXPECT_NE(at, std::string::npos) << k.run.out;
    EXPECT_EQ(k.run.out.find(said, at + 1), std::string::npos) << "said once: " << k.run.out;
    EXPECT_TRUE(k.vmode.empty());
    EXPECT_EQ(k.run.err, "");
}
}  // namespace
}  // namespace tour_test
