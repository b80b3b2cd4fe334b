// Finding another program's window on an X display, on a virtual X server: with and
// without a window manager, and with and without the X-Resource extension.
// gtest first: Xlib's macros (None, Bool) would rename its words.
#include <gtest/gtest.h>

#include "pc/frontend/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "support/files.h"
#include "support/process.h"
#include "support/scratch.h"

namespace {
using Clock = std::chrono::steady_clock;
using vok_test::Finish;
using vok_test::Launch;
using vok_test::ReadText;

// Starts a private virtual X server for each parameter set, optionally with a window manager, and
// checks that the finder links windows to the right processes. Setup says which of the two
// variables, manager and X-Resource extension, is present. The fixture brings up the server, then
// the manager, then the finder, because each needs the one before it. Test programs are forked
// children with their own X connections, and the finder is asked for their process ids. TearDown
// undoes this in reverse, so that no connection outlives the server.
struct Setup {
    const char* name;
    bool window_manager;
    bool xres;  // the server has the X-Resource extension
};

class X11Windows : public ::testing::TestWithParam<Setup> {
protected:
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        // A number of 10 or above cannot be 3, the descriptor that -displayfd names in the server.
        // Duplicating a descriptor onto itself would leave close-on-exec set, and the server would
        // lose it.
        int write_end = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
        close(fds[1]);
        Launch x;
        x.argv = {"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"};
        if (!GetParam().xres) x.argv.insert(x.argv.end(), {"-extension", "X-Resource"});
        x.err = files_.path / "xvfb.log";
        x.fd3 = write_end;
        xvfb_ = vok_test::Start(x);
        close(write_end);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        // The server picks a free display itself and writes its number and a newline once it is
        // ready. The number may arrive in pieces, so only the newline shows that it is whole:
        // "12\n" becomes ":12".
        for (auto until = Clock::now() + std::chrono::seconds(30);
             xvfb_ > 0 && number.find('\n') == std::string::npos && Clock::now() < until;) {
            char buf[32];
            // Polling for 200 ms at a time lets the loop look at its deadline; a poll with nothing
            // to read counts as zero bytes.
            ssize_t n = poll(&p, 1, 200) > 0 ? read(fds[0], buf, sizeof buf) : 0;
            if (n < 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) GTEST_SKIP() << "Xvfb cannot start: " << ReadText(x.err);
        display_ = ":" + number.substr(0, number.find('\n'));
        x_ = XOpenDisplay(display_.c_str());
        ASSERT_NE(x_, nullptr);
        ASSERT_NE(std::strstr(XServerVendor(x_), "The X.Org Foundation"), nullptr) << "not X.Org's Xvfb";
        if (GetParam().window_manager) {
            vok_test::Ran version = vok_test::RunProgram(Launch{{"openbox", "--version"}}, 20);
            ASSERT_EQ(version.out.rfind("Openbox ", 0), 0u) << "not Openbox: " << version.out;
            Launch wm;
            wm.argv = {"openbox", "--sm-disable"};
            wm.env = {{"DISPLAY", display_}};
            wm.err = files_.path / "openbox.log";
            wm_ = vok_test::Start(wm);
            Atom check = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
            // A window manager that follows the EWMH convention sets this property on the root
            // window. Until it exists the item count stays 0, so a nonzero count means openbox has
            // announced itself, though it may not manage windows yet.
            for (auto until = Clock::now() + std::chrono::seconds(30);;) {
                Atom type;
                int format;
                unsigned long n = 0, after;
                unsigned char* data = nullptr;
                XGetWindowProperty(x_, DefaultRootWindow(x_), check, 0, 1, False, XA_WINDOW, &type, &format, &n,
                                   &after, &data);
                if (data) XFree(data);
                if (n) break;
                ASSERT_LT(Clock::now(), until) << "openbox did not start: " << ReadText(wm.err);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // It manages windows once it has put a frame round one. A window mapped while
            // it is still starting is dropped, so the probe asks again until it is framed.
            Window probe = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 50, 50, 0, 0, 0);
            for (auto until = Clock::now() + std::chrono::seconds(60);;) {
                XMapWindow(x_, probe);
                XSync(x_, False);
                Window root, parent, *kids = nullptr;
                unsigned n;
                XQueryTree(x_, probe, &root, &parent, &kids, &n);
                if (kids) XFree(kids);
                // Framing a window gives it a new parent, so the probe is managed once its parent
                // is no longer the root.
                if (parent != root) break;
                ASSERT_LT(Clock::now(), until) << "openbox manages no window: " << ReadText(wm.err);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            XDestroyWindow(x_, probe);
            XSync(x_, False);
        }
        finder_ = pc::frontend::x11::open(display_.c_str());
        ASSERT_TRUE(finder_);
    }
    // This also runs when SetUp stopped early, so each part may be missing. The finder and x_ are
    // closed before the server is ended, because Xlib by default exits the whole process when a
    // connection breaks.
    void TearDown() override {
        for (pid_t p : programs_) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
        }
        finder_.reset();
        if (x_) XCloseDisplay(x_);
        for (pid_t p : {wm_, xvfb_})
            if (p > 0) {
                kill(p, SIGTERM);
                Finish(p, 10);
            }
    }

