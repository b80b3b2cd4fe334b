/*
 * Compares the window's key and text translation with tables of expected results. dos_key gives
 * the code for a key with its modifiers, or 0 where the character is left to text input, which
 * text_codes turns into code page 437 bytes. console_key picks out the combinations the console
 * keeps for itself. The tests pass plain values and need no window.
 */
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "pc/frontend/window_keymap.h"

namespace {

using pc::frontend::dos_key;

// A code below 0x100 is the character itself, so Ctrl with a letter gives its place in the
// alphabet: a is 1, z is 26. Keys without a character carry 0xFF in the high byte and a scan code
// in the low one, as F1 does with 0xFF3B; 0 means the key gives no code here.
struct KeyCase {
    SDL_Keycode sym;
    uint16_t mod;
    uint16_t code;
};

TEST(WindowKeymap, PcCodes) {
    const KeyCase cases[] = {
        {SDLK_RETURN, 0, 13},         {SDLK_KP_ENTER, 0, 13},      {SDLK_ESCAPE, 0, 27},
        {SDLK_BACKSPACE, 0, 8},       {SDLK_TAB, 0, 9},            {SDLK_TAB, KMOD_LSHIFT, 0xFF0F},
        {SDLK_F1, 0, 0xFF3B},         {SDLK_F10, 0, 0xFF44},       {SDLK_F11, 0, 0xFF85},
        {SDLK_F12, 0, 0xFF86},        {SDLK_F1, KMOD_LSHIFT, 0xFF54}, {SDLK_F2, KMOD_LCTRL, 0xFF5F},
        {SDLK_F3, KMOD_RALT, 0xFF6A}, {SDLK_HOME, 0, 0xFF47},      {SDLK_UP, 0, 0xFF48},
        {SDLK_PAGEUP, 0, 0xFF49},     {SDLK_LEFT, 0, 0xFF4B},      {SDLK_RIGHT, 0, 0xFF4D},
        {SDLK_END, 0, 0xFF4F},        {SDLK_DOWN, 0, 0xFF50},      {SDLK_PAGEDOWN, 0, 0xFF51},
        {SDLK_INSERT, 0, 0xFF52},     {SDLK_DELETE, 0, 0xFF53},    {SDLK_LEFT, KMOD_LCTRL, 0xFF73},
        {SDLK_q, KMOD_LALT, 0xFF10},  {SDLK_m, KMOD_LALT, 0xFF32}, {SDLK_a, KMOD_LALT, 0xFF1E},
        {SDLK_z, KMOD_RALT, 0xFF2C},  {SDLK_x, KMOD_LALT | KMOD_LSHIFT, 0xFF2D},
        {SDLK_a, KMOD_LCTRL, 1},      {SDLK_z, KMOD_RCTRL, 26},    {SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, 3},
        {SDLK_1, KMOD_LALT, 0xFF78},  {SDLK_0, KMOD_LALT, 0xFF81},
        {SDLK_KP_7, 0, 0xFF47},       {SDLK_KP_2, 0, 0xFF50},      {SDLK_KP_PERIOD, 0, 0xFF53},
        // Left to text input: printable characters, shifted or not, and the keypad's digits.
        {SDLK_a, 0, 0},               {SDLK_a, KMOD_LSHIFT, 0},    {SDLK_1, KMOD_LSHIFT, 0},
        {SDLK_SPACE, 0, 0},           {SDLK_KP_7, KMOD_NUM, 0},    {SDLK_LSHIFT, KMOD_LSHIFT, 0},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(dos_key(c.sym, c.mod), c.code) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
}

TEST(WindowKeymap, TheConsolesOwnKeys) {
    using pc::frontend::ConsoleKey;
    // The modifiers must match exactly: an extra Ctrl or Alt turns the key back into an ordinary
    // one. Num Lock is a state and not a held key, so it makes no difference.
    struct Case {
        SDL_Keycode sym;
        uint16_t mod;
        ConsoleKey key;
    } cases[] = {
        {SDLK_PAGEUP, KMOD_LSHIFT, ConsoleKey::scroll_back},    {SDLK_PAGEDOWN, KMOD_RSHIFT, ConsoleKey::scroll_forward},
        {SDLK_INSERT, KMOD_LSHIFT, ConsoleKey::paste},          {SDLK_v, KMOD_LCTRL | KMOD_LSHIFT, ConsoleKey::paste},
        {SDLK_PAGEUP, KMOD_LSHIFT | KMOD_NUM, ConsoleKey::scroll_back},
        {SDLK_PAGEUP, 0, ConsoleKey::none},                     {SDLK_PAGEUP, KMOD_LCTRL | KMOD_LSHIFT, ConsoleKey::none},
        {SDLK_INSERT, 0, ConsoleKey::none},                     {SDLK_INSERT, KMOD_LSHIFT | KMOD_LALT, ConsoleKey::none},
        {SDLK_v, KMOD_LCTRL, ConsoleKey::none},                 {SDLK_v, KMOD_LSHIFT, ConsoleKey::none},
        {SDLK_v, KMOD_LCTRL | KMOD_LSHIFT | KMOD_LALT, ConsoleKey::none}, {SDLK_KP_9, KMOD_LSHIFT, ConsoleKey::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc::frontend::console_key(c.sym, c.mod), c.key) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
}

TEST(WindowKeymap, TypedTextInCodePage437) {
    using Codes = std::vector<uint8_t>;
    struct TextCase {
        const char* utf8;
        Codes codes;
    };
    // In the last row \xc3 lacks its continuation byte, \x80 has no lead byte and \xe9 is cut off
    // by the end of the string. Only the bad bytes go: the bracket after \xc3 must survive.
    const TextCase cases[] = {
        {"a~ ", {'a', '~', ' '}},
        {"\u00e9\u00fc\u00a3", {0x82, 0x81, 0x9C}},  // e acute, u umlaut, pound
        {"\u00c7\u00a0\u03b1\u2593", {0x80, 0xFF, 0xE0, 0xB2}},
        {"\u20ac\U0001F600x", {'x'}},  // no euro or emoji in the code page
        {"\t\x7f", {}},                // control characters are keys of their own
        {"\xc3(\x80\xe9", {'('}},     // broken sequences are skipped
    };
    for (const TextCase& c : cases) EXPECT_EQ(pc::frontend::text_codes(c.utf8), c.codes) << c.utf8;
}

TEST(WindowKeymap, EveryLetterUnderAlt) {
    const char* qwerty = "QWERTYUIOP";  // scan codes 0x10 to 0x19, then the rows below
    // Letters side by side on the keyboard have consecutive scan codes, while SDL's key symbols
    // follow the alphabet. So W, at i = 1, is SDLK_a + 22 and must give 0xFF11.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(dos_key(SDLK_a + (qwerty[i] - 'A'), KMOD_LALT), 0xFF10 + i) << qwerty[i];
    const char* home_row = "ASDFGHJKL";
    // The codes jump between rows: P ends the first at 0x19 and A starts this one at 0x1E.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(dos_key(SDLK_a + (home_row[i] - 'A'), KMOD_LALT), 0xFF1E + i) << home_row[i];
    const char* bottom_row = "ZXCVBNM";
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(dos_key(SDLK_a + (bottom_row[i] - 'A'), KMOD_LALT), 0xFF2C + i) << bottom_row[i];
}

}  // namespace
