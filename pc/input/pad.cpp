/*
 * Maps pad buttons to key codes through one table and times the repeat of a held direction. A
 * stick reading becomes a direction button through stick and button_of; hold gives its key at
 * once, and due hands out the repeats until release. The caller owns the Repeat and supplies the
 * clock.
 */
#include "pc/input/pad.h"

#include <array>
#include <cstdlib>

#include "pc/input/keys.h"

namespace pc::input::pad {
namespace {
struct Entry {
    Button button;
    const char* name;
    uint16_t code;
};
// X hides the windows to see the picture (Alt+M); Y is left free.
const std::array<Entry, 11> table{{
    {Button::a, "A", 0x0D},
    {Button::b, "B", 0x1B},
    {Button::x, "X", extended(0x32)},
    {Button::y, "Y", 0},
    {Button::start, "Start", extended(0x3B)},
    {Button::back, "Back", extended(0x3C)},
    {Button::guide, "Guide", extended(0x10)},
    {Button::up, "Up", extended(0x48)},
    {Button::down, "Down", extended(0x50)},
    {Button::left, "Left", extended(0x4B)},
    {Button::right, "Right", extended(0x4D)},
}};

bool is_direction(Button b) {
    return b == Button::up || b == Button::down || b == Button::left || b == Button::right;
}
}  // namespace

bool named(std::string_view word, Button& out) {
    for (const Entry& e : table)
        if (same_letters(word, e.name)) {
            out = e.button;
            return true;
        }
    return false;
}

uint16_t key(Button b) {
    for (const Entry& e : table)
        if (e.button == b) return e.code;
    return 0;
}

Stick stick(int x, int y) {
    if (std::abs(x) < dead_zone && std::abs(y) < dead_zone) return Stick::none;
    if (std::abs(x) > std::abs(y)) return x < 0 ? Stick::left : Stick::right;
    return y < 0 ? Stick::up : Stick::down;
}

Button button_of(Stick s) {
    switch (s) {
    case Stick::up: return Button::up;
    case Stick::down: return Button::down;
    case Stick::left: return Button::left;
    // Stick::none lands here too, so callers must rule it out first.
    default: return Button::right;
    }
}

uint16_t hold(Repeat& r, Button b, uint32_t now) {
    uint16_t code = key(b);
    // Other buttons leave a running repeat alone; a second direction replaces the first.
    if (is_direction(b)) {
        r.code = code;
        r.due = now + first_ms;
    }
    return code;
}

void release(Repeat& r, Button b) {
    // After Left then Right, letting go of Left finds Right's code here and the repeat goes on.
    if (r.code && r.code == key(b)) r.code = 0;
}

uint16_t due(Repeat& r, uint32_t now) {
    // The signed difference survives the wrap of the 32-bit clock: due at 0x10, seen from
    // 0xFFFFFFF0, gives -32, so not yet.
    if (!r.code || int32_t(now - r.due) < 0) return 0;
    // Counted from now, not from the old due time: a key due at 1400 but fetched at 1700 comes
    // next at 1780.
    r.due = now + next_ms;
    return r.code;
}

int wait_ms(const Repeat& r, uint32_t now) {
    if (!r.code) return -1;
    int32_t left = int32_t(r.due - now);
    return left > 0 ? left : 0;
}
}  // namespace pc::input::pad
