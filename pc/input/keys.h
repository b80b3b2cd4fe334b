// The names an event script gives the keys of a PC keyboard, and the DOS code each
// key gives the program: 1 to 255 the byte console input delivers, 0xFF00 plus the
// scan code for an extended key (console input delivers 0 and then the scan code).
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace pc::input {
struct KeyName {
    const char* name;
    uint16_t code;
};

constexpr uint16_t extended(uint8_t scan) { return static_cast<uint16_t>(0xFF00 | scan); }

// The named keys (Enter, Esc, F1, Home, ...), matched without regard to case.
std::span<const KeyName> named_keys();

// Whether a and b are the same words when the case of letters is ignored: how script
// keywords and key names are matched.
bool same_letters(std::string_view a, std::string_view b);

// The scan code of a letter key (either case), 0 for anything else.
uint8_t letter_scan_code(char letter);

// The DOS code of a script key name: a named key, Alt+LETTER, Ctrl+LETTER or one
// printable character standing for itself. 0 when the name names no key.
uint16_t key_code(std::string_view name);
}  // namespace pc::input
