// The shell's life: start-up, the menu loop on the main menu, and shutdown.
#pragma once

// Brings the shell up from the program's own path (argv[0]), runs the main menu and
// ends the process with status 0; it never returns.
[[noreturn]] void VokMain(int argc, char** argv);
