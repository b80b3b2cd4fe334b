// The demo in a real SDL window on a virtual X server, driven from outside as a
// user's keyboard and mouse would drive it, must look exactly as the same happenings
// make it look headless; and the window must sit on the screen as a user expects.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "demo_run.h"
#include "xwd.h"

namespace tour_test {
namespace {
using Clock = std::chrono::steady_clock;

constexpr int kScale = 2;  // the window shows each board pixel as 2 x 2

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rect& r) {
    return o << r.w << "x" << r.h << "+" << r.x << "+" << r.y;
}

// Where a picture lies in the window: its top-left corner and its scale.
struct Placed {
    int x = 0, y = 0, scale = kScale;
};

class WindowTest : public ::testing::Test {
protected:
    // A virtual X server with one screen of `size` ("1280x1024"), and with the window
    // manager when asked: only a managed window gets full screen.
    void StartX(const std::string& size, bool window_manager = false) {
        screen_ = size;
        // The server picks a display number no other server holds and writes it on fd 3.
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        int read_end = fcntl(fds[0], F_DUPFD_CLOEXEC, 10), write_end = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
        close(fds[0]);
        close(fds[1]);
        Launch x;
        // Without key repeat: on a loaded machine a key's release can come late enough
        // for the server to type the key again.
        x.argv = {"Xvfb", "-displayfd", "3", "-screen", "0", size + "x24", "-nolisten", "tcp", "-noreset", "-r"};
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
        // The server that answered must be X.Org's, not a stand-in.
        ASSERT_NE(X({"xdpyinfo"}).out.find("The X.Org Foundation"), std::string::npos) << "not X.Org's Xvfb";
        ASSERT_NE(X({"xdotool", "version"}).out.find("xdotool version"), std::string::npos) << "not xdotool";
        ASSERT_NE(X({"xwininfo", "-version"}).out.find("xwininfo"), std::string::npos) << "not xwininfo";
        ASSERT_NE(X({"xprop", "-version"}).out.find("xprop"), std::string::npos) << "not xprop";
        if (!window_manager) return;
        Ran version = RunProgram(Launch{{"openbox", "--version"}}, 20);
        ASSERT_EQ(version.out.rfind("Openbox ", 0), 0u) << "not Openbox: " << version.out;
        Launch wm;
        wm.argv = {"openbox", "--sm-disable"};
        wm.env = {{"DISPLAY", display_}};
        wm.err = demo_.scratch / "openbox.log";
        wm_ = Start(wm);
        ASSERT_GT(wm_, 0);
        // The manager has taken the screen once it names itself on the root window.
        auto until = Clock::now() + std::chrono::seconds(30);
        while (X({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") == std::string::npos) {
            ASSERT_LT(Clock::now(), until) << "openbox did not start: " << ReadText(wm.err);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // A window mapped while it is still starting is dropped: it is ready once it has
        // framed one.
        ASSERT_EQ(X({XSHOW_PROGRAM, "--managed"}, 90).status, 0) << "openbox frames no window";
    }
    void TearDown() override {
        if (vok_ > 0) Finish(vok_, 0);
        for (pid_t* p : {&wm_, &xvfb_})
            if (*p > 0) {
                kill(*p, SIGTERM);
                Finish(*p, 10);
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
    void Xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        Ran r = X(args);
        ASSERT_EQ(r.status, 0) << r.err;
    }

    // The shell in a window, at the test's scale unless `env` says otherwise; its X
    // window once it is visible.
    std::string StartShell(std::map<std::string, std::string> env = {}) {
        Launch l;
        l.argv = {(demo_.dir / "vok").string()};
        l.cwd = demo_.dir;
        l.env = {{"DISPLAY", display_},
                 {"VOKPC_DISPLAY", "window"},
                 {"VOKPC_SCALE", std::to_string(kScale)},
                 {"SDL_AUDIODRIVER", "dummy"},
                 {"VMODE_LOG", (demo_.scratch / "vmode.log").string()}};
        for (auto& [k, v] : env) l.env[k] = v;
        l.out = demo_.scratch / "vok.out";
        err_ = l.err = demo_.scratch / "vok.err";
        vok_ = Start(l);
        if (vok_ <= 0) return "";
        Ran found = X({"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(vok_)}, 60);
        return found.out.substr(0, found.out.find('\n'));
    }
    // Alt+Q, and the shell's exit status.
    int Quit(const std::string& window) {
        X({"xdotool", "windowfocus", "--sync", window});
        X({"xdotool", "key", "alt+q"});
        int status = Finish(vok_, 60);
        vok_ = -1;
        return status;
    }

    // The window's inside on the screen.
    Rect Geometry(const std::string& window) {
        std::istringstream out(X({"xwininfo", "-id", window}).out);
        Rect r;
        for (std::string line; std::getline(out, line);) {
            auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            int v = std::atoi(line.c_str() + colon + 1);
            std::string k = line.substr(0, colon);
            if (k.find("Absolute upper-left X") != std::string::npos) r.x = v;
            if (k.find("Absolute upper-left Y") != std::string::npos) r.y = v;
            if (k == "  Width") r.w = v;
            if (k == "  Height") r.h = v;
        }
        return r;
    }
    // The window with the frame the window manager put round it.
    Rect Frame(const std::string& window) {
        Rect r = Geometry(window);
        std::string out = X({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}).out;
        int left = 0, right = 0, top = 0, bottom = 0;
        if (auto eq = out.find('='); eq != std::string::npos)
            std::sscanf(out.c_str() + eq + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
        return Rect{r.x - left, r.y - top, r.w + left + right, r.h + top + bottom};
    }
    Rect Screen() const {
        Rect s;
        std::sscanf(screen_.c_str(), "%dx%d", &s.w, &s.h);
        return s;
    }
    // Waits until the window has the geometry `want`; the last one seen.
    Rect WaitForGeometry(const std::string& window, Rect want, double seconds = 20) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        Rect got;
        while ((got = Geometry(window)) != want && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return got;
    }

    // Runs the demo headless with these script lines, and reads the snapshots they
    // name.
    std::vector<Image> Headless(const std::string& lines, const std::vector<std::string>& snaps) {
        fs::path script = demo_.scratch / "same.scr";
        std::ofstream(script) << lines;
        ShellRun run = RunHeadless(demo_, script, demo_.scratch / "headless-vmode.log");
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<Image> out;
        for (const std::string& s : snaps) {
            out.push_back(ReadPng(demo_.scratch / s));
            EXPECT_TRUE(out.back().ok()) << s;
        }
        return out;
    }

    // Takes screenshots of the window until one shows the snapshot where `at` places
    // it, each board pixel a square of its palette colour, black around it. Empty when
    // one did; else what the last one showed. Unless told otherwise the window is
    // 640 x 480 at the test's scale with the picture centred in it.
    // With `fill`, the picture is scaled to fill that rectangle at no whole scale: each
    // window pixel is then its board pixel's colour, or lies between it and the next
    // board pixel's across and down.
    std::string WaitUntilShows(const std::string& window, const Image& want, double seconds,
                               std::optional<Placed> placed = {}, Rect size = {}, Rect fill = {}) {
        if (!size.w) size = Rect{0, 0, kScale * 640, kScale * 480};
        Placed at = placed ? *placed
                           : Placed{(size.w - kScale * want.width) / 2, (size.h - kScale * want.height) / 2, kScale};
        std::string last = "no screenshot was taken";
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        const fs::path file = demo_.scratch / "window.xwd";
        const uint8_t black[3] = {0, 0, 0};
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
            } else if (shot.width != size.w || shot.height != size.h) {
                last = "the window is " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
            } else {
                size_t differ = 0;
                std::string first;
                for (int y = 0; y < shot.height; ++y)
                    for (int x = 0; x < shot.width; ++x) {
                        const uint8_t* got = shot.at(x, y);
                        if (fill.w) {
                            bool inside = x >= fill.x && y >= fill.y && x < fill.x + fill.w && y < fill.y + fill.h;
                            bool between = !inside && got[0] == 0 && got[1] == 0 && got[2] == 0;
                            if (inside) {
                                // The board pixel under the window pixel's left or top
                                // edge, or the one after it, mixed with the next.
                                int bx = (x - fill.x) * want.width / fill.w, by = (y - fill.y) * want.height / fill.h;
                                between = true;
                                for (int c = 0; c < 3; ++c) {
                                    int lo = 255, hi = 0;
                                    for (int py = by; py <= std::min(by + 2, want.height - 1); ++py)
                                        for (int px = bx; px <= std::min(bx + 2, want.width - 1); ++px) {
                                            int v = want.palette[want.at(px, py) * 3 + c];
                                            lo = std::min(lo, v);
                                            hi = std::max(hi, v);
                                        }
                                    between = between && got[c] >= lo && got[c] <= hi;
                                }
                            }
                            if (between) continue;
                        } else {
                            int bx = (x - at.x) / at.scale, by = (y - at.y) / at.scale;
                            bool inside = x >= at.x && y >= at.y && bx < want.width && by < want.height;
                            const uint8_t* rgb = inside ? &want.palette[want.at(bx, by) * 3] : black;
                            if (got[0] == rgb[0] && got[1] == rgb[1] && got[2] == rgb[2]) continue;
                        }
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
    void FirstEntryRuns(const std::string& command) { FirstEntryHas("    CALL " + command + "\n"); }
    // A first entry of the main menu with these action lines, help and F1 help.
    void FirstEntryHas(const std::string& actions) {
        fs::copy_file(TALK_PROGRAM, demo_.dir / "talk", fs::copy_options::overwrite_existing);
        std::string menu = ReadText(demo_.dir / "MAIN.MNU");
        size_t label = menu.find('\n', menu.find("LABEL")) + 1;
        menu.insert(label, "ENTRY \"Talk\", HELP\\ABOUT.HLP, HELP\\ABOUT1.HLP\n" + actions + "END\n");
        std::ofstream(demo_.dir / "MAIN.MNU") << menu;
    }

    // Waits until `ok` holds, looking every 100 ms; whether it did in time.
    template <class F>
    static bool WaitFor(F ok, double seconds = 30) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!ok()) {
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }
    // Whether the window is mapped and shown (an iconified one is not).
    bool Viewable(const std::string& window) {
        return X({"xwininfo", "-id", window}).out.find("Map State: IsViewable") != std::string::npos;
    }
    // The screen as it is shown, every window on it.
    Shot ScreenShot() {
        const fs::path file = demo_.scratch / "root.xwd";
        Launch l;
        l.argv = {"xwd", "-silent", "-root"};
        l.env = {{"DISPLAY", display_}};
        l.out = file;
        Shot shot;
        std::string error;
        if (Finish(Start(l), 20) != 0 || !ReadXwd(ReadText(file), shot, error)) return Shot{};
        return shot;
    }

    // The pictures of a full-screen shell whose pointer the host pointer has moved to
    // the picture's (600, 434), away from the menus: the main menu, then after Down;
    // and the main menu before the pointer moved.
    std::vector<Image> FullScreenPictures() {
        return Headless("snap plain.png\nmoveto 600 434\nsnap start.png\nkey Down\nsnap down.png\nkey Alt+Q\n",
                        {"start.png", "down.png", "plain.png"});
    }
    // The shell started in full screen, its main menu shown, and the host pointer moved
    // over the place the pictures have it; its window, or empty.
    std::string StartFullScreen(std::map<std::string, std::string> env, const std::vector<Image>& want) {
        Xdo({"mousemove", "0", "0"});
        std::string window = StartShell(env);
        const Rect screen = Screen();
        const Placed full{0, 32, 2};
        if (window.empty() || WaitForGeometry(window, screen) != screen ||
            WaitUntilShows(window, want[2], 60, full, screen) != "")
            return "";
        Xdo({"mousemove", "1198", "898"});
        Xdo({"mousemove", "1200", "900"});
        if (WaitUntilShows(window, want[0], 60, full, screen) != "") return "";
        return window;
    }

    // Waits until every pixel of the window `theirs` (a program's own, filled with pure
    // red) is seen on the screen; empty when it was, else the last pixel that was not.
    std::string SeenInRed(const std::string& theirs) {
        const Rect screen = Screen(), g = Geometry(theirs);
        std::string seen = "no screenshot";
        bool red = WaitFor([&] {
            Shot shot = ScreenShot();
            if (shot.width != screen.w || shot.height != screen.h) return false;
            for (int y = std::max(g.y, 0); y < std::min(g.y + g.h, screen.h); ++y)
                for (int x = std::max(g.x, 0); x < std::min(g.x + g.w, screen.w); ++x) {
                    const uint8_t* p = shot.at(x, y);
                    if (p[0] != 255 || p[1] != 0 || p[2] != 0) {
                        seen = "at " + std::to_string(x) + "," + std::to_string(y) + " of " + theirs + ": " +
                               std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
                        return false;
                    }
                }
            return true;
        });
        return red ? "" : seen;
    }
    // The program of the first entry, started with Enter: its process and its window.
    std::pair<pid_t, std::string> StartTheirs(const fs::path& pid_file) {
        Xdo({"key", "Return"});
        pid_t shown = 0;
        if (!WaitFor([&] { return (shown = std::atoi(ReadText(pid_file).c_str())) > 0; }, 60)) return {0, ""};
        Ran found = X({"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(shown)}, 60);
        return {shown, found.out.substr(0, found.out.find('\n'))};
    }

    DemoCopy demo_;
    pid_t xvfb_ = -1, wm_ = -1, vok_ = -1;
    std::string display_, screen_;
    fs::path err_;
};

TEST_F(WindowTest, KeysFromOutsideOpenASubmenuShowTheStatusAndQuit) {
    StartX("1600x1400");
    if (IsSkipped() || HasFatalFailure()) return;
    // The same keys headless give the pictures the window must show.
    std::vector<Image> want =
        Headless("snap start.png\nkey Right\nkey F2\nsnap submenu-status.png\nkey Alt+Q\n", {"start.png", "submenu-status.png"});
    ASSERT_FALSE(HasFailure());

    // The X pointer stays off the window, so that the shell's own pointer stays where
    // it starts, as in the headless run.
    Xdo({"mousemove", "0", "0"});
    std::string window = StartShell();
    ASSERT_FALSE(window.empty()) << "no window of the shell appeared; " << ReadText(err_);
    EXPECT_EQ(WaitUntilShows(window, want[0], 60), "") << "the window after start-up";

    Xdo({"windowfocus", "--sync", window});
    Xdo({"key", "--delay", "50", "Right", "F2"});
    EXPECT_EQ(WaitUntilShows(window, want[1], 60), "") << "the window after Right and F2";

    EXPECT_EQ(Quit(window), 0) << ReadText(err_);
    std::vector<std::string> asked = ReadLines(demo_.scratch / "vmode.log");
    EXPECT_EQ(asked, ReadLines(demo_.scratch / "headless-vmode.log")) << "what the mode utility was asked";
}

// The centre of the main menu's second entry, in screen pixels.
std::pair<int, int> SecondEntry(const DemoCopy& demo) {
    Config ini = demo.ini();
    Font font = demo.font();
    Menu m = ReadMenu(demo.File(ini.texts.at("main_menu_file")));
    return {(ini.X("main_menu_pos") * 2 + m.width) * font.width / 2,
            (ini.Y("main_menu_pos") + m.Row(1)) * font.height + font.height / 2};
}

TEST_F(WindowTest, ARealClickSelectsAsAHeadlessClickDoes) {
    StartX("1280x1024");
    if (IsSkipped() || HasFatalFailure()) return;
    auto [ex, ey] = SecondEntry(demo_);
    std::vector<Image> start = Headless("snap start.png\nkey Alt+Q\n", {"start.png"});
    std::vector<Image> clicked = Headless("click " + std::to_string(ex) + " " + std::to_string(ey) +
                                              "\nsnap clicked.png\nkey Alt+Q\n",
                                          {"clicked.png"});
    ASSERT_FALSE(HasFailure());
    // The host pointer rests outside the window before it opens, or inside it (the
    // window comes centred on the screen, over its middle).
    for (bool inside : {false, true, false, true}) {
        SCOPED_TRACE(inside ? "the pointer resting inside the window" : "the pointer resting outside");
        int px = inside ? 700 : 0, py = inside ? 500 : 0;
        Xdo({"mousemove", std::to_string(px), std::to_string(py)});
        std::string window = StartShell();
        ASSERT_FALSE(window.empty()) << ReadText(err_);
        Rect g = Geometry(window);
        ASSERT_EQ(px >= g.x && px < g.x + g.w && py >= g.y && py < g.y + g.h, inside) << g;
        // Once the shell shows its menu, with its pointer where it starts until the
        // host pointer moves, the pointer goes to the entry and clicks.
        ASSERT_EQ(WaitUntilShows(window, start[0], 60), "") << "before the click";
        Xdo({"mousemove", std::to_string(g.x + kScale * ex + 1), std::to_string(g.y + kScale * ey + 1)});
        Xdo({"click", "1"});
        EXPECT_EQ(WaitUntilShows(window, clicked[0], 60), "") << "after the click";
        EXPECT_EQ(Quit(window), 0) << ReadText(err_);
    }
}

TEST_F(WindowTest, WheelNotchesMoveTheSelection) {
    StartX("1280x1024");
    if (IsSkipped() || HasFatalFailure()) return;
    // The pointer rests over the window, away from the menus, where the wheel turns;
    // it moves a little first, so that the shell's pointer is under it.
    Xdo({"mousemove", "1200", "900"});
    std::string window = StartShell();
    ASSERT_FALSE(window.empty()) << ReadText(err_);
    Rect g = Geometry(window);
    ASSERT_TRUE(1200 < g.x + g.w && 900 < g.y + g.h) << g;
    std::string at = std::to_string((1190 - g.x) / kScale) + " " + std::to_string((890 - g.y) / kScale);
    std::vector<Image> want = Headless("snap start.png\nmoveto " + at + "\nsnap ready.png\nkey Down\nsnap down.png\nkey Alt+Q\n",
                                       {"start.png", "ready.png", "down.png"});
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(WaitUntilShows(window, want[0], 60), "");
    Xdo({"mousemove", "1190", "890"});
    ASSERT_EQ(WaitUntilShows(window, want[1], 60), "") << "the first motion";
    Xdo({"click", "5"});  // one notch towards the user
    EXPECT_EQ(WaitUntilShows(window, want[2], 60), "") << "a notch down is the Down key";
    Xdo({"click", "4"});
    EXPECT_EQ(WaitUntilShows(window, want[1], 60), "") << "a notch up is the Up key";
    EXPECT_EQ(Quit(window), 0) << ReadText(err_);
}

TEST_F(WindowTest, TypedLettersArriveInTheirPcCodes) {
    StartX("1280x1024");
    if (IsSkipped() || HasFatalFailure()) return;
    Xdo({"mousemove", "0", "0"});
    // The event library's record shows every key the shell's dialog was given.
    fs::path record = demo_.scratch / "events.rec";
    std::string window = StartShell({{"VOKPC_RECORD", record.string()}});
    ASSERT_FALSE(window.empty()) << ReadText(err_);
    std::vector<Image> want = Headless("snap ready.png\nkey Alt+Q\n", {"ready.png"});
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(WaitUntilShows(window, want[0], 60), "");

    // Programs, Say hello: letters typed into its dialog.
    Xdo({"windowfocus", "--sync", window});
    Xdo({"key", "--delay", "100", "Right", "Down", "Return", "Home"});
    Xdo({"type", "--delay", "100", "\u00e9\u00fc"});
    Xdo({"key", "--delay", "100", "Escape", "Escape"});
    EXPECT_EQ(Quit(window), 0) << ReadText(err_);
    std::string rec = ReadText(record);
    std::vector<int> keys;
    for (size_t i = 0; i + 8 <= rec.size(); i += 8)
        if (int key = static_cast<uint8_t>(rec[i + 6]) | static_cast<uint8_t>(rec[i + 7]) << 8) keys.push_back(key);
    auto e_acute = std::find(keys.begin(), keys.end(), 0x82);
    EXPECT_TRUE(e_acute != keys.end() && e_acute + 1 != keys.end() && e_acute[1] == 0x81)
        << "e acute and u umlaut as their code page 437 codes, 0x82 and 0x81";
}

TEST_F(WindowTest, LiesOnTheScreenKeepsItsSizeResizesWithTheAspectAndGoesFullScreen) {
    StartX("1280x1024", true);
    if (IsSkipped() || HasFatalFailure()) return;
    // Programs, System info: a CALL, which takes the board out of the shell's mode and
    // back, then shows what the programs wrote.
    std::vector<Image> want = Headless(
        "snap start.png\nkey Right\nkey Down\nkey Down\nkey Down\nkey Enter\nsnap called.png\nkey Esc\nkey Alt+Q\n",
        {"start.png", "called.png"});
    ASSERT_FALSE(HasFailure());
    Xdo({"mousemove", "0", "0"});
    std::string window = StartShell({{"VOKPC_SCALING", "integer"}});
    ASSERT_FALSE(window.empty()) << ReadText(err_);
    ASSERT_EQ(WaitUntilShows(window, want[0], 60), "");

    const Rect screen = Screen();
    Rect g = Geometry(window), f = Frame(window);
    EXPECT_EQ(Rect(0, 0, g.w, g.h), Rect(0, 0, 1280, 960)) << "640x480 at scale 2";
    // The picture and the frame's title bar and foot lie on the screen; a side border
    // of a window as wide as the screen may not.
    EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.w <= screen.w && g.y + g.h <= screen.h) << g << " on " << screen;
    EXPECT_TRUE(f.y >= 0 && f.y + f.h <= screen.h) << "the frame " << f << " on " << screen;

    Xdo({"windowfocus", "--sync", window});
    Xdo({"key", "--delay", "100", "Right", "Down", "Down", "Down", "Return"});
    EXPECT_EQ(WaitUntilShows(window, want[1], 60), "") << "after the CALL";
    EXPECT_EQ(Geometry(window), g) << "the same size and place through the CALL";

    // A resize at whole scales: the largest that fits, centred with black bars.
    Xdo({"windowsize", window, "1000", "900"});
    EXPECT_EQ(WaitUntilShows(window, want[1], 60, Placed{180, 210, 1}, Rect{0, 0, 1000, 900}), "") << "1000x900";
    Xdo({"windowsize", window, "1200", "800"});
    EXPECT_EQ(WaitUntilShows(window, want[1], 60, Placed{280, 160, 1}, Rect{0, 0, 1200, 800}), "") << "1200x800";

    // Alt+Enter: full screen and back.
    Xdo({"windowfocus", "--sync", window});
    Xdo({"key", "alt+Return"});
    EXPECT_EQ(WaitForGeometry(window, screen), screen) << "full screen";
    Xdo({"key", "alt+Return"});
    Rect back = WaitForGeometry(window, Rect{0, 0, 1200, 800}, 5);
    EXPECT_EQ(Rect(0, 0, back.w, back.h), Rect(0, 0, 1200, 800)) << "a window again";
    Xdo({"key", "Escape"});
    EXPECT_EQ(Quit(window), 0) << ReadText(err_);
}

// By default a resized window is filled along one side, sharply: at a whole scale
// exactly, else each pixel of the picture a block with at most a pixel's blur at its
// edges.
TEST_F(WindowTest, TheWindowIsFilledAtAnySize) {
    StartX("1280x1024", true);
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<Image> want = Headless("snap start.png\nkey Alt+Q\n", {"start.png"});
    ASSERT_FALSE(HasFailure());
    Xdo({"mousemove", "0", "0"});
    std::string window = StartShell();
    ASSERT_FALSE(window.empty()) << ReadText(err_);
    ASSERT_EQ(WaitUntilShows(window, want[0], 60), "") << "at scale 2 exactly";
    struct Case {
        Rect size, fill;
    } cases[] = {
        {{0, 0, 1000, 900}, {0, 75, 1000, 750}},   // bars above and below
        {{0, 0, 1200, 800}, {66, 0, 1067, 800}},   // bars left and right
    };
    for (const Case& c : cases) {
        Xdo({"windowsize", window, std::to_string(c.size.w), std::to_string(c.size.h)});
        EXPECT_EQ(WaitUntilShows(window, want[0], 60, {}, c.size, c.fill), "") << c.size;
    }
    EXPECT_EQ(Quit(window), 0) << ReadText(err_);
}

// Scale 2 on a screen with the window manager's frame round the window: kept where the
// frame leaves room for it (the frame measured, not guessed), else said in one line
// and the window as large as fits, the picture filling it.
TEST_F(WindowTest, AScaleIsKeptWhereTheFrameLeavesRoomElseSaid) {
    std::vector<Image> want = Headless("snap start.png\nkey Alt+Q\n", {"start.png"});
    ASSERT_FALSE(HasFailure());
    for (const char* size : {"1280x1000", "1280x960"}) {
        SCOPED_TRACE(size);
        TearDown();
        vok_ = xvfb_ = wm_ = -1;
        StartX(size, true);
        if (IsSkipped() || HasFatalFailure()) return;
        Xdo({"mousemove", "0", "0"});
        std::string window = StartShell();
        ASSERT_FALSE(window.empty()) << ReadText(err_);
        // The frame's title bar and foot, once the window manager has framed it.
        Rect f, g;
        for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
            g = Geometry(window);
            f = Frame(window);
            if (f.h > g.h) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const Rect screen = Screen();
        int room = screen.h - (f.h - g.h);
        Rect expect = room >= 960 ? Rect{0, 0, 1280, 960} : Rect{0, 0, (room * 4 + 1) / 3, room};
        for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
            g = Geometry(window);
            if (g.w == expect.w && g.h == expect.h) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(Rect(0, 0, g.w, g.h), expect) << "the frame " << f;
        f = Frame(window);
        EXPECT_TRUE(f.y >= 0 && f.y + f.h <= screen.h) << "the frame " << f << " on " << screen;
        if (expect.h == 960) {
            EXPECT_EQ(WaitUntilShows(window, want[0], 60), "");
        } else {
            EXPECT_EQ(WaitUntilShows(window, want[0], 60, {}, expect, expect), "") << "filled";
        }
        EXPECT_EQ(Quit(window), 0) << ReadText(err_);
        // (A sanitizer build adds its own report at the end.)
        std::string said = ReadText(err_);
        if (expect.h == 960) {
            EXPECT_EQ(said.find("vokpc:"), std::string::npos) << said;
        } else {
            EXPECT_EQ(said.rfind("vokpc: VOKPC_SCALE=2 does not fit the desktop (1280x960 would); the window is " +
                                     std::to_string(expect.w) + "x" + std::to_string(expect.h) + "\n",
                                 0),
                      0u)
                << said;
        }
    }
}

TEST_F(WindowTest, StartsInFullScreenWhenAsked) {
    StartX("1280x1024", true);
    if (IsSkipped() || HasFatalFailure()) return;
    // The pointer rests over the full-screen window; the shell's pointer stays where
    // it starts until the host pointer moves.
    std::vector<Image> want = Headless("snap start.png\nkey Alt+Q\n", {"start.png"});
    ASSERT_FALSE(HasFailure());
    Xdo({"mousemove", "0", "0"});
    std::string window = StartShell({{"VOKPC_FULLSCREEN", "1"}});
    ASSERT_FALSE(window.empty()) << ReadText(err_);
    const Rect screen = Screen();
    EXPECT_EQ(WaitForGeometry(window, screen), screen);
    EXPECT_EQ(WaitUntilShows(window, want[0], 60, Placed{0, 32, 2}, screen), "");
    EXPECT_EQ(Quit(window), 0) << ReadText(err_);
}

TEST_F(WindowTest, TypingInTheWindowAnswersAProgramAndTheConsoleHolds) {
    StartX("1600x1400");
    if (IsSkipped() || HasFatalFailure()) return;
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

TEST_F(WindowTest, TheConsolePagesBackAndPastesTheSelectionAndTheClipboardAsHeadless) {
    StartX("1600x1400");
    if (IsSkipped() || HasFatalFailure()) return;
    FirstEntryRuns("%Exe_Path\\TALK.EXE lines 60 %Exe_Path\\ANSWER.TXT");
    std::vector<Image> want = Headless(
        "key Enter\nsnap lines.png\nkey Shift+PgUp\nkey Shift+PgUp\nsnap back.png\n"
        "paste Ann\npaste  Example\nkey Enter\nsnap held.png\nkey Shift+PgUp\nsnap held-back.png\n"
        "key Space\nkey Alt+Q\n",
        {"lines.png", "back.png", "held.png", "held-back.png"});
    ASSERT_FALSE(HasFailure());
    for (const Image& im : want) ASSERT_EQ(im.height, 350);
    ASSERT_EQ(ReadText(demo_.dir / "ANSWER.TXT"), "Ann Example\n");
    fs::remove(demo_.dir / "ANSWER.TXT");

    // Text selected in one program and copied in another, as the X server's owners.
    pid_t owners[2] = {-1, -1};
    const char* selections[][2] = {{"PRIMARY", "Ann"}, {"CLIPBOARD", " Example"}};
    for (int i = 0; i < 2; ++i) {
        Launch o;
        o.argv = {XSELECT_PROGRAM, selections[i][0], selections[i][1]};
        o.env = {{"DISPLAY", display_}};
        o.out = demo_.scratch / (std::string(selections[i][0]) + ".out");
        owners[i] = Start(o);
        auto until = Clock::now() + std::chrono::seconds(20);
        while (ReadText(o.out).find("owner") == std::string::npos && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_NE(ReadText(o.out).find("owner"), std::string::npos) << selections[i][0];
    }
    Launch l;
    std::string window = StartInWindow(l);
    ASSERT_FALSE(window.empty()) << "no window of the shell appeared; " << ReadText(l.err);
    ASSERT_EQ(X({"xdotool", "key", "Return"}).status, 0);
    EXPECT_EQ(WaitUntilShows(window, want[0], 60), "") << "the program's lines";
    ASSERT_EQ(X({"xdotool", "key", "--delay", "50", "shift+Prior", "shift+Prior"}).status, 0);
    EXPECT_EQ(WaitUntilShows(window, want[1], 60), "") << "paged back";
    Xdo({"mousemove", "--window", window, "320", "240"});
    Xdo({"click", "2"});
    Xdo({"key", "shift+Insert"});
    Xdo({"key", "Return"});
    EXPECT_EQ(WaitUntilShows(window, want[2], 60), "") << "the pasted answer, and the console held";
    EXPECT_EQ(ReadText(demo_.dir / "ANSWER.TXT"), "Ann Example\n");
    Xdo({"key", "shift+Prior"});
    EXPECT_EQ(WaitUntilShows(window, want[3], 60), "") << "paged back during the hold";
    Xdo({"key", "space"});
    Xdo({"key", "alt+q"});
    int status = Finish(vok_, 60);
    vok_ = -1;
    EXPECT_EQ(status, 0) << ReadText(l.err);
    for (pid_t p : owners)
        if (p > 0) {
            kill(p, SIGTERM);
            Finish(p, 10);
        }
}

// The close ends the program and then the shell: the entry's next program is not
// started.
TEST_F(WindowTest, ClosingTheWindowDuringAProgramEndsItAndTheShell) {
    StartX("1600x1400");
    if (IsSkipped() || HasFatalFailure()) return;
    FirstEntryHas("    CALL %Exe_Path\\TALK.EXE family %Exe_Path\\PIDS.TXT\n"
                  "    CALL %Exe_Path\\TALK.EXE say after > %Exe_Path\\AFTER.TXT\n");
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
    EXPECT_FALSE(fs::exists(demo_.dir / "AFTER.TXT")) << "the next CALL ran";
}

// The window manager's close asks the shell to leave at once, the first time, from
// whatever the shell waits in: an input dialog, a text window, the F1 window. What
// the entry would have done after the wait is not done.
TEST_F(WindowTest, OneCloseEndsTheShellFromEveryWait) {
    StartX("1600x1400");
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string after = "    CALL %Exe_Path\\TALK.EXE say after > %Exe_Path\\AFTER.TXT\n";
    struct Case {
        const char* what;
        std::string actions;
        const char* keys;  // to the wait, headless and in the window
        std::vector<std::string> xkeys;
    } cases[] = {
        {"input dialog", "    INPUT \"Name:\", TEXT, %N\n" + after, "key Enter\ntype a\n", {"Return", "a"}},
        {"text window", "    DISPLAY HELP\\ABOUT.HLP\n" + after, "key Enter\n", {"Return"}},
        {"F1 window", after, "key F1\n", {"F1"}},
    };
    const std::string menu = ReadText(demo_.dir / "MAIN.MNU");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(demo_.dir / "MAIN.MNU") << menu;
        FirstEntryHas(c.actions);
        fs::path script = demo_.scratch / "wait.scr";
        std::ofstream(script) << c.keys << "snap wait.png\nkey Alt+Q\n";
        ShellRun headless = RunHeadless(demo_, script, demo_.scratch / "headless-vmode.log");
        ASSERT_EQ(headless.status, 0) << headless.err;
        Image wait = ReadPng(demo_.scratch / "wait.png");

        Launch l;
        std::string window = StartInWindow(l);
        ASSERT_FALSE(window.empty()) << "no window of the shell appeared; " << ReadText(l.err);
        for (const std::string& k : c.xkeys) ASSERT_EQ(X({"xdotool", "key", k}).status, 0);
        EXPECT_EQ(WaitUntilShows(window, wait, 60), "") << "the shell waits";
        ASSERT_EQ(X({XCLOSE_PROGRAM, window}).status, 0);
        int status = Finish(vok_, 60);
        vok_ = -1;
        EXPECT_EQ(status, 0) << ReadText(l.err);
        EXPECT_FALSE(fs::exists(demo_.dir / "AFTER.TXT")) << "nothing after the wait ran";
        EXPECT_EQ(ReadText(demo_.scratch / "vmode.log"), ReadText(demo_.scratch / "headless-vmode.log"))
            << "the board was handed back as after Alt+Q";
        fs::remove(demo_.scratch / "vmode.log");
        fs::remove(demo_.scratch / "headless-vmode.log");
    }
}

// A signal finds the shell asleep in the window's waits, the menu's and the console's
// hold, and it leaves as Alt+Q leaves: the board handed back, the banner printed.
TEST_F(WindowTest, ASignalEndsTheShellFromTheWindowsWaits) {
    StartX("1600x1400");
    if (IsSkipped() || HasFatalFailure()) return;
    FirstEntryRuns("%Exe_Path\\TALK.EXE say hello");
    struct Case {
        const char* what;
        int signal, status;
        const char* keys;  // to the wait, headless and in the window
        std::vector<std::string> xkeys;
        const char* leave;  // headless, from the wait
    } cases[] = {
        {"the menu, SIGTERM", SIGTERM, 0, "", {}, "key Alt+Q\n"},
        {"the hold, SIGHUP", SIGHUP, 0, "key Enter\n", {"Return"}, "key Space\nkey Alt+Q\n"},
        {"the menu, SIGINT", SIGINT, 130, "", {}, "key Alt+Q\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path script = demo_.scratch / "wait.scr";
        std::ofstream(script) << "snap start.png\n" << c.keys << "snap wait.png\n" << c.leave;
        ShellRun headless = RunHeadless(demo_, script, demo_.scratch / "headless-vmode.log");
        ASSERT_EQ(headless.status, 0) << headless.err;
        Image start = ReadPng(demo_.scratch / "start.png");
        Image wait = ReadPng(demo_.scratch / "wait.png");

        Launch l;
        std::string window = StartInWindow(l);
        ASSERT_FALSE(window.empty()) << "no window of the shell appeared; " << ReadText(l.err);
        // Keys only once the menu is up: a key pressed while the shell still starts is
        // not the one the wait is about.
        EXPECT_EQ(WaitUntilShows(window, start, 60), "") << "the main menu";
        for (const std::string& k : c.xkeys) ASSERT_EQ(X({"xdotool", "key", k}).status, 0);
        EXPECT_EQ(WaitUntilShows(window, wait, 60), "") << "the shell waits";
        kill(vok_, c.signal);
        int status = Finish(vok_, 60);
        vok_ = -1;
        EXPECT_EQ(status, c.status) << ReadText(l.err);
        EXPECT_NE(ReadText(l.out).find("has ended."), std::string::npos) << ReadText(l.out);
        EXPECT_EQ(ReadText(demo_.scratch / "vmode.log"), ReadText(demo_.scratch / "headless-vmode.log"))
            << "the board was handed back as after Alt+Q";
        fs::remove(demo_.scratch / "vmode.log");
        fs::remove(demo_.scratch / "headless-vmode.log");
    }
}

TEST_F(WindowTest, AStartUpMessageStaysInTheWindowUntilAKey) {
    StartX("1600x1400");
    if (IsSkipped() || HasFatalFailure()) return;
    fs::remove(demo_.dir / "VOK.INI");
    fs::path script = demo_.scratch / "message.scr";
    std::ofstream(script) << "snap message.png\nkey Space\n";
    ShellRun headless = RunHeadless(demo_, script, demo_.scratch / "headless-vmode.log");
    ASSERT_EQ(headless.status, 1) << headless.err;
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
    EXPECT_EQ(status, 1) << ReadText(l.err);
    EXPECT_EQ(ReadText(l.out), "ERROR: Can not open 'VOK.INI' in " + fs::canonical(demo_.dir).string() + ".\n");
}

// A program that shows a window of its own is seen: the full-screen shell makes way for
// it while it runs, and comes back full screen, with the keys, once it has ended.
TEST_F(WindowTest, AProgramsOwnWindowIsSeenOverTheFullScreenShellWhichComesBackAfterIt) {
    StartX("1280x1024", true);
    if (IsSkipped() || HasFatalFailure()) return;
    fs::copy_file(XSHOW_PROGRAM, demo_.dir / "xshow");
    fs::path pid_file = demo_.scratch / "xshow.pid";
    FirstEntryRuns("%Exe_Path\\XSHOW.EXE " + pid_file.string());
    std::vector<Image> want = FullScreenPictures();
    ASSERT_FALSE(HasFailure());
    const Rect screen = Screen();
    const Placed full{0, 32, 2};
    std::string window = StartFullScreen({{"VOKPC_FULLSCREEN", "1"}}, want);
    ASSERT_FALSE(window.empty()) << ReadText(err_);

    Xdo({"windowfocus", "--sync", window});
    auto [shown, theirs] = StartTheirs(pid_file);
    ASSERT_GT(shown, 0) << "the program did not start; " << ReadText(err_);
    ASSERT_FALSE(theirs.empty()) << "the program's window did not appear";
    EXPECT_TRUE(WaitFor([&] { return !Viewable(window); })) << "the shell's window is still shown";
    EXPECT_EQ(SeenInRed(theirs), "") << "the program's window is covered";

    // Its end brings the shell back as it was, in front, with the keys.
    kill(shown, SIGTERM);
    EXPECT_TRUE(WaitFor([&] { return Viewable(window); })) << "the shell's window did not come back";
    EXPECT_EQ(WaitForGeometry(window, screen), screen) << "full screen again";
    EXPECT_TRUE(WaitFor([&] { return X({"xdotool", "getwindowfocus"}).out == window + "\n"; })) << "the keys";
    // The shell's pointer goes where the host pointer is when that moves.
    Xdo({"mousemove", "1198", "898"});
    Xdo({"mousemove", "1200", "900"});
    EXPECT_EQ(WaitUntilShows(window, want[0], 60, full, screen), "");
    X({"xdotool", "key", "Down"});  // sent to whichever window has the keys
    EXPECT_EQ(WaitUntilShows(window, want[1], 60, full, screen), "") << "a key reaches the shell";
    EXPECT_EQ(Quit(window), 0) << ReadText(err_);
}

// Without a window manager nothing can be iconified: the shell's window goes under the
// program's (which opens under it here), and comes to the front again, with the keys,
// when the program ends.
TEST_F(WindowTest, WithoutAWindowManagerTheShellGoesUnderAProgramsWindow) {
    StartX("1280x1024");
    if (IsSkipped() || HasFatalFailure()) return;
    fs::copy_file(XSHOW_PROGRAM, demo_.dir / "xshow");
    fs::path pid_file = demo_.scratch / "xshow.pid";
    FirstEntryRuns("%Exe_Path\\XSHOW.EXE " + pid_file.string() + " --under");
    std::vector<Image> want = Headless("snap start.png\nkey Alt+Q\n", {"start.png"});
    ASSERT_FALSE(HasFailure());
    Xdo({"mousemove", "0", "0"});
    std::string window = StartShell();
    ASSERT_FALSE(window.empty()) << ReadText(err_);
    ASSERT_EQ(WaitUntilShows(window, want[0], 60), "");
    Xdo({"windowfocus", "--sync", window});
    auto [shown, theirs] = StartTheirs(pid_file);
    ASSERT_GT(shown, 0) << "the program did not start; " << ReadText(err_);
    ASSERT_FALSE(theirs.empty()) << "the program's window did not appear";
    EXPECT_EQ(SeenInRed(theirs), "") << "the program's window is under the shell's";
    kill(shown, SIGTERM);
    EXPECT_TRUE(WaitFor([&] { return X({"xdotool", "getwindowfocus"}).out == window + "\n"; })) << "the keys";
    EXPECT_EQ(WaitUntilShows(window, want[0], 60), "") << "in front again";
    EXPECT_EQ(Quit(window), 0) << ReadText(err_);
}

// Kiosk use: full screen held, the window manager's close ignored, the shell started
// again when it ends; SIGTERM ends it for good, as Alt+Q would.
TEST_F(WindowTest, AKioskHoldsFullScreenIgnoresCloseStartsAgainAndEndsOnSigterm) {
    StartX("1280x1024", true);
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<Image> want = FullScreenPictures();
    ASSERT_FALSE(HasFailure());
    const fs::path vmode = demo_.scratch / "vmode.log";
    auto starts_and_ends = [&] { return ReadLines(vmode).size(); };
    const Rect screen = Screen();
    const Placed full{0, 32, 2};
    std::string window = StartFullScreen({{"VOKPC_KIOSK", "1"}}, want);
    ASSERT_FALSE(window.empty()) << "a kiosk starts in full screen; " << ReadText(err_);

    // Alt+Enter, then Down: by the time Down shows, Alt+Enter has been taken.
    Xdo({"windowfocus", "--sync", window});
    Xdo({"key", "--delay", "100", "alt+Return", "Down"});
    EXPECT_EQ(WaitUntilShows(window, want[1], 60, full, screen), "") << "full screen held";
    EXPECT_EQ(Geometry(window), screen);
    // A close, then Up: the shell is still there and still takes keys.
    ASSERT_EQ(X({XCLOSE_PROGRAM, window}).status, 0);
    Xdo({"key", "Up"});
    EXPECT_EQ(WaitUntilShows(window, want[0], 60, full, screen), "") << "the close is ignored";
    EXPECT_TRUE(Running(vok_));
    EXPECT_EQ(starts_and_ends(), 1u) << "one start so far";

    // Esc in the main menu ends the shell, and it starts again in a new window.
    Xdo({"key", "Escape"});
    EXPECT_TRUE(WaitFor([&] { return starts_and_ends() >= 3; }, 60)) << "no new start; " << ReadText(err_);
    ASSERT_TRUE(Running(vok_)) << ReadText(err_);
    // The old window went with the program it belonged to, and the X server may hand the
    // new start's window the same id once that connection is gone: with the new start
    // in the mode utility's log, the visible window of the process is the new start's.
    std::string again;
    ASSERT_TRUE(WaitFor([&] {
        Ran found = X({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(vok_)});
        again = found.out.substr(0, found.out.find('\n'));
        return !again.empty();
    }, 60)) << "no window of the new start";
    EXPECT_EQ(WaitForGeometry(again, screen), screen);
    EXPECT_EQ(WaitUntilShows(again, want[2], 60, full, screen), "") << "the main menu, as at the first start";

    // SIGTERM: the end of a session, as Alt+Q ends the shell, and no new start.
    kill(vok_, SIGTERM);
    int status = Finish(vok_, 60);
    vok_ = -1;
    EXPECT_EQ(status, 0) << ReadText(err_);
    EXPECT_EQ(starts_and_ends(), 4u) << "the second run ended as the shell ends, handing the mode back";
}

// A shell folder outside the build tree without the window module beside its program
// gets no window: the program never loads the module from the folder it was built in.
TEST_F(WindowTest, AProgramOutsideTheBuildTreeLoadsTheWindowOnlyFromBesideIt) {
    StartX("1280x1024");
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fs::remove(demo_.dir / "libvokpc_window.so"));
    Launch l;
    l.argv = {(demo_.dir / "vok").string()};
    l.cwd = demo_.dir;
    l.env = {{"DISPLAY", display_}, {"VOKPC_DISPLAY", "window"}, {"SDL_AUDIODRIVER", "dummy"}};
    Ran r = RunProgram(l, 60);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("the window front end cannot be loaded"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find((demo_.dir / "libvokpc_window.so").string()), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tour_test
