/*
 * Unpacks one scan line from four bit planes into one byte per pixel, each 0..15.
 */
#include "pc/board/planes.h"

namespace pc::board {
void planar_row(const uint8_t* memory, uint16_t y, uint8_t* out) {
    const uint8_t* p0 = memory + uint32_t(y) * plane_pitch;
    for (uint16_t x = 0; x < plane_pitch; ++x) {
        uint8_t b0 = p0[x], b1 = p0[x + plane_size], b2 = p0[x + 2 * plane_size], b3 = p0[x + 3 * plane_size];
        // With 0x80 in b0 and b2 alone, the first pixel is 1 + 4 = 5.
        for (int bit = 7; bit >= 0; --bit)
            *out++ = static_cast<uint8_t>(((b0 >> bit) & 1) | (((b1 >> bit) & 1) << 1) | (((b2 >> bit) & 1) << 2) |
                                          (((b3 >> bit) & 1) << 3));
    }
}
}  // namespace pc::board
