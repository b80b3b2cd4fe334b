// The virtual PC's devices, connected when the machine boots. Each device's folder
// provides its install routine.
#pragma once

namespace pc {
void install_board();   // display board: INT 10h, VGA ports, display memory, BIOS equipment byte
void install_input();   // mouse driver (INT 33h) and console keyboard
// Starts the front end chosen by the settings (window or headless). False when it
// cannot run; the reason has been printed.
bool start_frontend();
void stop_frontend();
}  // namespace pc
