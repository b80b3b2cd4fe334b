// The SDL2 window front end, a module loaded at run time (load_window).
#pragma once

namespace pc::frontend::window {
// What the window has done, for tests and benchmarks: how often it presented, its size
// in host pixels, the whole scale it opened at (0: none), where the picture lies in
// it, and when the last present ended (the steady clock's nanoseconds).
struct Stats {
    int presents;
    int width, height;
    int scale;
    int picture_x, picture_y, picture_width, picture_height;
    long long presented_ns;
};
}  // namespace pc::frontend::window

// Exported by the module beside its entry point.
extern "C" pc::frontend::window::Stats vokpc_window_stats();
