#include "pc/board/modes.h"

namespace pc::board {
namespace {
// Every board is a VGA: the standard BIOS modes. Only 320x200 of them has one byte
// per pixel; the others show as the blank screen.
constexpr ModeDef vga_mode13{0x13, 320, 200, true, 0x13};

// The Tseng BIOS's own 256-colour modes. The ET3000 has no 1024x768 mode.
constexpr ModeDef tseng_modes[] = {
    {0x2F, 640, 400, true, 0x2F},
    {0x2E, 640, 480, true, 0x2E},
    {0x30, 800, 600, true, 0x30},
    {0x38, 1024, 768, true, 0x38},
};

// VBE modes; 0Fh then reports the board's own number for the same screen.
constexpr ModeDef vbe_modes[] = {
    {0x100, 640, 400, true, 0x2F},
    {0x101, 640, 480, true, 0x2E},
    {0x103, 800, 600, true, 0x30},
    {0x105, 1024, 768, true, 0x38},
};

ModeDef standard[0x14];
bool standard_ready = false;

const ModeDef* standard_mode(uint16_t n) {
    if (n > 0x13) return nullptr;
    if (!standard_ready) {
        for (uint16_t i = 0; i <= 0x13; ++i) standard[i] = ModeDef{i, 640, 350, false, static_cast<uint8_t>(i)};
        standard[0x13] = vga_mode13;
        standard_ready = true;
    }
    return &standard[n];
}
}  // namespace

const ModeDef* find_mode(BoardKind kind, uint16_t number, bool through_vbe) {
    if (through_vbe) {
        if (kind != BoardKind::vesa) return nullptr;
        for (const ModeDef& m : vbe_modes)
            if (m.number == number) return &m;
        return standard_mode(number);  // VBE also sets the standard modes by number
    }
    if (number > 0xFF) return nullptr;
    if (const ModeDef* m = standard_mode(number)) return m;
    if (kind == BoardKind::et4000 || kind == BoardKind::et3000) {
        for (const ModeDef& m : tseng_modes) {
            if (m.number != number) continue;
            if (kind == BoardKind::et3000 && m.width == 1024) return nullptr;
            return &m;
        }
    }
    return nullptr;
}
}  // namespace pc::board
