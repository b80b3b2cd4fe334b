#include "pc/frontend/window_aside.h"

#include <SDL_syswm.h>

#include <cstring>
#include <memory>

#include "pc/frontend/x11_windows.h"

namespace pc::frontend::window::aside {
namespace {
constexpr Uint32 look_ms = 200;        // how often a running program's windows are looked for
constexpr Uint32 iconified_ms = 500;   // the window manager's time to iconify the window
constexpr Uint32 gone_ms = 600;        // a window that went away for this long is over
constexpr Uint32 refocus_ms = 300;     // the keys are asked for again once the window is back

SDL_Window* win = nullptr;
Processes processes = nullptr;
std::unique_ptr<x11::Display, void (*)(x11::Display*)> display{nullptr, nullptr};
unsigned long own = 0;  // the PC's window on the X display

bool is_away = false;
bool was_full = false;
unsigned long theirs = 0;
Uint32 next_look = 0, check_at = 0, last_seen = 0, refocus_at = 0;
bool checking = false, refocus = false;

bool due(Uint32 now, Uint32 at) { return int32_t(now - at) >= 0; }

void go_away(unsigned long window, Uint32 now) {
    is_away = true;
    theirs = window;
    last_seen = now;
    was_full = SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN;
    if (was_full) SDL_SetWindowFullscreen(win, 0);
    SDL_MinimizeWindow(win);
    checking = true;
    check_at = now + iconified_ms;
}

void come_back(Uint32 now) {
    is_away = false;
    checking = false;
    theirs = 0;
    SDL_RestoreWindow(win);
    if (was_full) SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_RaiseWindow(win);
    // The window manager maps it again in its own time; the keys can be had once it is.
    refocus = true;
    refocus_at = now + refocus_ms;
}
}  // namespace

void start(SDL_Window* w, Processes p) {
    win = w;
    processes = p;
    is_away = checking = refocus = false;
    own = 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11) return;
    own = info.info.x11.window;
    display = x11::open(nullptr);
}

void stop() {
    display.reset();
    win = nullptr;
    is_away = false;
}

bool away() { return is_away; }

int watch(bool program_running) {
    if (!win) return -1;
    Uint32 now = SDL_GetTicks();
    if (refocus && due(now, refocus_at)) {
        refocus = false;
        SDL_RaiseWindow(win);
        if (x11::viewable(display.get(), own)) SDL_SetWindowInputFocus(win);
    }
    if (!display) return -1;
    if (!program_running) {
        if (is_away) come_back(now);
        return refocus ? int(refocus_at - now) : -1;
    }
    if (due(now, next_look)) {
        next_look = now + look_ms;
        unsigned long w = x11::find_window(display.get(), processes());
        if (w) last_seen = now;
        if (w && !is_away) go_away(w, now);
        else if (w) theirs = w;
        else if (is_away && due(now, last_seen + gone_ms)) come_back(now);
    }
    // A window manager that does not iconify (or none at all): the PC's window goes
    // under the program's.
    if (is_away && checking && due(now, check_at)) {
        checking = false;
        if (x11::viewable(display.get(), own)) x11::restack(display.get(), own, theirs);
    }
    return int(next_look - now);
}
}  // namespace pc::frontend::window::aside
