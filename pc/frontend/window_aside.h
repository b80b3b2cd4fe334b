// The PC's window makes way for a program that shows a window of its own: while a
// program the console runs has a top-level window on the display, the PC's window
// leaves full screen and is iconified (or, where the window manager refuses, goes
// under the program's window); when the program ends it comes back as it was, raised,
// with the keys. Only X displays let a client see the others' windows.
#pragma once
#include <SDL.h>
#include <sys/types.h>

#include <vector>

namespace pc::frontend::window::aside {
// The program's processes now; empty when none runs on the console.
using Processes = std::vector<pid_t> (*)();

void start(SDL_Window* win, Processes processes);
void stop();
// Looks again when it is time (a few times a second while a program runs); comes back
// at once when no program runs. The milliseconds until it wants to look again, -1 when
// it has nothing to wait for.
int watch(bool program_running);
// The window is out of the way now.
bool away();
}  // namespace pc::frontend::window::aside
