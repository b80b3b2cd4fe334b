/*
 * Turns SDL key presses into 16-bit console codes and typed UTF-8 into code page 437 bytes,
 * keeping no state between calls. The window asks console_key first, and goes on to dos_key only
 * if the console did not take the key. A 0 from dos_key leaves the press to the text event that
 * may follow, whose characters go through text_codes; after any other code the window drops that
 * text, so one press does not arrive twice.
 */
#include "pc/frontend/window_keymap.h"

#include "pc/input/keys.h"

namespace pc::frontend {
namespace {
constexpr uint16_t ext(uint8_t scan) { return input::extended(scan); }

// Extended codes of a key alone, with Shift, with Ctrl and with Alt.
struct Ext {
    // Bare scan codes, before ext makes them extended; 0 marks a combination that has no code.
    uint8_t plain, shift, ctrl, alt;
};

// Only one modifier counts: Alt outranks Ctrl, and Ctrl outranks Shift. Ctrl+Shift+Home therefore
// gives the Ctrl code, 0x77.
uint16_t pick(const Ext& e, bool shift, bool ctrl, bool alt) {
    uint8_t s = alt ? e.alt : ctrl ? e.ctrl : shift ? e.shift : e.plain;
    return s ? ext(s) : 0;
}

// The cursor block; the keypad gives the same keys while Num Lock is off.
bool navigation(SDL_Keycode sym, bool num_lock, Ext& e) {
    auto kp = [&](Ext v) {
        if (num_lock) return false;  // digits and the point then come as text
        e = v;
        return true;
    };
    // Shift repeats the plain code throughout this block, so a program cannot tell Shift+Left from
    // Left by the code alone.
    const Ext home{0x47, 0x47, 0x77, 0x97}, up{0x48, 0x48, 0x8D, 0x98}, pgup{0x49, 0x49, 0x84, 0x99},
        left{0x4B, 0x4B, 0x73, 0x9B}, right{0x4D, 0x4D, 0x74, 0x9D}, end{0x4F, 0x4F, 0x75, 0x9F},
        down{0x50, 0x50, 0x91, 0xA0}, pgdn{0x51, 0x51, 0x76, 0xA1}, ins{0x52, 0x52, 0x92, 0xA2},
        del{0x53, 0x53, 0x93, 0xA3}, centre{0x4C, 0x4C, 0x8F, 0};
    switch (sym) {
    case SDLK_HOME: e = home; return true;
    case SDLK_UP: e = up; return true;
    case SDLK_PAGEUP: e = pgup; return true;
    case SDLK_LEFT: e = left; return true;
    case SDLK_RIGHT: e = right; return true;
    case SDLK_END: e = end; return true;
    case SDLK_DOWN: e = down; return true;
    case SDLK_PAGEDOWN: e = pgdn; return true;
    case SDLK_INSERT: e = ins; return true;
    case SDLK_DELETE: e = del; return true;
    case SDLK_KP_7: return kp(home);
    case SDLK_KP_8: return kp(up);
    case SDLK_KP_9: return kp(pgup);
    case SDLK_KP_4: return kp(left);
    case SDLK_KP_5: return kp(centre);
    case SDLK_KP_6: return kp(right);
    case SDLK_KP_1: return kp(end);
    case SDLK_KP_2: return kp(down);
    case SDLK_KP_3: return kp(pgdn);
    case SDLK_KP_0: return kp(ins);
    case SDLK_KP_PERIOD: return kp(del);
    default: return false;
    }
}
}  // namespace

uint16_t dos_key(SDL_Keycode sym, uint16_t mod) {
    const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    const bool num_lock = mod & KMOD_NUM;

    // SDL's letter keycodes are the lower-case ASCII values whether or not Shift is held, so the
    // difference is the place in the alphabet: Ctrl+C has i = 2 and gives 3.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        int i = sym - SDLK_a;
        if (alt) return ext(input::letter_scan_code(static_cast<char>('a' + i)));
        if (ctrl) return static_cast<uint16_t>(i + 1);
        return 0;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        uint8_t i = static_cast<uint8_t>(sym - SDLK_F1);
        // Each modifier has its own run of ten consecutive codes. F3 has i = 2: 0x3D plain, 0x56
        // with Shift, 0x60 with Ctrl, 0x6A with Alt.
        return pick(Ext{uint8_t(0x3B + i), uint8_t(0x54 + i), uint8_t(0x5E + i), uint8_t(0x68 + i)}, shift, ctrl, alt);
    }
    // F11 and F12 do not continue those runs (F10 alone is 0x44), so their codes are spelled out.
    if (sym == SDLK_F11) return pick(Ext{0x85, 0x87, 0x89, 0x8B}, shift, ctrl, alt);
    if (sym == SDLK_F12) return pick(Ext{0x86, 0x88, 0x8A, 0x8C}, shift, ctrl, alt);

