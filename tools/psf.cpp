// PSF console fonts as the Linux console uses them. PSF1: a 4-byte header (36 04, mode,
// glyph height), 256 or 512 glyphs 8 pixels wide, then optionally a table of 16-bit
// characters per glyph ended by FFFF (FFFE starts a sequence). PSF2: a 32-byte header
// of little-endian 32-bit fields, glyphs of any width, and a table in UTF-8 per glyph
// ended by FF (FE starts a sequence). Sequences (a character with combining marks) are
// of no use for a single-byte code page and are skipped.
#include <cstring>

#include "tools/bitmapfont.h"

namespace voktools {
namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

bool ReadGlyphs(const std::vector<uint8_t>& data, size_t offset, size_t count, size_t size,
                BitmapFont& font, std::string& error) {
    if (count == 0 || size == 0 || count > 65536 || offset + count * size > data.size()) {
        error = "the glyph data is cut short";
        return false;
    }
    font.glyphs.clear();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* g = data.data() + offset + i * size;
        font.glyphs.emplace_back(g, g + size);
    }
    font.chars.assign(count, {});
    return true;
}

void ReadPsf1Table(const std::vector<uint8_t>& data, size_t pos, BitmapFont& font) {
    size_t glyph = 0;
    bool in_sequence = false;
    while (glyph < font.glyphs.size() && pos + 1 < data.size()) {
        uint16_t v = data[pos] | data[pos + 1] << 8;
        pos += 2;
        if (v == 0xFFFF) {
            ++glyph;
            in_sequence = false;
        } else if (v == 0xFFFE) {
            in_sequence = true;
        } else if (!in_sequence) {
            font.chars[glyph].push_back(v);
        }
    }
}

// One UTF-8 character at `pos`; 0xFFFFFFFF for a malformed one (one byte is skipped).
char32_t NextUtf8(const std::vector<uint8_t>& data, size_t& pos) {
    uint8_t b = data[pos++];
    int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0) return 0xFFFFFFFF;
    char32_t c = more == 0 ? b : b & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        if (pos >= data.size() || (data[pos] & 0xC0) != 0x80) return 0xFFFFFFFF;
        c = c << 6 | (data[pos++] & 0x3F);
    }
    return c;
}

void ReadPsf2Table(const std::vector<uint8_t>& data, size_t pos, BitmapFont& font) {
    size_t glyph = 0;
    bool in_sequence = false;
    while (glyph < font.glyphs.size() && pos < data.size()) {
        if (data[pos] == 0xFF) {
            ++pos;
            ++glyph;
            in_sequence = false;
        } else if (data[pos] == 0xFE) {
            ++pos;
            in_sequence = true;
        } else {
            char32_t c = NextUtf8(data, pos);
            if (!in_sequence && c != 0xFFFFFFFF) font.chars[glyph].push_back(c);
        }
    }
}

}  // namespace

bool ReadPsf(const std::vector<uint8_t>& data, BitmapFont& font, std::string& error) {
    font = BitmapFont{};
    if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        uint8_t mode = data[2];
        font.width = 8;
        font.height = data[3];
        size_t count = (mode & 0x01) ? 512 : 256;
        if (!ReadGlyphs(data, 4, count, font.height, font, error)) return false;
        font.has_unicode = (mode & 0x06) != 0;
        if (font.has_unicode) ReadPsf1Table(data, 4 + count * font.height, font);
        return true;
    }
    static const uint8_t kPsf2[4] = {0x72, 0xB5, 0x4A, 0x86};
    if (data.size() >= 32 && std::memcmp(data.data(), kPsf2, 4) == 0) {
        uint32_t header = Le32(&data[8]), flags = Le32(&data[12]), count = Le32(&data[16]);
        uint32_t size = Le32(&data[20]), height = Le32(&data[24]), width = Le32(&data[28]);
        if (width == 0 || height == 0 || width > 256 || height > 256 ||
            size != height * ((width + 7) / 8) || header < 32 || header > data.size()) {
            error = "the PSF2 header is not consistent";
            return false;
        }
        font.width = int(width);
        font.height = int(height);
        if (!ReadGlyphs(data, header, count, size, font, error)) return false;
        font.has_unicode = (flags & 1) != 0;
        if (font.has_unicode) ReadPsf2Table(data, header + size_t(count) * size, font);
        return true;
    }
    error = "not a PSF font";
    return false;
}

}  // namespace voktools
