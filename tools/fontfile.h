// The shell's font file: the bytes AA 55, the glyph width and height as little-endian
// 16-bit numbers, two reserved bytes, then 256 glyph slots for the codes of code page
// 437. A slot is ((width + 7) / 8) * height bytes; the glyph's pixels fill it as one
// stream of width * height bits, most significant bit first, row after row, with no
// padding at the ends of rows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/bitmapfont.h"

namespace voktools {

struct VokFont {
    std::vector<uint8_t> bytes;    // the whole file
    std::vector<int> missing;      // codes for which the font has no glyph (left blank)
};

// The glyph index that draws code page 437 code `code`, or -1. With a Unicode table the
// font's own characters decide; without one the glyphs are taken to be in code page 437
// order, and so they are when `positional` is set.
int GlyphForCode(const BitmapFont& font, uint8_t code, bool positional);

// Builds the font file. False with a reason when the cell is too large for the shell:
// a slot must stay below 256 bytes and a cell within 1,024 pixels.
bool MakeVokFont(const BitmapFont& font, bool positional, VokFont& out, std::string& error);

}  // namespace voktools
