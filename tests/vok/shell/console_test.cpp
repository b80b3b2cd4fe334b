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

TEST_F(Console, ShiftPgUpPagesBackThroughWhatScrolledOffAndTheHoldStays) {
    ASSERT_TRUE(font.ok()) << CONSOLE_FONT;
    settings["VOKPC_HOLD"] = "output";
    Entry(std::string("  CALL ") + talk + " lines 60 %Exe_Path\\ANSWER.TXT\n");
    Result r = Run(
        "key Enter\nsnap bottom.png\n"
        "key Shift+PgUp\nsnap back.png\n"
        "key Shift+PgUp\nkey Shift+PgUp\nkey Shift+PgUp\nsnap top.png\n"
        "key Shift+PgDn\nsnap down.png\n"
        "type x\nsnap typed.png\nkey Enter\n"
        "key Shift+PgUp\nsnap held-back.png\nkey Shift+PgDn\nsnap held.png\n"
        "key Space\nsnap shell.png\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read(dir / "ANSWER.TXT"), "x\n");
    // Lines 1 to 36 scrolled off; the view goes back half a screen a key, no further
    // than the oldest line.
    struct Shot {
        const char* file;
        int row;
        const char* text;
    } shots[] = {
        {"bottom.png", 0, "line 37"}, {"bottom.png", 23, "line 60"}, {"back.png", 0, "line 25"},
        {"back.png", 12, "line 37"},  {"top.png", 0, "line 1"},      {"down.png", 0, "line 13"},
        {"typed.png", 0, "line 37"},  {"typed.png", 24, "x"},
        // Held: "x" and its line end scrolled line 37 off as well.
        {"held-back.png", 0, "line 26"}, {"held-back.png", 24, "line 50"}, {"held.png", 0, "line 38"},
    };
    for (const Shot& s : shots) EXPECT_EQ(Shows(Snap(s.file), s.row, s.text), "") << s.file << " row " << s.row;
    EXPECT_EQ(font.Differs([im = Snap("top.png")](int x, int y) { return im.at(x, y); }, 0, 4, 'l', 4, 0), "")
        << "line 5 keeps its red";
    EXPECT_FALSE(Held(Snap("held-back.png")));
    EXPECT_TRUE(Held(Snap("held.png"))) << "paging did not end the hold";
    EXPECT_EQ(Snap("shell.png").height, 480) << "the key after it did";
}

TEST_F(Console, APasteArrivesAsTypedOrBracketedAsTheProgramAsked) {
    struct Case {
        const char* args;
        const char* paste;
        const char* answer;
    } cases[] = {
        {"ask", "Ann Example", "Ann Example\n"},
        {"bracketed", "one \x1b[201~two", "\x1b[200~one two\x1b[201~\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Reset();
        Entry(std::string("  CALL ") + talk + " " + c.args + " %Exe_Path\\ANSWER.TXT\n");
        Result r = Run(std::string("key Enter\npaste ") + c.paste + "\nkey Enter\nkey Esc\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Read(dir / "ANSWER.TXT"), c.answer);
    }
}

TEST_F(Console, ALineWaitsNoLongerThanASecondForBusyOutputToSettle) {
    struct Case {
        const char* args;
        const char* script;
        const char* answer;  // null: the program writes none
    } cases[] = {
        // Without end output, as yes writes it: Ctrl+C must still reach it.
        {"flood", "key Enter\nkey Ctrl+C\nsnap after.png\nkey Esc\n", nullptr},
        // A line every 10 ms while it waits to read one.
        {"chatter %Exe_Path\\ANSWER.TXT", "key Enter\ntype hi\nkey Enter\nsnap after.png\nkey Esc\n", "hi\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Reset();
        watchdog_seconds = 60;
        Entry(std::string("  CALL ") + talk + " " + c.args + "\n");
        Result r = Run(c.script);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Snap("after.png").height, 480) << "the program ended, the shell is back";
        if (c.answer) {
            EXPECT_EQ(Read(dir / "ANSWER.TXT"), c.answer);
        }
    }
}

TEST_F(Console, ASnapSeesWhatTheProgramWroteJustBeforeItReads) {
    ASSERT_TRUE(font.ok()) << CONSOLE_FONT;
    // Each prompt comes after a pause, at any moment of the PC's look at whether the
    // program reads: often enough to catch output that came during that look. Also
    // after a flood of output, which the console reads on a thread of its own.
    const int rounds = 40;
    for (const char* flood : {"", " 40000"}) {
        SCOPED_TRACE(*flood ? "after a flood" : "no flood");
        Reset();
        Entry(std::string("  CALL ") + talk + " prompts " + std::to_string(rounds) + flood + "\n");
        std::string script = "key Enter\n";
        for (int i = 1; i <= rounds; ++i) script += "snap p" + std::to_string(i) + ".png\ntype a\nkey Enter\n";
        Result r = Run(script + "key Esc\n");
        EXPECT_EQ(r.status, 0) << r.err;
        int missed = 0;
        for (int i = 1; i <= rounds; ++i) {
            std::string d = Shows(Snap("p" + std::to_string(i) + ".png"), 0, "prompt " + std::to_string(i));
            if (!d.empty()) ADD_FAILURE() << "snap " << i << " missed its prompt (" << ++missed << " so far): " << d;
        }
    }
}

TEST_F(Console, AFloodOfLinesEndsOnScreenWholeAndInOrder) {
    ASSERT_TRUE(font.ok()) << CONSOLE_FONT;
    // 20,000 lines (about 220 KB) come faster than the screen could show them: the
    // console reads them on a thread of its own and skips what scrolls away unseen,
    // whether the program then reads a line or ends at once (its last output then
    // still with the thread).
    std::string lines;
    for (int i = 1; i <= 20000; ++i) lines += i == 5 ? "\x1b[31mline 5\x1b[0m\n" : "line " + std::to_string(i) + "\n";
    struct Case {
        const char* args;
        const char* script;
        const char* typed;  // what the program reads, null: it ends after its lines
    } cases[] = {
        {" %Exe_Path\\ANSWER.TXT", "key Enter\nsnap bottom.png\nkey Shift+PgUp\nsnap back.png\ntype x\nkey Enter\nkey Space\nkey Esc\n", "x\n"},
        {"", "key Enter\nsnap bottom.png\nkey Shift+PgUp\nsnap back.png\nkey Space\nkey Esc\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? "then reads" : "then ends");
        Reset();
        settings["VOKPC_HOLD"] = "output";
        Entry(std::string("  CALL ") + talk + " lines 20000" + c.args + "\n");
        Result r = Run(c.script);
        EXPECT_EQ(r.status, 0) << r.err;
        if (c.typed) EXPECT_EQ(Read(dir / "ANSWER.TXT"), c.typed);
        struct Shot {
            const char* file;
            int row;
            const char* text;
        } shots[] = {
            {"bottom.png", 0, "line 19977"}, {"bottom.png", 23, "line 20000"}, {"back.png", 0, "line 19965"},
            {"back.png", 12, "line 19977"},
        };
        for (const Shot& s : shots) EXPECT_EQ(Shows(Snap(s.file), s.row, s.text), "") << s.file << " row " << s.row;
        // Headless, every line is copied out as written.
        std::string copied = BeforeBanner(r.out);
        EXPECT_TRUE(copied == lines + (c.typed ? c.typed : "")) << "the copy differs, " << copied.size() << " bytes";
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
