// The SDL2 window front end (left out of builds without a window).
#pragma once
#include <string>

namespace pc::frontend::window {
// Opens the window; false with the reason in `why` when no window can be had.
bool start(std::string& why);
void stop();
void pump(int wait_ms);
void bell();
}  // namespace pc::frontend::window
