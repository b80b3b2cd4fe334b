/*
 * Stretches glyphs for double-size lines: picks each output row's source row, then doubles half
 * its pixels.
 */
#include "pc/console/line_size.h"

namespace pc::console {
namespace {
// Four pixels of a glyph row, each made two wide.
uint8_t widen(uint8_t nibble) {
    uint8_t out = 0;
    // Bit b fills bits 2b and 2b+1, so 0x5 becomes 0x33.
    for (int b = 0; b < 4; ++b)
        if (nibble & (1 << b)) out = static_cast<uint8_t>(out | (3 << (2 * b)));
    return out;
}
}  // namespace

void scale_glyph(const uint8_t* glyph, LineSize size, int col, uint8_t out[glyph_height]) {
    for (int y = 0; y < glyph_height; ++y) {
        // On double-height lines halving y shows each source row twice; wide lines keep y.
        int from = size == LineSize::top ? y / 2 : size == LineSize::bottom ? glyph_height / 2 + y / 2 : y;
        uint8_t bits = glyph[from];
        if (size != LineSize::normal) bits = widen(col % 2 ? bits & 0x0F : bits >> 4);
        out[y] = bits;
    }
}
}  // namespace pc::console
