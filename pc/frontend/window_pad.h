// Game controllers in the window, taken as they are plugged in and let go when they
// are pulled: their buttons and left stick become keys by the PC's one pad table
// (pc/input/pad.h), a held direction repeating as a held arrow key does.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace pc::frontend::window::pads {
using PushKey = void (*)(uint16_t dos_code);

void start();
void stop();
// Takes a controller's event; false for any other.
bool handle(const SDL_Event& e, PushKey push);
// Gives a repeat that is due; the milliseconds until the next, -1 when none repeats.
int tick(PushKey push);
}  // namespace pc::frontend::window::pads
