// Key to frame: a key press put into the window's event queue, a program that waits
// for keys as the shell does (kbhit, then getch) and answers by drawing a row, and the
// window presenting the frame that shows it. The aim is within one display frame
// (16.7 ms at 60 Hz). SDL's dummy video driver unless SDL_VIDEODRIVER says otherwise.
// The idle program then sleeps in the window's event wait; a helper wakes it every
// millisecond so that the loop sees the frame, which adds at most that much.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdlib>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "pc/boot.h"
#include "pc/devices.h"
#include "pc/frontend/window.h"
#include "pc/rt/crt.h"
#include "pc/rt/farmem.h"
#include "pc/rt/regs.h"
#include "pc/settings.h"

namespace {
int Presents() {
    static auto get = [] {
        void* module = dlopen(VOKPC_WINDOW_MODULE, RTLD_NOW | RTLD_NOLOAD);
        return module ? reinterpret_cast<decltype(&vokpc_window_stats)>(dlsym(module, "vokpc_window_stats")) : nullptr;
    }();
    return get ? get().presents : -1;
}

void KeyToFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    pc::Settings& s = pc::settings();
    s = pc::Settings{};
    s.drives[2].assign(1, '/');  // not = "/": GCC 12 warns falsely (-Wrestrict) on it optimised
    s.display = pc::Display::window;
    s.scale = 1;
    pc::boot_core();
    pc::install_board();
    pc::install_input();
    if (!pc::start_frontend() || Presents() < 0) {
        state.SkipWithError("no window");
        return;
    }
    REGS r{};
    r.x.ax = 0x4F02;
    r.x.bx = 0x101;  // 640x480, 256 colours
    int86(0x10, &r, &r);
    std::atomic<bool> running{true};
    std::thread waker([&] {
        while (running) {
            SDL_Event wake{};
            wake.type = SDL_USEREVENT;
            SDL_PushEvent(&wake);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    auto* row = static_cast<uint8_t*>(MK_FP(0xA000, 0));
    uint8_t colour = 0;
    for (auto _ : state) {
        int before = Presents();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_DOWN;
        SDL_PushEvent(&e);
        while (!crt::kbhit()) {
        }
        crt::getch();
        crt::getch();
        std::memset(row, ++colour, 640);
        while (Presents() == before) crt::kbhit();  // waiting for the next key, as the shell does
    }
    running = false;
    waker.join();
    pc::stop_frontend();
}
BENCHMARK(KeyToFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
