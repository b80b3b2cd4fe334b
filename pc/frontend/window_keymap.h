// PC keyboard codes for host keys, as the DOS console reports them: 1..255 for an
// ordinary key, 0xFF00 | scan code for an extended one.
#pragma once
#include <SDL_keycode.h>

#include <cstdint>
#include <vector>

namespace pc::frontend {
// The code of a key press with its modifiers (SDL_Keymod bits), or 0 when the key is
// left to text input (printable characters) or has no PC code.
uint16_t dos_key(SDL_Keycode sym, uint16_t mod);

// Keys that act on the console, as a terminal window's own keys do, before they are
// PC keys: Shift+PgUp and Shift+PgDn page its view, Shift+Insert and Ctrl+Shift+V
// paste the clipboard. Where the console does not take them they are PC keys after all.
enum class ConsoleKey { none, scroll_back, scroll_forward, paste };
ConsoleKey console_key(SDL_Keycode sym, uint16_t mod);

// The codes of typed text (UTF-8) in the PC's character set, code page 437: printable
// ASCII as itself, other characters by their code page 437 code; characters it lacks,
// control characters and broken sequences are left out.
std::vector<uint8_t> text_codes(const char* utf8);
}  // namespace pc::frontend
