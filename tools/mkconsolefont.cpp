// mkconsolefont: turns an 8x14 console font (PSF with a Unicode table) into the C++
// source of the PC's console font: the 256 glyphs in code page 437 order, the
// character each code stands for, and the Unicode characters that each code shows,
// sorted for lookup.
//   mkconsolefont INPUT OUTPUT.cpp
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/bitmapfont.h"
#include "tools/cp437.h"
#include "tools/fontfile.h"

using namespace voktools;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkconsolefont INPUT OUTPUT.cpp\n");
        return 2;
    }
    std::vector<uint8_t> data;
    std::string error;
    BitmapFont font;
    if (!LoadFile(argv[1], data, error) || !ReadPsf(data, font, error)) {
        std::fprintf(stderr, "mkconsolefont: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (font.width != 8 || font.height != 14 || !font.has_unicode) {
        std::fprintf(stderr, "mkconsolefont: %s: not an 8x14 font with a Unicode table\n", argv[1]);
        return 1;
    }
    std::string out =
        "// Made by tools/mkconsolefont from " + std::string(argv[1]) +
        "; do not edit.\n#include \"pc/console/font.h\"\n\nnamespace pc::console {\nconst uint8_t font_glyphs[256][14] = {\n";
    std::map<char32_t, uint8_t> shows;  // the first code that shows a character wins
    for (int code = 0; code < 256; ++code) {
        int g = GlyphForCode(font, uint8_t(code), false);
        out += "    {";
        for (int y = 0; y < 14; ++y) {
            unsigned row = g < 0 ? 0 : font.glyphs[size_t(g)][size_t(y)];
            char buf[8];
            std::snprintf(buf, sizeof buf, "0x%02X,", row);
            out += buf;
        }
        out += "},\n";
        // A character whose code the font cannot draw is left to the substitute glyph.
        if (g >= 0)
            for (char32_t c : Cp437Candidates(uint8_t(code))) shows.emplace(c, uint8_t(code));
    }
    out += "};\n\nconst char32_t font_chars[256] = {\n";
    for (int code = 0; code < 256; ++code) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%04X,", unsigned(code ? Cp437Candidates(uint8_t(code))[0] : 0));
        out += buf;
        if (code % 8 == 7) out += "\n";
    }
    out += "};\n\nconst CodeOf font_codes[] = {\n";
    for (auto [c, code] : shows) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "    {0x%04X, 0x%02X},\n", unsigned(c), code);
        out += buf;
    }
    out += "};\nconst size_t font_code_count = sizeof font_codes / sizeof font_codes[0];\n}  // namespace pc::console\n";
    std::ofstream f(argv[2], std::ios::binary);
    f << out;
    if (!f.flush()) {
        std::fprintf(stderr, "mkconsolefont: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
