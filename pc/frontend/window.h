// The SDL2 window front end, a module loaded at run time (load_window).
#pragma once

namespace pc::frontend::window {
// What the window has done, for tests: how often it presented, its size in host
// pixels, its scale, and where the picture lies in it.
struct Stats {
    int presents;
    int width, height;
    int scale;
    int picture_x, picture_y, picture_width, picture_height;
};
}  // namespace pc::frontend::window

// Exported by the module beside its entry point.
extern "C" pc::frontend::window::Stats vokpc_window_stats();
