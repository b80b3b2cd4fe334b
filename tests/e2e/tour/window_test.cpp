// The demo in a real SDL window on a virtual X server, driven by key presses sent
// from outside as a user's keyboard would send them, must look exactly as the same
// keys make it look headless.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "demo_run.h"
#include "xwd.h"

namespace tour_test {
namespace {
using Clock = std::chrono::steady_clock;

constexpr int kScale = 2;  // the window shows each board pixel as 2 x 2

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server picks a display number no other server holds and writes it on fd 3.
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        int read_end = fcntl(fds[0], F_DUPFD_CLOEXEC, 10), write_end = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
        close(fds[0]);
        close(fds[1]);
        Launch x;
        // Room for the window wholly on the screen wherever the server places it.
        x.argv = {"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1400x24", "-nolisten", "tcp", "-noreset"};
        x.err = demo_.scratch / "xvfb.log";
        x.fd3 = write_end;
        xvfb_ = Start(x);
        close(write_end);
        std::string number;
        pollfd p{read_end, POLLIN, 0};
        auto deadline = Clock::now() + std::chrono::seconds(30);
        while (xvfb_ > 0 && number.find('\n') == std::string::npos && Clock::now() < deadline) {
            if (poll(&p, 1, 200) <= 0) continue;
            char buf[32];
            ssize_t n = read(read_end, buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(read_end);
        if (number.find('\n') == std::string::npos)
            GTEST_SKIP() << "Xvfb cannot start: " << ReadText(demo_.scratch / "xvfb.log");
        display_ = ":" + number.substr(0, number.find('\n'));
    }
    void TearDown() override {
        if (vok_ > 0) Finish(vok_, 0);
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            Finish(xvfb_, 10);
        }
        if (HasFailure()) demo_.files.keep = true;
    }

    // An X client run on the server, to its end within the time given.
    Ran X(std::vector<std::string> argv, double seconds = 20) {
        Launch l;
        l.argv = std::move(argv);
        l.env = {{"DISPLAY", display_}};
        return RunProgram(l, seconds);
    }

