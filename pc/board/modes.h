// The video modes each kind of board knows.
#pragma once
#include <cstdint>

#include "pc/machine/settings.h"

namespace pc::board {
struct ModeDef {
    uint16_t number;   // BIOS mode (below 0x100) or VBE mode number
    uint16_t width, height;
    bool graphics256;  // one byte per pixel, shown through the DAC
    uint8_t bios_number;  // what INT 10h 0Fh reports while the mode is set
};

// The mode `number` on a board of `kind`, or null when that board does not know it.
// `through_vbe` selects the VBE numbering (only a VESA board answers it).
const ModeDef* find_mode(BoardKind kind, uint16_t number, bool through_vbe);
}  // namespace pc::board
