// Chooses the front end and hands the machine's calls to its table: the window, or
// headless (no window at all; the picture is seen only through snapshots).
#include "pc/frontend/frontend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "pc/machine/devices.h"
#include "pc/machine/lifetime.h"
#include "pc/frontend/frame.h"
#include "pc/machine/settings.h"

namespace pc {
namespace {
const frontend::Frontend* active = nullptr;
// A wake comes from another thread: it never meets a front end that starts or stops.
std::mutex active_lock;

void make_active(const frontend::Frontend* f) {
    std::lock_guard<std::mutex> hold(active_lock);
    active = f;
}

// The window, or null with the reason in `why`. The window system's libraries say on
// standard error why a display cannot be reached; they are heard only when the window
// was asked for by name, not when the PC only tries a display it was given.
const frontend::Frontend* open_window(std::string& why, bool quiet) {
    int saved = -1;
    if (quiet) {
        std::fflush(stderr);
        saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    const frontend::Frontend* w = frontend::load_window(why);
    if (w && !w->start(why)) w = nullptr;
    if (saved >= 0) {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    return w;
}
}  // namespace

bool start_frontend() {
    stop_frontend();
    std::string why, no_window;
    const bool asked = settings().display_given;
    if (settings().display == Display::window) {
        if (const frontend::Frontend* w = open_window(why, !asked)) {
            make_active(w);
            if (w->wake) machine::start_waker();
            return true;
        }
        no_window = why;
        settings().display = Display::headless;
    }
    if (!frontend::headless.start(why)) {
        if (!asked)
            std::fprintf(stderr,
                         "vokpc: no display found (DISPLAY and WAYLAND_DISPLAY unset or unusable); headless runs need "
                         "VOKPC_SCRIPT\n");
        else if (no_window.empty())
            std::fprintf(stderr, "vokpc: %s\n", why.c_str());
        else
            std::fprintf(stderr, "vokpc: no window (%s), and %s\n", no_window.c_str(), why.c_str());
        return false;
    }
    if (!no_window.empty()) std::fprintf(stderr, "vokpc: no window (%s); running headless\n", no_window.c_str());
    make_active(&frontend::headless);
    return true;
}

void stop_frontend() {
    const frontend::Frontend* was = active;
    make_active(nullptr);
    if (was) was->stop();
}

void frontend_pump(int wait_ms) {
    if (active) active->pump(wait_ms);
}

void frontend_wake() {
    std::lock_guard<std::mutex> hold(active_lock);
    if (active && active->wake) active->wake();
}

void frontend_present() {
    if (active) active->present();
}

void frontend_bell() {
    if (active) active->bell();
}

bool snapshot_png(const std::string& path) {
    frontend::Frame f;
    frontend::capture(f);
    return frontend::write_png(f, path.c_str());
}
}  // namespace pc

// Under LeakSanitizer: the system's D-Bus library, which SDL uses on X11, keeps its
// connection data to the end of the process. Not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
