// Programs on the console, end to end: what a CALL runs is seen on the 16-colour
// screen and can be answered; the hold after it; start-up messages; Ctrl+C; nothing
// of a program is left behind; the interpreter's messages and redirections.
#include <signal.h>

#include <fstream>
#include <sstream>

#include "shell_fixture.h"
#include "support/console_font.h"
#include "support/process.h"

namespace shell_test {
namespace {
class Console : public ShellTest {
protected:
    vok_test::ConsoleFont font;
    static constexpr const char* talk = "%Exe_Path\\TALK.EXE";

    void Entry(const std::string& actions) { Write("MAIN.MNU", "LABEL \"Main\"\nENTRY \"Run\"\n" + actions + "END\n"); }
    // The console's text row `row` of `im` shows `text` from the left, pixel for pixel,
    // in light grey on black.
    std::string Shows(const Image& im, int row, const std::string& text) {
        if (im.width != 640 || im.height != 350) return "not the console's screen";
        auto pixel = [&](int x, int y) { return im.at(x, y); };
        for (size_t col = 0; col < text.size(); ++col)
            if (std::string d = font.Differs(pixel, int(col), row, uint8_t(text[col]), 7, 0); !d.empty()) return d;
        return "";
    }
    // The hold's line: the last row in black on light grey.
    static bool Held(const Image& im) { return im.height == 350 && im.at(79 * 8 + 4, 24 * 14 + 1) == 7; }
};

TEST_F(Console, AProgramAsksAndTheTypedAnswerArrives) {
    ASSERT_TRUE(font.ok()) << CONSOLE_FONT;
    Entry(std::string("  CALL ") + talk + " ask %Exe_Path\\ANSWER.TXT\n");
    Result r = Run("snap start.png\nkey Enter\nsnap asked.png\ntype Ann Example\nkey Enter\nsnap after.png\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read(dir / "ANSWER.TXT"), "Ann Example\n");
    Image asked = Snap("asked.png");
    EXPECT_EQ(Shows(asked, 0, "What is your name? "), "");
    // The cursor waits after the question.
    EXPECT_EQ(asked.at(19 * 8 + 3, 11), 7);
    EXPECT_EQ(asked.at(19 * 8 + 3, 10), 0);
    EXPECT_EQ(Differences(Snap("start.png"), Snap("after.png")), 0u) << "the shell's screen is rebuilt";
    EXPECT_EQ(BeforeBanner(r.out), "What is your name? Ann Example\n") << "headless, the console is copied";
}

TEST_F(Console, TheConsoleHoldsAfterOutputAsTheSettingSays) {
    struct Case {
        const char* hold;  // VOKPC_HOLD, empty for the default (headless: never)
        const char* args;
        bool holds;
    } cases[] = {
        {"", "say hi", false},         {"output", "say hi", true},   {"output", "err hi", true},
        {"output", "quiet", false},    {"output", "say hi > nul", false}, {"always", "quiet", true},
        {"always", "quiet > nul", false}, {"never", "say hi", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hold) + " / " + c.args);
        Reset();
        if (*c.hold) settings["VOKPC_HOLD"] = c.hold;
        Entry(std::string("  CALL ") + talk + " " + c.args + "\n");
        fs::remove(scratch / "back.png");
        // A hold takes the first Alt+Q itself; the shell then shows its screen again.
        Result r = Run("key Enter\nsnap shown.png\nkey Alt+Q\nsnap back.png\nkey Alt+Q\n");
        EXPECT_EQ(r.status, 0) << r.err;
        Image shown = Snap("shown.png");
        EXPECT_EQ(Held(shown), c.holds);
        EXPECT_EQ(Snap("back.png").height, c.holds ? 480 : 0);
    }
}

// What a shell that cannot go on says stays on the console until a key, with a hold
// line that says the key closes it: before any picture, and after the picture when
// the shell ends in failure; a normal end's banner is not held.
TEST_F(Console, FailureMessagesAreHeldUntilAKeyCloses) {
    ASSERT_TRUE(font.ok()) << CONSOLE_FONT;
    auto pixel_of = [](const Image& im) { return [&im](int x, int y) { return im.at(x, y); }; };
    write_ini = false;
    settings["VOKPC_HOLD"] = "output";
    Result r = Run("snap message.png\nkey Space\n");
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string said = "ERROR: Can not open 'VOK.INI' in " + dir.string() + ".";
    EXPECT_EQ(r.out, said + "\n");
    Image im = Snap("message.png");
    EXPECT_EQ(Shows(im, 0, said), "");
    ASSERT_TRUE(Held(im));
    EXPECT_EQ(font.Row(pixel_of(im), 24, 0, 7), " Press a key to close.");

    // The main menu off the screen: said on the text screen after the picture, held.
    Reset();
    settings["VOKPC_HOLD"] = "output";
    Entry("  EXIT\n");
    ini["main_menu_pos"] = "main_menu_pos = 0, 0";
    r = Run("snap after.png\nkey Space\n");
    EXPECT_EQ(r.status, 1) << r.err;
    im = Snap("after.png");
    EXPECT_EQ(Shows(im, 0, "MAIN.MNU: ERROR: the main menu cannot be shown: main_menu_pos 0, 0"), "");
    ASSERT_TRUE(Held(im));
    EXPECT_EQ(font.Row(pixel_of(im), 24, 0, 7), " Press a key to close.");

    // The closing banner after a normal run is not held.
    Reset();
    settings["VOKPC_HOLD"] = "output";
    Entry("  EXIT\n");
    r = Run("key Alt+Q\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(EndsWithBanner(r.out));
}

TEST_F(Console, CtrlCEndsTheProgramAndTheShellGoesOn) {
    Entry(std::string("  CALL ") + talk + " wait\n");
    Result r = Run("key Enter\nkey Ctrl+C\nsnap after.png\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Snap("after.png").height, 480);
}

TEST_F(Console, NothingOfAProgramIsLeftWhenTheScriptRunsOutDuringIt) {
    Entry(std::string("  CALL ") + talk + " family %Exe_Path\\PIDS.TXT\n");
    Result r = Run("key Enter\n");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("has run out"), std::string::npos) << r.err;
    std::istringstream pids(Read(dir / "PIDS.TXT"));
    pid_t a = 0, b = 0;
    ASSERT_TRUE(pids >> a >> b);
    EXPECT_FALSE(vok_test::Running(a));
    EXPECT_FALSE(vok_test::Running(b)) << "the program's own child ends with it";
}

TEST_F(Console, InterpreterMessagesAndStandardErrorFromAMenu) {
    Entry(std::string("  CALL nosuchprog\n") +                           //
          "  CALL " + talk + " err oops 2> %Exe_Path\\ERR.TXT\n" +     //
          "  CALL " + talk + " err both > %Exe_Path\\OUT.TXT 2>&1\n" +  //
          "  CALL " + talk + " err merged 2>&1 > nul\n");
    Result r = Run("key Enter\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(BeforeBanner(r.out), "Can not run nosuchprog: no such program.\nmerged\n")
        << "2>&1 before > nul: standard error stays on the console";
    EXPECT_EQ(Read(dir / "ERR.TXT"), "oops\n");
    EXPECT_EQ(Read(dir / "OUT.TXT"), "both\n");
}
}  // namespace
}  // namespace shell_test
