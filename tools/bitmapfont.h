// A console font as read from its file: fixed-size glyphs, each row padded to whole
// bytes, most significant bit leftmost, and for each glyph the Unicode characters it
// draws when the font says so.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace voktools {

struct BitmapFont {
    int width = 0;
    int height = 0;
    std::vector<std::vector<uint8_t>> glyphs;   // height * RowBytes() bytes each
    std::vector<std::vector<char32_t>> chars;   // per glyph; empty without a table
    bool has_unicode = false;

    int RowBytes() const { return (width + 7) / 8; }
    bool Pixel(size_t glyph, int x, int y) const {
        return (glyphs[glyph][size_t(y) * RowBytes() + size_t(x) / 8] >> (7 - x % 8)) & 1;
    }
};

// Reads a PSF1 or PSF2 console font from its bytes (already uncompressed). False with
// a reason in `error` when the data is not a whole PSF font.
bool ReadPsf(const std::vector<uint8_t>& data, BitmapFont& font, std::string& error);

// Reads a monospaced BDF font. Glyphs are placed in the cell given by the font's
// bounding box; code points are Unicode for the ISO10646 and ISO8859-1 registries,
// otherwise the glyphs are taken as being in code page 437 order.
bool ReadBdf(const std::string& text, BitmapFont& font, std::string& error);

// Reads a whole file, uncompressing it when it is gzip-compressed.
bool LoadFile(const std::string& path, std::vector<uint8_t>& data, std::string& error);

}  // namespace voktools