    // Left unset when navigation returns false, so it may be read only after true.
    Ext nav;
    if (navigation(sym, num_lock, nav)) return pick(nav, shift, ctrl, alt);

    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return alt ? ext(0x1C) : ctrl ? 10 : 13;
    case SDLK_ESCAPE: return alt ? ext(0x01) : 27;
    case SDLK_BACKSPACE: return alt ? ext(0x0E) : ctrl ? 127 : 8;
    case SDLK_TAB: return alt ? ext(0xA5) : ctrl ? ext(0x94) : shift ? ext(0x0F) : 9;
    default: break;
    }

    if (alt) {  // the top row under Alt
        // Alt+3 gives 0x78 + 2 = 0x7A; 0 comes after 9 on the row, so it has the next code, 0x81.
        if (sym >= SDLK_1 && sym <= SDLK_9) return ext(static_cast<uint8_t>(0x78 + (sym - SDLK_1)));
        if (sym == SDLK_0) return ext(0x81);
        if (sym == SDLK_MINUS) return ext(0x82);
        if (sym == SDLK_EQUALS) return ext(0x83);
    }
    // These carry on from Ctrl+Z, which is 26.
    if (ctrl) {
        if (sym == SDLK_LEFTBRACKET) return 27;
        if (sym == SDLK_BACKSLASH) return 28;
        if (sym == SDLK_RIGHTBRACKET) return 29;
    }
    return 0;
}

ConsoleKey console_key(SDL_Keycode sym, uint16_t mod) {
    const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    if (!shift || alt) return ConsoleKey::none;
    // Past this line Shift is the only modifier of the three held; Ctrl+Shift+PgUp stays a PC key.
    if (ctrl) return sym == SDLK_v ? ConsoleKey::paste : ConsoleKey::none;
    switch (sym) {
    case SDLK_PAGEUP: return ConsoleKey::scroll_back;
    case SDLK_PAGEDOWN: return ConsoleKey::scroll_forward;
    case SDLK_INSERT: return ConsoleKey::paste;
    default: return ConsoleKey::none;
    }
}

namespace {
// Code page 437 from 0x80 on, as Unicode.
constexpr char16_t cp437_high[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
    0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310,
    0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF,
    0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2,
    0x25A0, 0x00A0};

// 0 can mean "not in the set" because real results start at 0x20. For example, U+00E9 stands at
// index 2 of the table and gives 0x82.
uint8_t cp437_code(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
    for (int i = 0; i < 128; ++i)
        if (cp437_high[i] == c) return static_cast<uint8_t>(0x80 + i);
    return 0;
}
}  // namespace

std::vector<uint8_t> text_codes(const char* utf8) {
    std::vector<uint8_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        char32_t c = *p;
        int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        ++p;
        if (more < 0) continue;  // a stray continuation byte
        c &= more == 0 ? 0x7F : more == 1 ? 0x1F : more == 2 ? 0x0F : 0x07;
        bool broken = false;
        // The string's closing zero is no continuation byte either, so a sequence cut short at the
        // end stops here without reading past it.
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                broken = true;
                break;
            }
            c = (c << 6) | (*p & 0x3F);
        }
        // The byte that broke the sequence has not been consumed and is read next as a fresh
        // start: C3 41 still yields "A".
        if (broken) continue;
        if (uint8_t code = cp437_code(c)) out.push_back(code);
    }
    return out;
}
}  // namespace pc::frontend
