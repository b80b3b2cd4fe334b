// The virtual PC's devices, connected when the machine boots. Each device's folder
// provides its install routine.
#pragma once
#include <string>

namespace pc {
void install_board();   // display board: INT 10h, VGA ports, display memory, BIOS equipment byte
void install_input();   // mouse driver (INT 33h), console keyboard, event script
// Starts the front end chosen by the settings (window or headless). False when it
// cannot run; the reason has been printed.
bool start_frontend();
void stop_frontend();
// Lets the front end show the board if it changed and take host events, waiting up to
// wait_ms for one when nothing is pending (wait_forever: until one comes).
constexpr int wait_forever = -1;
void frontend_pump(int wait_ms);
// From any thread: a pump that waits for a host event returns now.
void frontend_wake();
// Shows the board now if it changed (after the PC itself has drawn on it).
void frontend_present();
// The screen as it is now, as an indexed PNG; false when it could not be written.
bool snapshot_png(const std::string& path);
// The console bell as the front end makes it heard (a short tone in the window).
void frontend_bell();
}  // namespace pc