    // A program with one window of w x h, mapped or not, that says it is its own
    // (_NET_WM_PID) or not; it runs until the test ends it.
    pid_t Program(int w, int h, bool mapped, bool says_pid) {
        int fds[2];
        if (pipe(fds) != 0) return -1;
        pid_t pid = fork();
        if (pid == 0) {
            // The child opens its own connection; using the parent's x_ after a fork would mix two
            // processes' requests on one socket.
            Display* d = XOpenDisplay(display_.c_str());
            if (!d) _exit(1);
            Window win = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, w, h, 0, 0, 0);
            if (says_pid) {
                // Xlib takes 32-bit property data as an array of long, even where a long has 64
                // bits, so the pid is widened first.
                unsigned long me = static_cast<unsigned long>(getpid());
                XChangeProperty(d, win, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(&me), 1);
            }
            if (mapped) XMapWindow(d, win);
            // The byte is sent only after the server has handled the requests, so the window
            // exists by the time Program returns.
            XSync(d, False);
            (void)!write(fds[1], "x", 1);
            // Staying alive keeps the connection open; the server destroys a client's windows when
            // its connection closes.
            for (;;) pause();
        }
        char c;
        (void)!read(fds[0], &c, 1);
        close(fds[0]);
        close(fds[1]);
        programs_.push_back(pid);
        return pid;
    }
    // Looks until a window is found or the time is up (a window manager maps a new
    // window in its own time).
    unsigned long Find(const std::vector<pid_t>& pids, bool expect) {
        unsigned long w = 0;
        // An expected window has ten seconds to appear. When none is expected the whole second is
        // spent looking, so that one which turns up late is still caught.
        auto until = Clock::now() + std::chrono::seconds(expect ? 10 : 1);
        while (!(w = pc::frontend::x11::find_window(finder_.get(), pids)) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return w;
    }

    vok_test::ScratchDir files_{"vok-x11"};
    pid_t xvfb_ = -1, wm_ = -1;
    std::string display_;
    Display* x_ = nullptr;
    // The null deleter is harmless while the pointer is empty, since unique_ptr calls its deleter
    // only for a non-null pointer. Assigning the result of open() brings the real deleter along.
    std::unique_ptr<pc::frontend::x11::Display, void (*)(pc::frontend::x11::Display*)> finder_{nullptr, nullptr};
    // Children that TearDown must kill and reap; a test that reaps one itself has to take it out.
    std::vector<pid_t> programs_;
};

// The children differ from the one that should be found in a single respect each: not mapped, one
// pixel in size, or without _NET_WM_PID. A wrong match therefore points to the rule that failed.
TEST_P(X11Windows, AProgramsOwnViewableWindowIsFoundAndNoOtherIs) {
    if (IsSkipped() || HasFatalFailure()) return;
    const bool xres = GetParam().xres;
    pid_t unmapped = Program(300, 200, false, true);
    pid_t dot = Program(1, 1, true, true);
    // Without the extension only a window that names its process can be told.
    pid_t silent = Program(300, 200, true, false);
    pid_t shown = Program(300, 200, true, true);
    pid_t other = getpid();  // this test has a connection too, but no window

    EXPECT_NE(Find({other, shown}, true), 0u) << "a mapped window of the set";
    EXPECT_EQ(Find({unmapped}, false), 0u) << "an unmapped window";
    EXPECT_EQ(Find({dot}, false), 0u) << "a window of a pixel";
    EXPECT_EQ(Find({other}, false), 0u) << "a process without a window";
    EXPECT_EQ(Find({}, false), 0u);
    // With the extension the server itself can tell which process owns a connection, so the silent
    // window is found; without it the answer must stay 0. Passing xres as the expectation also
    // picks the longer or shorter wait.
    EXPECT_EQ(Find({silent}, xres) != 0, xres) << "a window that does not say whose it is";

    kill(shown, SIGKILL);
    waitpid(shown, nullptr, 0);
    // The program called shown was started last, so its pid is at the back. Left in the list, it
    // would be signalled again in TearDown, when the number might belong to another process.
    programs_.pop_back();
    auto until = Clock::now() + std::chrono::seconds(10);
    // The server notices the closed connection in its own time, so the window may still be found
    // for a moment after the process is reaped.
    while (pc::frontend::x11::find_window(finder_.get(), {shown}) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pc::frontend::x11::find_window(finder_.get(), {shown}), 0u) << "once the program has gone";
}

// The four sets pair each manager choice with each extension choice. The lambda makes the set's
// name the test's suffix, which must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Servers, X11Windows,
                         ::testing::Values(Setup{"Bare", false, true}, Setup{"Managed", true, true},
                                           Setup{"BareWithoutXRes", false, false},
                                           Setup{"ManagedWithoutXRes", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
