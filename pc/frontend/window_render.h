// The picture in the window: the board's screen as the window last showed it, scaled
// into the window's own pixels, and only the rows that changed handed to the display.
#pragma once
#include <SDL.h>

#include "pc/frontend/frontend.h"
#include "pc/frontend/window_scale.h"

namespace pc::frontend::window {
// Starts showing the machine's board in `win` (nothing is shown until a look).
void render_start(SDL_Window* win, const Machine* m);
void render_stop();

// Takes in what changed on the board since the last look and shows it; true when
// anything did.
bool show_changes();
// Shows the whole picture again, laid out anew for the window's size.
void show_all();

// The window's size in its own pixels, and where a picture of w x h lies in it.
void output_size(int& w, int& h);
Place place_for(int w, int h);

// For the window's statistics.
int presents();
long long presented_ns();
Place place();
}  // namespace pc::frontend::window
