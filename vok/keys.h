// The key codes the shell acts on, as GetEvent reports them: an ordinary key is its
// character (1 to 255), an extended key 0xFF00 plus its scan code.
#pragma once
#include <cstdint>

enum : uint16_t {
    KEY_BACKSPACE = 0x0008,
    KEY_ENTER = 0x000D,
    KEY_ESC = 0x001B,
    KEY_ALT_Q = 0xFF10,
    KEY_ALT_M = 0xFF32,
    KEY_F1 = 0xFF3B,
    KEY_F2 = 0xFF3C,
    KEY_HOME = 0xFF47,
    KEY_UP = 0xFF48,
    KEY_LEFT = 0xFF4B,
    KEY_RIGHT = 0xFF4D,
    KEY_DOWN = 0xFF50,
};
