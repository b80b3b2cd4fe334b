// Single pixels.
#include "vokvga/asm.h"

uint16_t RdPixel(uint16_t x_pos, uint16_t y_pos) {
    uint16_t offset;
    // A pixel is 0 to 255, so 0xFFFF can only mean off screen.
    if (!AsmGetVgaAddr(static_cast<int16_t>(x_pos), static_cast<int16_t>(y_pos), &offset)) return 0xFFFF;
    return vga_window[offset];
}

void WrPixel(uint16_t x_pos, uint16_t y_pos, uint8_t value, uint8_t RAST_OP) {
    if (RAST_OP < 1 || RAST_OP > 4) RAST_OP = 1;  // anything else replaces
    uint16_t offset;
    if (!AsmGetVgaAddr(static_cast<int16_t>(x_pos), static_cast<int16_t>(y_pos), &offset)) return;
    // AsmGetVgaAddr has already selected the bank. The XOR, OR and AND cases read the screen byte
    // back through this reference before writing it.
    uint8_t& p = vga_window[offset];
    switch (RAST_OP) {
    case 2: p ^= value; break;
    case 3: p |= value; break;
    case 4: p &= value; break;
    default: p = value; break;
    }
}
