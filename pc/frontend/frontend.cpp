// Chooses the front end and hands the machine's calls to its table: the window, or
// headless (no window at all; the picture is seen only through snapshots).
#include "pc/frontend/frontend.h"

#include <cstdio>
#include <string>

#include "pc/devices.h"
#include "pc/frontend/frame.h"
#include "pc/settings.h"

namespace pc {
namespace {
const frontend::Frontend* active = nullptr;
}  // namespace

bool start_frontend() {
    stop_frontend();
    std::string why, no_window;
    if (settings().display == Display::window) {
        if (const frontend::Frontend* w = frontend::load_window(why); w && w->start(why)) {
            active = w;
            return true;
        }
        no_window = why;
        settings().display = Display::headless;
    }
    if (!frontend::headless.start(why)) {
        if (no_window.empty()) std::fprintf(stderr, "vokpc: %s\n", why.c_str());
        else std::fprintf(stderr, "vokpc: no window (%s), and %s\n", no_window.c_str(), why.c_str());
        return false;
    }
    if (!no_window.empty()) std::fprintf(stderr, "vokpc: no window (%s); running headless\n", no_window.c_str());
    active = &frontend::headless;
    return true;
}

void stop_frontend() {
    if (active) active->stop();
    active = nullptr;
}

void frontend_pump(int wait_ms) {
    if (active) active->pump(wait_ms);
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
