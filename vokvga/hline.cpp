// Horizontal runs.
#include "vokvga/asm.h"

// Only the start of the run is checked against the screen; when it lies outside, the buffer stays
// untouched.
void RdHLine(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint8_t* buffer) {
    uint16_t offset;
    if (!AsmGetVgaAddr(static_cast<int16_t>(x_pos), static_cast<int16_t>(y_pos), &offset)) return;
    // The move runs twice when the run crosses a bank, so buffer is captured by reference and
    // advanced: 100 bytes from offset 65500 go as 36, then 64.
    AsmRun(offset, delta_x, [&](uint8_t* screen, uint32_t n) {
        std::memcpy(buffer, screen, n);
        buffer += n;
    });
}

void WrHLine(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, const uint8_t* buffer) {
    uint16_t offset;
    if (!AsmGetVgaAddr(static_cast<int16_t>(x_pos), static_cast<int16_t>(y_pos), &offset)) return;
    AsmRun(offset, delta_x, [&](uint8_t* screen, uint32_t n) {
        std::memcpy(screen, buffer, n);
        buffer += n;
    });
}

void RepHLine(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint8_t value) {
    uint16_t offset;
    if (!AsmGetVgaAddr(static_cast<int16_t>(x_pos), static_cast<int16_t>(y_pos), &offset)) return;
    AsmRun(offset, delta_x, [&](uint8_t* screen, uint32_t n) { std::memset(screen, value, n); });
}
