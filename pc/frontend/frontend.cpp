// Chooses and runs the front end: the SDL2 window, or headless (no window at all;
// the picture is seen only through snapshots).
#include <cstdio>
#include <string>

#include "pc/devices.h"
#include "pc/frontend/frame.h"
#include "pc/settings.h"
#ifndef VOKPC_NO_WINDOW
#include "pc/frontend/window.h"
#endif

namespace pc {
namespace {
bool window_open = false;

// Without a window only an event script can answer the program.
bool fall_back_to_headless(const std::string& why) {
    settings().display = Display::headless;
    if (settings().script.empty()) {
        std::fprintf(stderr, "vokpc: no window (%s), and headless needs an event script (VOKPC_SCRIPT)\n", why.c_str());
        return false;
    }
    std::fprintf(stderr, "vokpc: no window (%s); running headless\n", why.c_str());
    return true;
}
}  // namespace

bool start_frontend() {
    if (settings().display != Display::window) return true;
#ifdef VOKPC_NO_WINDOW
    return fall_back_to_headless("this build has no window front end");
#else
    std::string why;
    if (frontend::window::start(why)) {
        window_open = true;
        return true;
    }
    return fall_back_to_headless(why);
#endif
}

void stop_frontend() {
#ifndef VOKPC_NO_WINDOW
    if (window_open) frontend::window::stop();
#endif
    window_open = false;
}

void frontend_pump(int wait_ms) {
#ifndef VOKPC_NO_WINDOW
    if (window_open) frontend::window::pump(wait_ms);
#endif
    (void)wait_ms;
}

void frontend_bell() {
#ifndef VOKPC_NO_WINDOW
    if (window_open) frontend::window::bell();
#endif
}

bool snapshot_png(const std::string& path) {
    frontend::Frame f;
    frontend::capture(f);
    return frontend::write_png(f, path.c_str());
}
}  // namespace pc
