// The SDL2 window front end (left out of builds without a window).
#pragma once
#include <string>

namespace pc::frontend::window {
// Opens the window; false with the reason in `why` when no window can be had.
bool start(std::string& why);
void stop();
void pump(int wait_ms);
void bell();

// What the window has done, for tests: how often it presented, its size in host pixels
// and its scale.
struct Stats {
    int presents;
    int width, height;
    int scale;
};
Stats stats();
}  // namespace pc::frontend::window
