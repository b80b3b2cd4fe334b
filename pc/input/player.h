// The event script player: applies a script's happenings to the mouse and keyboard as a
// person would, each one only once the program has seen the one before.
//
// Seen means: a key once getch has taken all its bytes; motion once INT 33h 0Bh has
// read it; a button change once INT 33h 03h has reported it. A happening is applied
// only when the program waits for input, which is how the player tells the waiting
// loops apart from the calls that take a program's start state:
//   - a kbhit after a round (since the previous kbhit) in which the program got
//     nothing new; every event loop that reads keys polls the mouse first, so its
//     start state has been taken by then;
//   - getch finding no key;
//   - a loop over the mouse alone (a button wait): several readings in a row with
//     nothing new while a button is reported down, or a very long run of them.
// A happening the program does not look for where it waits (a key during a button
// wait, motion in a keyboard-only loop, anything mouse without a driver) stays in
// the device, and after a few waits the player goes on with the next line.
//
// The program keeps the pointer itself, from the mickeys it reads, so the player keeps
// the same account to land `moveto` on its pixel: two mickeys a pixel, clamped to the
// whole 640 x 480 screen, starting at (480, 240), which is where a program of this
// machine puts its pointer at start. A program that sets another range or start
// position gets motion relative to that assumption.
#pragma once
#include <string>
#include <vector>

#include "pc/input/pointer.h"
#include "pc/input/script.h"
#include "pc/input/service.h"

namespace pc::input::player {
constexpr int screen_width = 640, screen_height = 480;
constexpr int start_x = pointer::start_x(screen_width), start_y = pointer::start_y(screen_height);

bool active();
// Plays `steps`; snapshot paths are taken relative to `folder`. `name` is how messages
// call the script.
void start(std::vector<Happening> steps, std::string folder, std::string name);
void stop();
// How many happenings have been applied, and going on from there: a kiosk's new start
// takes up the script where the last run left it.
size_t position();
void resume_at(size_t step);

void before(Call c);
void after(Call c, bool news);

// While a program runs on the console, the PC applies the next happening itself when
// the program waits for terminal input: a key is handed back in `code` for the
// terminal; motion goes to the mouse as usual; a button going down is handed back
// (it ends a hold) and, like a button going up, reaches no device; a snapshot is
// taken; Shift+PgUp and Shift+PgDn are handed back as paging the view back or
// forward, and a paste with its text in `text`. `none` when the script has run out.
enum class Step { none, key, press, scroll_back, scroll_forward, paste, other };
Step terminal_step(uint16_t& code, std::string& text);
// The message of a script that has run out while the program waits for input.
void report_run_out();

// Where the player believes the pointer is, in pixels.
int pointer_x();
int pointer_y();

// Writes the screen as a PNG; pc::snapshot_png unless a test puts another in.
using Snapshot = bool (*)(const std::string& path);
void set_snapshot(Snapshot s);
}  // namespace pc::input::player
