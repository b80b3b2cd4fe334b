// What the mouse driver, the console keyboard, the front end's feed and the event
// script player share inside the virtual PC.
#pragma once
#include <cstdint>

namespace pc::input {
// The device services a program calls when it looks for input.
enum class Call : uint8_t {
    read_motion,   // INT 33h 0Bh
    read_buttons,  // INT 33h 03h
    key_waiting,   // kbhit
    take_key,      // getch finding no key yet (it then waits)
};

// Called by each service before it answers, and after it answered with whether the
// program got something new: motion, a button state unlike the last one reported, a
// key waiting, a key byte taken.
void before(Call c);
void after(Call c, bool news);

// The mouse (mouse.cpp). Resetting forgets motion and buttons and fits the driver, or
// leaves INT 33h without a service, as a PC without a mouse driver has it.
void reset_mouse(bool driver);
bool mouse_driver();
void feed_motion(int mickeys_x, int mickeys_y);
void feed_position(int x, int y);  // the host pointer, in screen pixels of the mode shown
void feed_buttons(uint8_t bits);
uint8_t buttons();           // what the buttons are now
uint8_t reported_buttons();  // what function 03h last told the program

// The console keyboard (keyboard.cpp): a type-ahead buffer of 15 keys, as the BIOS
// keeps. Keys are counted as they are fed and as the program has taken all of a key's
// bytes.
void reset_keyboard();
bool feed_key(uint16_t dos_code);  // false when the buffer is full or the code is 0
void drop_waiting_keys();          // the keys not yet taken are gone (counted as taken)
uint64_t keys_fed();
uint64_t keys_taken();
}  // namespace pc::input
