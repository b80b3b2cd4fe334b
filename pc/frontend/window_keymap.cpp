#include "pc/frontend/window_keymap.h"

#include "pc/input/keys.h"

namespace pc::frontend {
namespace {
constexpr uint16_t ext(uint8_t scan) { return input::extended(scan); }

// Extended codes of a key alone, with Shift, with Ctrl and with Alt.
struct Ext {
    uint8_t plain, shift, ctrl, alt;
};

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

    if (sym >= SDLK_a && sym <= SDLK_z) {
        int i = sym - SDLK_a;
        if (alt) return ext(input::letter_scan_code(static_cast<char>('a' + i)));
        if (ctrl) return static_cast<uint16_t>(i + 1);
        return 0;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        uint8_t i = static_cast<uint8_t>(sym - SDLK_F1);
        return pick(Ext{uint8_t(0x3B + i), uint8_t(0x54 + i), uint8_t(0x5E + i), uint8_t(0x68 + i)}, shift, ctrl, alt);
    }
    if (sym == SDLK_F11) return pick(Ext{0x85, 0x87, 0x89, 0x8B}, shift, ctrl, alt);
    if (sym == SDLK_F12) return pick(Ext{0x86, 0x88, 0x8A, 0x8C}, shift, ctrl, alt);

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
        if (sym >= SDLK_1 && sym <= SDLK_9) return ext(static_cast<uint8_t>(0x78 + (sym - SDLK_1)));
        if (sym == SDLK_0) return ext(0x81);
        if (sym == SDLK_MINUS) return ext(0x82);
        if (sym == SDLK_EQUALS) return ext(0x83);
    }
    if (ctrl) {
        if (sym == SDLK_LEFTBRACKET) return 27;
        if (sym == SDLK_BACKSLASH) return 28;
        if (sym == SDLK_RIGHTBRACKET) return 29;
    }
    return 0;
}
}  // namespace pc::frontend
