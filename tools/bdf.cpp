// BDF, the X11 bitmap font source format: a text file of keyword lines. Only what a
// monospaced console font needs is read: the font's bounding box (the cell), its
// registry, and per glyph its code, its own box and its bitmap rows in hexadecimal.
#include <algorithm>
#include <cctype>
#include <sstream>

#include "tools/bitmapfont.h"

namespace voktools {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Box sizes and offsets far beyond any console font are refused, so that placing a
// glyph never overflows.
bool Plausible(int v) { return v >= -4096 && v <= 4096; }

}  // namespace

bool ReadBdf(const std::string& text, BitmapFont& font, std::string& error) {
    font = BitmapFont{};
    std::istringstream in(text);
    std::string line, word;
    int cell_x = 0, cell_y = 0;
    bool unicode = false, started = false;

    // The glyph being read.
    long code = -1;
    int bw = 0, bh = 0, bx = 0, by = 0, row = -1;
    std::vector<uint8_t> bits;

    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        if (!(ls >> word)) continue;
        if (row >= 0 && word != "ENDCHAR") {
            // A bitmap row: the glyph's own box is placed in the cell by the offsets.
            int y = (cell_y + font.height) - (by + bh) + row;
            for (size_t i = 0; i < word.size(); ++i) {
                int v = HexDigit(word[i]);
                if (v < 0) {
                    error = "a bitmap row holds a character that is not hexadecimal";
                    return false;
                }
                for (int b = 0; b < 4; ++b) {
                    int gx = int(i) * 4 + b;
                    int x = bx - cell_x + gx;
                    if (gx < bw && (v >> (3 - b) & 1) && x >= 0 && x < font.width && y >= 0 && y < font.height)
                        bits[size_t(y) * font.RowBytes() + x / 8] |= uint8_t(0x80 >> (x % 8));
                }
            }
            ++row;
        } else if (word == "STARTFONT") {
            started = true;
        } else if (word == "FONTBOUNDINGBOX") {
            // Every glyph is made in this cell, so it is given once, before them all.
            if (font.width != 0) {
                error = "the font bounding box is given twice";
                return false;
            }
            ls >> font.width >> font.height >> cell_x >> cell_y;
            if (!ls || font.width <= 0 || font.height <= 0 || font.width > 256 || font.height > 256 ||
                !Plausible(cell_x) || !Plausible(cell_y)) {
                error = "the font bounding box is not usable";
                return false;
            }
        } else if (word == "CHARSET_REGISTRY") {
            std::string reg;
            std::getline(ls, reg);
            std::transform(reg.begin(), reg.end(), reg.begin(), [](unsigned char c) { return std::toupper(c); });
            unicode = reg.find("ISO10646") != std::string::npos || reg.find("ISO8859") != std::string::npos;
        } else if (word == "STARTCHAR") {
            code = -1;
            bw = bh = bx = by = 0;
        } else if (word == "ENCODING") {
            ls >> code;
        } else if (word == "BBX") {
            ls >> bw >> bh >> bx >> by;
            if (!ls || !Plausible(bw) || !Plausible(bh) || !Plausible(bx) || !Plausible(by)) {
                error = "a glyph's box is not usable";
                return false;
            }
        } else if (word == "BITMAP") {
            if (font.width == 0) {
                error = "a glyph comes before the font bounding box";
                return false;
            }
            bits.assign(size_t(font.height) * font.RowBytes(), 0);
            row = 0;
        } else if (word == "ENDCHAR") {
            if (row >= 0 && code >= 0) {
                font.glyphs.push_back(bits);
                font.chars.push_back({char32_t(code)});
            }
            row = -1;
        }
    }
    if (!started || font.glyphs.empty()) {
        error = "not a BDF font with glyphs";
        return false;
    }
    // Without a Unicode registry the codes are taken as code page 437 positions.
    font.has_unicode = unicode;
    if (!unicode) {
        std::vector<std::vector<uint8_t>> placed(256, std::vector<uint8_t>(size_t(font.height) * font.RowBytes(), 0));
        for (size_t i = 0; i < font.glyphs.size(); ++i)
            if (font.chars[i][0] < 256) placed[font.chars[i][0]] = font.glyphs[i];
        font.glyphs = std::move(placed);
        font.chars.assign(256, {});
    }
    return true;
}

}  // namespace voktools
