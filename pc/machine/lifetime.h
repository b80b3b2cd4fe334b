// The lifetime of what the PC starts, and of the PC itself. Every process a program on
// the PC starts stays the PC's own, whatever session or group it moved to: when one
// whose parent has gone ends, the PC reaps it; when the PC ends, all that is left of
// them is ended (SIGHUP, SIGKILL a second later). Between programs a detached one (a
// viewer a program opened) may go on running.
//
// SIGTERM, SIGHUP and SIGINT ask the PC to end: the program running on the console is
// ended, then the program on the PC is asked to leave as Alt+Q asks it (the input side
// sees to that), and it ends as it always does, with status 0, or 130 after SIGINT.
// The handlers only take note; the PC's waits look at the note, and a front end that
// sleeps in its own wait is woken from a thread of its own.
#pragma once
#include <sys/types.h>

namespace pc::machine {
// At the start of a program on the PC, before anything else: the signals are taken.
void take_signals();
// Once a front end that sleeps in a wait of its own is up (the window's): a thread of
// its own wakes it when a signal comes. Headless, the PC's waits see the note anyway.
void start_waker();
// At boot: the PC becomes the reaper of every process it starts, and ends what is
// left of them at exit (called before anything else that runs at exit is registered,
// but after a kiosk's new start, so that the run's own ending steps come first).
void watch_programs();

// The signal that asks the PC to end (SIGTERM, SIGHUP or SIGINT), 0 while none has
// come. A kiosk is not started again once this is set.
int ending_by_signal();
// How many such signals have come: a program on the console that was started before
// the last one is ended.
unsigned signals_received();

// Reaps the adopted processes that have ended (once a child's end was signalled), all
// but `keep` (the program on the console, whose status its run waits for; 0 for none).
void reap_adopted(pid_t keep);
// Ends every process the PC has started that is still there: SIGHUP (and SIGCONT, so
// that a stopped one hears it), then SIGKILL a second later; returns once they are gone.
void end_programs();
// SIGHUP (and SIGCONT) now to every process the PC has started but those of process
// group `except_group` (the program on the console, which its run ends): their second
// before SIGKILL runs from now, while the console's program has its own.
void hang_up_programs(pid_t except_group);
}  // namespace pc::machine
