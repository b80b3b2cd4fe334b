// Game controllers as keys: what each button of a pad gives the program, one table for
// the window (SDL's game controllers) and the event scripts' `pad` lines, and the
// repeat of a held direction, as a held arrow key repeats.
#pragma once
#include <cstdint>
#include <string_view>

namespace pc::input::pad {
enum class Button : uint8_t { a, b, x, y, start, back, guide, up, down, left, right };

// The button a script names (A, B, X, Y, Start, Back, Guide, Up, Down, Left, Right,
// without regard to case); false when the word names none.
bool named(std::string_view word, Button& out);

// The DOS key code the button gives (keys.h), 0 for a button that gives none.
uint16_t key(Button b);

// The left stick's direction: one of the four, or none inside the dead zone. An axis
// runs from -32768 to 32767, y growing downwards; the larger axis wins.
constexpr int dead_zone = 12000;
enum class Stick : uint8_t { none, up, down, left, right };
Stick stick(int x, int y);
// The button a stick direction stands for (up, down, left or right).
Button button_of(Stick s);

// A held direction gives its key at once, again after `first_ms`, then every `next_ms`.
constexpr uint32_t first_ms = 400, next_ms = 80;
struct Repeat {
    uint16_t code = 0;    // the key repeating, 0 none
    uint32_t due = 0;     // when it is given next, in ms
};
// The direction goes down at `now`: its key, given at once.
uint16_t hold(Repeat& r, Button b, uint32_t now);
// It goes up (only the one held ends the repeat).
void release(Repeat& r, Button b);
// The key due by `now`, 0 when none; at most one a call, so a late look gives no burst.
uint16_t due(Repeat& r, uint32_t now);
// Milliseconds until the next key is due, -1 when nothing repeats.
int wait_ms(const Repeat& r, uint32_t now);
}  // namespace pc::input::pad
