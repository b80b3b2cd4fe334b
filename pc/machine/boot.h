// Bringing the virtual PC up: settings, memory, drives, devices, front end.
#pragma once
#include <string>

namespace pc {
// Boots the machine for a program started on the host as argv0. On success fills
// `dos_argv0` with the full DOS path of the running executable and returns 0; on a bad
// setting or a machine that cannot start, prints why on standard error and returns the
// exit status to end with (2).
int boot(const char* argv0, std::string& dos_argv0);

// Brings up only memory and drives from the settings in force (tests that need no
// devices).
void boot_core();
}  // namespace pc
