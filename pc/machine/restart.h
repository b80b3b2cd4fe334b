// Kiosk use: the program is started again each time it ends by itself, as a DOS
// machine's start-up file runs its menu in a loop, until a signal ends the PC for good.
//
// The restart is a new start of the PC's own program, with the command line and the
// environment it was started with: the program keeps state of its own from start to
// end, which only a fresh process sets up as the first start did. An event script goes
// on in the new process where the last one stopped (VOKPC_SCRIPT_RESUME, the PC's own).
#pragma once

namespace pc::machine {
// Called at boot in kiosk use, before anything else is registered to run at exit, so
// that the restart comes after every other ending step (the memory report, the front
// end, the console, the programs the PC started). A signal that asks the PC to end
// (lifetime.h: a logout's or a service manager's SIGTERM) ends it for good.
void arm_restart();
}  // namespace pc::machine
