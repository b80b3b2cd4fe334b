// The virtual PC's input side: what the front end feeds into the mouse and keyboard,
// and the poll through which the devices let the host run while the program waits.
#pragma once
#include <cstdint>

namespace pc::input {
// From the front end (window events):
void push_key(uint16_t dos_code);        // 1..255 an ordinary key; 0xFF00 | scan an extended key
// Typed text: taken whole (true) by a program running on the console, or by a hold
// that it ends; otherwise it is for push_key, character by character.
bool push_text(const char* utf8);
// Shift+PgUp (1) or Shift+PgDn (-1): pages the console's view while it is shown
// (true); false: the key is the shell's PgUp or PgDn.
bool push_scroll(int pages);
// Pasted text: sent to a program running on the console (true); false when none runs,
// and the paste key or button is then the shell's as it always was.
bool push_paste(const char* utf8);
void add_motion(int mickeys_x, int mickeys_y);
// The host pointer is over screen pixel (x, y) of the mode shown: the program's pointer
// is brought there at its next reading of the motion counters.
void pointer_at(int x, int y);
void set_buttons(uint8_t bits);          // bit 0 left, bit 1 right, bit 2 middle
// The window's close button, pressed the how-manieth time: a program running on the
// console is ended as a hang-up ends it; the first close then asks the program to end
// as Alt+Q does (a hold of the console is over), the second ends the process.
void window_closed(int times);
// From the window's first close until the program has taken the Alt+Q it was sent:
// the program is on its way out, and a program it starts meanwhile (the next CALL of
// a list) is not run.
bool leaving();

// Called by the device services each time the program asks for input (kbhit, INT 33h):
// shows the board when it changed and takes host events, waiting for one when the
// program has long found nothing new. (The event script player hooks the
// same services and applies its next happening once the program has seen the last.)
void poll();

// Whether the program has asked the keyboard or mouse for input since the PC started:
// one that never did could not start (its configuration is missing, say).
bool asked_for_input();
}  // namespace pc::input
