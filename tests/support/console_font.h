// The console font as its source file has it, read by the font tools: the oracle
// against which the console's cells are compared, pixel for pixel.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/bitmapfont.h"
#include "tools/fontfile.h"

namespace vok_test {
class ConsoleFont {
public:
    ConsoleFont() {
        std::vector<uint8_t> data;
        std::string error;
        ok_ = voktools::LoadFile(CONSOLE_FONT, data, error) && voktools::ReadPsf(data, font_, error);
    }
    bool ok() const { return ok_ && font_.width == 8 && font_.height == 14; }
    // Whether the glyph of code page 437 code `code` has its pixel (x, y) set.
    bool Set(uint8_t code, int x, int y) const {
        int g = voktools::GlyphForCode(font_, code, false);
        return g >= 0 && font_.Pixel(size_t(g), x, y);
    }
    bool HasCode(uint8_t code) const { return voktools::GlyphForCode(font_, code, false) >= 0; }
    // The same for a character by the font's Unicode table.
    bool HasChar(char32_t ch) const { return GlyphForChar(ch) >= 0; }
    bool SetChar(char32_t ch, int x, int y) const {
        int g = GlyphForChar(ch);
        return g >= 0 && font_.Pixel(size_t(g), x, y);
    }
    // The cell (col, row) of an 8x14 grid shows `code` in `fg` on `bg`, as `pixel`
    // reads the screen; the first pixel that differs otherwise, as a message.
    std::string Differs(const std::function<uint8_t(int, int)>& pixel, int col, int row, uint8_t code, uint8_t fg,
                        uint8_t bg) const {
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t want = Set(code, x, y) ? fg : bg, got = pixel(col * 8 + x, row * 14 + y);
                if (got != want)
                    return "cell " + std::to_string(col) + "," + std::to_string(row) + " pixel " + std::to_string(x) +
                           "," + std::to_string(y) + ": " + std::to_string(got) + " not " + std::to_string(want);
            }
        return "";
    }

    // The text of row `row` as drawn on `bg`, in `fg` or, when `fg` is negative, in
    // any one colour a cell: each cell read back as the printable character whose
    // glyph it shows ('?' for none), trailing blanks dropped.
    std::string Row(const std::function<uint8_t(int, int)>& pixel, int row, int want_fg, uint8_t bg) const {
        std::string s;
        for (int col = 0; col < 80; ++col) {
            uint8_t fg = want_fg >= 0 ? uint8_t(want_fg) : bg;
            for (int y = 0; y < 14 && fg == bg && want_fg < 0; ++y)
                for (int x = 0; x < 8 && fg == bg; ++x) fg = pixel(col * 8 + x, row * 14 + y);
            char found = '?';
            for (int c = ' '; c < 0x7F && found == '?'; ++c)
                if (Differs(pixel, col, row, uint8_t(c), fg, bg).empty()) found = char(c);
            s += found;
        }
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

private:
    int GlyphForChar(char32_t ch) const {
        for (size_t g = 0; g < font_.chars.size(); ++g)
            for (char32_t c : font_.chars[g])
                if (c == ch) return int(g);
        return -1;
    }
    voktools::BitmapFont font_;
    bool ok_ = false;
};
}  // namespace vok_test
