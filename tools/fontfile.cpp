#include "tools/fontfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "tools/cp437.h"

namespace voktools {

namespace {
// The first glyph that draws each character of the font's Unicode table, for the 256
// look-ups of a whole font file.
using FirstGlyph = std::unordered_map<char32_t, int>;

FirstGlyph FirstGlyphs(const BitmapFont& font) {
    FirstGlyph first;
    for (size_t g = 0; g < font.glyphs.size() && g < font.chars.size(); ++g)
        for (char32_t c : font.chars[g]) first.emplace(c, int(g));
    return first;
}

int GlyphFor(const BitmapFont& font, uint8_t code, bool positional, const FirstGlyph& first) {
    if (positional || !font.has_unicode) return code < font.glyphs.size() ? code : -1;
    for (char32_t want : Cp437Candidates(code))
        if (auto it = first.find(want); it != first.end()) return it->second;
    return -1;
}
}  // namespace

// One look-up needs no table: the first glyph in order whose characters hold a
// candidate of the code.
int GlyphForCode(const BitmapFont& font, uint8_t code, bool positional) {
    if (positional || !font.has_unicode) return code < font.glyphs.size() ? code : -1;
    for (char32_t want : Cp437Candidates(code))
        for (size_t g = 0; g < font.glyphs.size() && g < font.chars.size(); ++g)
            for (char32_t c : font.chars[g])
                if (c == want) return int(g);
    return -1;
}

bool MakeVokFont(const BitmapFont& font, bool positional, VokFont& out, std::string& error) {
    const int w = font.width, h = font.height;
    const size_t slot = size_t((w + 7) / 8) * h;
    if (w <= 0 || h <= 0 || slot > 255 || w * h > 1024) {
        error = "a " + std::to_string(w) + "x" + std::to_string(h) +
                " cell is too large for the shell (at most 255 bytes and 1024 pixels a glyph)";
        return false;
    }
    out = VokFont{};
    out.bytes = {0xAA, 0x55, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0, 0};
    out.bytes.resize(8 + 256 * slot, 0);
    const FirstGlyph first = positional || !font.has_unicode ? FirstGlyph{} : FirstGlyphs(font);
    for (int code = 0; code < 256; ++code) {
        int g = GlyphFor(font, uint8_t(code), positional, first);
        if (g < 0) {
            // Code 0 is blank in the code page itself; only real gaps are reported.
            if (code != 0) out.missing.push_back(code);
            continue;
        }
        uint8_t* dst = out.bytes.data() + 8 + code * slot;
        const std::vector<uint8_t>& rows = font.glyphs[size_t(g)];
        const size_t row_bytes = size_t(font.RowBytes());
        if (w % 8 == 0 && rows.size() >= slot) {
            // Whole-byte rows are packed already: the font file's bit stream is the glyph.
            std::memcpy(dst, rows.data(), slot);
            continue;
        }
        // Otherwise each row's w bits follow the last row's, eight at a time: a byte of
        // the row lands across at most two bytes of the slot.
        size_t bit = 0;
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = rows.data() + size_t(y) * row_bytes;
            for (int x = 0; x < w; x += 8) {
                const int n = std::min(8, w - x);
                const uint8_t b = uint8_t(row[x / 8] & (0xFF << (8 - n)));
                const size_t at = bit / 8;
                const int shift = int(bit % 8);
                dst[at] |= uint8_t(b >> shift);
                if (shift + n > 8) dst[at + 1] |= uint8_t(b << (8 - shift));
                bit += size_t(n);
            }
        }
    }
    return true;
}

}  // namespace voktools
