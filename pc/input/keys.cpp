/*
 * Turns the text name of a key into the 16-bit code that the keyboard buffer takes. key_code tries
 * a single character first, then the table of named keys, then the Alt+ and Ctrl+ forms; 0 means
 * no match, and feed_key refuses it. The tables are constant and no state is kept between calls.
 */
#include "pc/input/keys.h"

#include <array>
#include <cctype>

namespace pc::input {
namespace {
constexpr std::array<KeyName, 27> table{{
    {"Enter", 0x0D},          {"Esc", 0x1B},            {"Backspace", 0x08},      {"Tab", 0x09},
    {"Space", 0x20},          {"F1", extended(0x3B)},   {"F2", extended(0x3C)},   {"F3", extended(0x3D)},
    {"F4", extended(0x3E)},   {"F5", extended(0x3F)},   {"F6", extended(0x40)},   {"F7", extended(0x41)},
    {"F8", extended(0x42)},   {"F9", extended(0x43)},   {"F10", extended(0x44)},  {"F11", extended(0x85)},
    {"F12", extended(0x86)},  {"Home", extended(0x47)}, {"Up", extended(0x48)},   {"PgUp", extended(0x49)},
    {"Left", extended(0x4B)}, {"Right", extended(0x4D)}, {"End", extended(0x4F)}, {"Down", extended(0x50)},
    {"PgDn", extended(0x51)}, {"Ins", extended(0x52)},  {"Del", extended(0x53)},
}};

// Scan codes of the letter keys, A to Z, as the PC keyboard's rows lay them out.
constexpr std::array<uint8_t, 26> letter_scans{0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Plain ASCII ranges, whatever the locale, keep the index into letter_scans between 0 and 25.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

std::span<const KeyName> named_keys() { return table; }

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative char values other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

uint8_t letter_scan_code(char letter) {
    if (!is_letter(letter)) return 0;
    return letter_scans[static_cast<size_t>(std::toupper(static_cast<unsigned char>(letter)) - 'A')];
}

uint16_t key_code(std::string_view name) {
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        // Case is kept here: "a" gives 0x61 and "A" 0x41. A space gives 0 and has to be written as
        // Space.
        return c > 0x20 && c < 0x7F ? c : 0;
    }
    for (const KeyName& k : table)
        if (same_letters(name, k.name)) return k.code;
    if (name.size() == 5 && is_letter(name[4])) {
        // For Alt+X, X is index 23, its scan code is 0x2D and the result 0xFF2D.
        if (same_letters(name.substr(0, 4), "Alt+")) return extended(letter_scan_code(name[4]));
    }
    if (name.size() == 6 && is_letter(name[5])) {
        // Ctrl+C gives 3; Ctrl+M gives 13, the same code as Enter.
        if (same_letters(name.substr(0, 5), "Ctrl+"))
            return static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(name[5])) - 'A' + 1);
    }
    return 0;
}
}  // namespace pc::input
