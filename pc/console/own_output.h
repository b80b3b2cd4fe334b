// The PC's standard output, and the running program's own writes to it: watched when a
// hold could show them, so that a program that ends with messages before it ever
// showed a graphics screen (start-up failures), or that ends in failure after writing
// on the text screen it went back to, has them seen on the console.
#pragma once
#include <cstddef>

namespace pc::console {
// Writes to the PC's standard output as the host has it.
void host_write(const char* bytes, size_t n);

// From now on the program's standard output is watched (at boot, after the front end
// is up). Each take moves what it wrote so far onto the console and on to the host.
void watch_own_output();
void take_own_output();

// Holds the console at the end of the run (used by the watcher's exit handler), with
// a line that says the key closes it.
void hold_at_exit();
}  // namespace pc::console
