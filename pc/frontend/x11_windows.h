// The windows of other programs on an X display: whether one of a set of processes
// shows a window of its own, and the stacking asked of the window manager when the PC's
// window makes way for it. A connection of its own, apart from the window library's.
#pragma once
#include <sys/types.h>

#include <memory>
#include <vector>

namespace pc::frontend::x11 {
struct Display;  // the connection and what it knows of the server

// A connection to the display `name` (null: $DISPLAY); null when none can be opened.
std::unique_ptr<Display, void (*)(Display*)> open(const char* name);

// A top-level window on the screen, viewable and larger than a pixel, whose owner is one
// of `pids`; 0 when there is none. The owner is the client the X-Resource extension
// names for the window's connection, or, where the server lacks it, the window's
// _NET_WM_PID. Under a window manager the windows inside its frames count.
unsigned long find_window(Display* d, const std::vector<pid_t>& pids);

// Whether the window is viewable now.
bool viewable(Display* d, unsigned long window);

// Where a window cannot be iconified: `below` goes under the others, `above` over them
// and is made the active window (through the window manager, when there is one).
void restack(Display* d, unsigned long below, unsigned long above);
}  // namespace pc::frontend::x11
