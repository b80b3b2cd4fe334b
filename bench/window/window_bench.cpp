// Key to frame: a key press put into the window's event queue, a program that waits
// for keys as the shell does (kbhit, then getch) and answers by drawing, and the window
// presenting the frame that shows it. Timed from the key to the end of that present,
// which on X11 is when the server has taken the picture; the idle program then sleeps
// in the window's event wait and a helper wakes it, outside the time.
//
// Through SDL's dummy driver (no display: the front end's own cost), and through a
// real X server, an Xvfb started here: at scale 1 and 2, and in a window that is no
// whole scale of the picture. The answer is one row of pixels, a band of 16 rows as a
// menu's bar moving by one entry redraws, or a colour of the palette (a fade's step).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "pc/machine/boot.h"
#include "pc/machine/devices.h"
#include "pc/frontend/window.h"
#include "pc/rt/crt.h"
#include "pc/rt/farmem.h"
#include "pc/rt/ports.h"
#include "pc/rt/regs.h"
#include "pc/machine/settings.h"
#include "x_server.h"

namespace {
pc::frontend::window::Stats Stats() {
    static auto get = [] {
        void* module = dlopen(VOKPC_WINDOW_MODULE, RTLD_NOW | RTLD_NOLOAD);
        return module ? reinterpret_cast<decltype(&vokpc_window_stats)>(dlsym(module, "vokpc_window_stats")) : nullptr;
    }();
    return get ? get() : pc::frontend::window::Stats{-1, 0, 0, 0, 0, 0, 0, 0, 0};
}

// The virtual X server for the X11 cases: its display, empty when none started.
std::string x_display;

struct Case {
    bool x11;        // through the X server, else SDL's dummy driver
    int scale;       // VOKPC_SCALE
    int width = 0;   // the window resized to this, when not 0
    int height = 0;
    int rows = 1;    // rows the answer draws; 0: a colour of the palette changed instead,
                     // which shows the whole picture again
};

SDL_Window* TheWindow() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

void KeyToFrame(benchmark::State& state, Case c) {
    if (c.x11 && x_display.empty()) {
        state.SkipWithError("no Xvfb (scripts/deps.sh test installs it)");
        return;
    }
    setenv("SDL_VIDEODRIVER", c.x11 ? "x11" : "dummy", 1);
    if (c.x11) setenv("DISPLAY", x_display.c_str(), 1);
    pc::Settings& s = pc::settings();
    s = pc::Settings{};
    s.drives[2].assign(1, '/');  // not = "/": GCC 12 warns falsely (-Wrestrict) on it optimised
    s.display = pc::Display::window;
    s.scale = c.scale;
    pc::boot_core();
    pc::install_board();
    pc::install_input();
    if (!pc::start_frontend() || Stats().presents < 0) {
        state.SkipWithError("no window");
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (c.x11 && !(driver && std::strcmp(driver, "x11") == 0)) {
        state.SkipWithError("not on the X server");
        pc::stop_frontend();
        return;
    }
    std::atomic<bool> running{true};
    std::thread waker([&] {
        while (running) {
            SDL_Event wake{};
            wake.type = SDL_USEREVENT;
            SDL_PushEvent(&wake);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    REGS r{};
    r.x.ax = 0x4F02;
    r.x.bx = 0x101;  // 640x480, 256 colours
    int86(0x10, &r, &r);
    if (c.width) {
        SDL_SetWindowSize(TheWindow(), c.width, c.height);
        for (int i = 0; i < 200 && Stats().width != c.width; ++i) {
            crt::kbhit();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    for (int i = 0; i < 100; ++i) crt::kbhit();  // the first full picture is shown
    if (Stats().width != (c.width ? c.width : 640 * c.scale)) state.SkipWithError("the window is not of the size asked");
    auto* screen = static_cast<uint8_t*>(MK_FP(0xA000, 0));
    uint8_t colour = 0;
    for (auto _ : state) {
        if (state.error_occurred()) break;
        int before = Stats().presents;
        long long pushed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch()).count();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_DOWN;
        SDL_PushEvent(&e);
        while (!crt::kbhit()) {
        }
        crt::getch();
        crt::getch();
        ++colour;
        for (int row = 0; row < c.rows; ++row) std::memset(screen + (100 + row) * 640, colour, 640);
        if (!c.rows) {
            outp(0x3C8, 0);
            outp(0x3C9, colour & 0x3F);
            outp(0x3C9, 0);
            outp(0x3C9, 0);
        }
        while (Stats().presents == before) crt::kbhit();  // waiting for the next key, as the shell does
        state.SetIterationTime(double(Stats().presented_ns - pushed) * 1e-9);
    }
    running = false;
    waker.join();
    pc::stop_frontend();
}
}  // namespace

int main(int argc, char** argv) {
    x_display = bench_x::start("2560x1600");  // room for 640x480 at scale 2 and a title bar
    struct Named {
        const char* name;
        Case c;
    } cases[] = {
        {"KeyToFrame/dummy/scale:1", {false, 1}},
        {"KeyToFrame/x11/scale:1", {true, 1}},
        {"KeyToFrame/x11/scale:2", {true, 2}},
        {"KeyToFrame/x11/fit:1440x1080", {true, 2, 1440, 1080}},
        {"KeyToFrame/x11/scale:2/band", {true, 2, 0, 0, 16}},
        {"KeyToFrame/x11/fit:1440x1080/band", {true, 2, 1440, 1080, 16}},
        {"KeyToFrame/x11/scale:2/palette", {true, 2, 0, 0, 0}},
        {"KeyToFrame/x11/fit:1440x1080/palette", {true, 2, 1440, 1080, 0}},
    };
    for (const Named& n : cases)
        benchmark::RegisterBenchmark(n.name, KeyToFrame, n.c)->Unit(benchmark::kMillisecond)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench_x::stop();
    return 0;
}
