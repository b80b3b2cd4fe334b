// Vertical runs.
#include "vokvga/asm.h"

void RepVLine(uint16_t x_pos, uint16_t y_pos, uint16_t delta_y, uint8_t value) {
    uint16_t offset;
    // Only the start is looked up; later rows step from it.
    if (!AsmGetVgaAddr(static_cast<int16_t>(x_pos), static_cast<int16_t>(y_pos), &offset)) return;
    for (uint16_t i = 0; i < delta_y; ++i) {
        vga_window[offset] = value;
        // A failed step ends the run early; bytes already written stay.
        if (!AsmStep(offset, vga_bpl)) return;
    }
}