    // Takes screenshots of the window until one matches the snapshot, each board pixel
    // as a kScale x kScale square of its palette colour. Empty when one did; else what
    // the last one showed.
    std::string WaitUntilShows(const std::string& window, const Image& want, double seconds) {
        std::string last = "no screenshot was taken";
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        const fs::path file = demo_.scratch / "window.xwd";
        do {
            Launch l;
            l.argv = {"xwd", "-silent", "-id", window};
            l.env = {{"DISPLAY", display_}};
            l.out = file;
            Shot shot;
            std::string error;
            if (Finish(Start(l), 20) != 0) {
                last = "xwd failed";
            } else if (!ReadXwd(ReadText(file), shot, error)) {
                last = "the screenshot cannot be read: " + error;
            } else if (shot.width != kScale * 640 || shot.height != kScale * 480) {
                last = "the window is " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
            } else {
                // A picture smaller than the window's 640 x 480 lies centred in it.
                const int top = (shot.height - kScale * want.height) / 2, left = (shot.width - kScale * want.width) / 2;
                size_t differ = 0;
                std::string first;
                for (int y = top; y < top + kScale * want.height; ++y)
                    for (int x = left; x < left + kScale * want.width; ++x) {
                        const uint8_t* got = shot.at(x, y);
                        const uint8_t* rgb = &want.palette[want.at((x - left) / kScale, (y - top) / kScale) * 3];
                        if (got[0] == rgb[0] && got[1] == rgb[1] && got[2] == rgb[2]) continue;
                        if (!differ++)
                            first = " (the first at " + std::to_string(x) + "," + std::to_string(y) + ")";
                    }
                if (!differ) return "";
                last = std::to_string(differ) + " pixels differ" + first;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } while (Clock::now() < deadline);
        return last;
    }

    // Starts the demo's shell in a window on the server; its X window's id.
    std::string StartInWindow(Launch& l) {
        l.argv = {(demo_.dir / "vok").string()};
        l.cwd = demo_.dir;
        l.env = {{"DISPLAY", display_},
                 {"VOKPC_DISPLAY", "window"},
                 {"VOKPC_SCALE", std::to_string(kScale)},
                 {"SDL_AUDIODRIVER", "dummy"},
                 {"VMODE_LOG", (demo_.scratch / "vmode.log").string()}};
        l.out = demo_.scratch / "vok.out";
        l.err = demo_.scratch / "vok.err";
        vok_ = Start(l);
        if (vok_ <= 0) return "";
        Ran found = X({"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(vok_)}, 60);
        std::string window = found.out.substr(0, found.out.find('\n'));
        if (!window.empty()) X({"xdotool", "windowfocus", "--sync", window});
        return window;
    }
    // A first entry in the demo's main menu that runs `command`.
    void FirstEntryRuns(const std::string& command) {
        fs::copy_file(TALK_PROGRAM, demo_.dir / "talk", fs::copy_options::overwrite_existing);
        std::string menu = ReadText(demo_.dir / "MAIN.MNU");
        size_t label = menu.find('\n', menu.find("LABEL")) + 1;
        menu.insert(label, "ENTRY \"Talk\", HELP\\ABOUT.HLP, HELP\\ABOUT1.HLP\n    CALL " + command + "\nEND\n");
        std::ofstream(demo_.dir / "MAIN.MNU") << menu;
    }
    static bool Running(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string all;
        if (!std::getline(stat, all)) return false;
        size_t close = all.rfind(')');
        return close != std::string::npos && close + 2 < all.size() && all[close + 2] != 'Z';
    }

    DemoCopy demo_;
    pid_t xvfb_ = -1, vok_ = -1;
    std::string display_;
};

TEST_F(WindowTest, KeysFromOutsideOpenASubmenuShowTheStatusAndQuit) {
    // The same keys headless give the pictures the window must show.
    fs::path script = demo_.scratch / "same-keys.scr";
    std::ofstream(script) << "snap start.png\nkey Right\nkey F2\nsnap submenu-status.png\nkey Alt+Q\n";
    ShellRun headless = RunHeadless(demo_, script, demo_.scratch / "headless-vmode.log");
    ASSERT_EQ(headless.status, 0) << headless.err;
    Image start = ReadPng(demo_.scratch / "start.png"), after = ReadPng(demo_.scratch / "submenu-status.png");
    ASSERT_TRUE(start.ok() && after.ok());

    // The X pointer stays off the window, so that the shell's own pointer stays where
    // it starts, as in the headless run.
    ASSERT_EQ(X({"xdotool", "mousemove", "0", "0"}).status, 0);
    Launch l;
    l.argv = {(demo_.dir / "vok").string()};
    l.cwd = demo_.dir;
    l.env = {{"DISPLAY", display_},
             {"VOKPC_DISPLAY", "window"},
             {"VOKPC_SCALE", std::to_string(kScale)},
             {"SDL_AUDIODRIVER", "dummy"},
             {"VMODE_LOG", (demo_.scratch / "vmode.log").string()}};
    l.out = demo_.scratch / "vok.out";
    l.err = demo_.scratch / "vok.err";
    vok_ = Start(l);
    ASSERT_GT(vok_, 0);

    Ran found = X({"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(vok_)}, 60);
    std::string window = found.out.substr(0, found.out.find('\n'));
    ASSERT_FALSE(window.empty()) << "no window of the shell appeared; " << ReadText(l.err);
    EXPECT_EQ(WaitUntilShows(window, start, 60), "") << "the window after start-up";

    ASSERT_EQ(X({"xdotool", "windowfocus", "--sync", window}).status, 0);
    ASSERT_EQ(X({"xdotool", "key", "--delay", "50", "Right", "F2"}).status, 0);
    EXPECT_EQ(WaitUntilShows(window, after, 60), "") << "the window after Right and F2";

    ASSERT_EQ(X({"xdotool", "key", "alt+q"}).status, 0);
    int status = Finish(vok_, 60);
    vok_ = -1;
    EXPECT_EQ(status, 0) << ReadText(l.err);
    std::vector<std::string> asked = ReadLines(demo_.scratch / "vmode.log");
    EXPECT_EQ(asked, ReadLines(demo_.scratch / "headless-vmode.log")) << "what the mode utility was asked";
}

TEST_F(WindowTest, TypingInTheWindowAnswersAProgramAndTheConsoleHolds) {
    FirstEntryRuns("%Exe_Path\\TALK.EXE ask %Exe_Path\\ANSWER.TXT");
    fs::path script = demo_.scratch / "same-keys.scr";
    std::ofstream(script) << "key Enter\nsnap asked.png\ntype Ann\nkey Enter\nsnap held.png\nkey Space\nkey Alt+Q\n";
    ShellRun headless = RunHeadless(demo_, script, demo_.scratch / "headless-vmode.log");
    ASSERT_EQ(headless.status, 0) << headless.err;
    Image asked = ReadPng(demo_.scratch / "asked.png"), held = ReadPng(demo_.scratch / "held.png");
    ASSERT_EQ(asked.height, 350);
    ASSERT_EQ(held.height, 350);
    fs::remove(demo_.dir / "ANSWER.TXT");

    Launch l;
    std::string window = StartInWindow(l);
    ASSERT_FALSE(window.empty()) << "no window of the shell appeared; " << ReadText(l.err);
    ASSERT_EQ(X({"xdotool", "key", "Return"}).status, 0);
    EXPECT_EQ(WaitUntilShows(window, asked, 60), "") << "the program's question";
    ASSERT_EQ(X({"xdotool", "type", "--delay", "50", "Ann"}).status, 0);
    ASSERT_EQ(X({"xdotool", "key", "Return"}).status, 0);
    EXPECT_EQ(WaitUntilShows(window, held, 60), "") << "the answer, and the console held";
    EXPECT_EQ(ReadText(demo_.dir / "ANSWER.TXT"), "Ann\n");
    // The key that ends the hold goes no further: Alt+Q then reaches the shell.
    ASSERT_EQ(X({"xdotool", "key", "alt+q"}).status, 0);
    ASSERT_EQ(X({"xdotool", "key", "alt+q"}).status, 0);
    int status = Finish(vok_, 60);
    vok_ = -1;
    EXPECT_EQ(status, 0) << ReadText(l.err);
    EXPECT_EQ(ReadText(l.out).find("What is your name?"), std::string::npos) << "in the window nothing is copied";
}

TEST_F(WindowTest, ClosingTheWindowDuringAProgramEndsItAndTheShell) {
    FirstEntryRuns("%Exe_Path\\TALK.EXE family %Exe_Path\\PIDS.TXT");
    Launch l;
    std::string window = StartInWindow(l);
    ASSERT_FALSE(window.empty()) << "no window of the shell appeared; " << ReadText(l.err);
    ASSERT_EQ(X({"xdotool", "key", "Return"}).status, 0);
    pid_t a = 0, b = 0;
    for (auto deadline = Clock::now() + std::chrono::seconds(60); Clock::now() < deadline && !b;) {
        std::istringstream(ReadText(demo_.dir / "PIDS.TXT")) >> a >> b;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(a && b) << "the program did not start";
    ASSERT_EQ(X({XCLOSE_PROGRAM, window}).status, 0);
    int status = Finish(vok_, 60);
    vok_ = -1;
    EXPECT_EQ(status, 0) << ReadText(l.err);
    EXPECT_FALSE(Running(a));
    EXPECT_FALSE(Running(b));
}

TEST_F(WindowTest, AStartUpMessageStaysInTheWindowUntilAKey) {
    fs::remove(demo_.dir / "VOK.INI");
    fs::path script = demo_.scratch / "message.scr";
    std::ofstream(script) << "snap message.png\nkey Space\n";
    ShellRun headless = RunHeadless(demo_, script, demo_.scratch / "headless-vmode.log");
    ASSERT_EQ(headless.status, 0) << headless.err;
    Image message = ReadPng(demo_.scratch / "message.png");
    ASSERT_EQ(message.height, 350);

    Launch l;
    std::string window = StartInWindow(l);
    ASSERT_FALSE(window.empty()) << "no window of the shell appeared; " << ReadText(l.err);
    EXPECT_EQ(WaitUntilShows(window, message, 60), "");
    EXPECT_GT(vok_, 0);
    ASSERT_EQ(X({"xdotool", "key", "space"}).status, 0);
    int status = Finish(vok_, 60);
    vok_ = -1;
    EXPECT_EQ(status, 0) << ReadText(l.err);
    EXPECT_EQ(ReadText(l.out), "ERROR: Can not open 'VOK.INI'.\n");
}

}  // namespace
}  // namespace tour_test
