// mkconsolefont: turns an 8x14 console font (PSF with a Unicode table) into the C++
// source of the PC's console font: the 256 glyphs in code page 437 order, the
// character each code stands for, and the Unicode characters that each code shows,
// sorted for lookup; then the few glyphs beyond code page 437 that the console draws
// for the line-drawing character set.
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

namespace {
// Characters of the line-drawing set that no code of code page 437 shows: drawn from
// the font's own glyphs, kept beside the 256.
constexpr char32_t extra_chars[] = {0x2260, 0x2409, 0x240A, 0x240B, 0x240C, 0x240D, 0x2424, 0x25C6};
// The scan lines 1, 3, 7 and 9 (the box line is scan line 5), which console fonts lack:
// made from the box line, moved up or down by this many pixel rows.
constexpr struct {
    char32_t ch;
    int shift;
} scan_lines[] = {{0x23BA, -6}, {0x23BB, -3}, {0x23BC, 3}, {0x23BD, 6}};
// Look-alikes the terminal hands over for characters code page 437 has.
constexpr struct {
    char32_t ch, as;
} aliases[] = {{0x2A7D, 0x2264}, {0x2A7E, 0x2265}};

int glyph_of(const BitmapFont& font, char32_t ch) {
    for (size_t g = 0; g < font.chars.size(); ++g)
        for (char32_t c : font.chars[g])
            if (c == ch) return int(g);
    return -1;
}

void add_rows(std::string& out, char32_t ch, const uint8_t* rows) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "    {0x%04X, {", unsigned(ch));
    out += buf;
    for (int y = 0; y < 14; ++y) {
        std::snprintf(buf, sizeof buf, "0x%02X,", rows[y]);
        out += buf;
    }
    out += "}},\n";
}
}  // namespace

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
        if (g >= 0 && code) shows.emplace(Cp437Candidates(uint8_t(code))[0], uint8_t(code));
    }
    // Look-alikes only after every code's own character: the middle dot is 0xFA's own,
    // not the bullet operator's at 0xF9.
    for (int code = 1; code < 256; ++code)
        if (GlyphForCode(font, uint8_t(code), false) >= 0)
            for (char32_t c : Cp437Candidates(uint8_t(code))) shows.emplace(c, uint8_t(code));
    out += "};\n\nconst char32_t font_chars[256] = {\n";
    for (int code = 0; code < 256; ++code) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%04X,", unsigned(code ? Cp437Candidates(uint8_t(code))[0] : 0));
        out += buf;
        if (code % 8 == 7) out += "\n";
    }
    for (auto [c, as] : aliases)
        if (auto at = shows.find(as); at != shows.end()) shows.emplace(c, at->second);
    out += "};\n\nconst CodeOf font_codes[] = {\n";
    for (auto [c, code] : shows) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "    {0x%04X, 0x%02X},\n", unsigned(c), code);
        out += buf;
    }
    out += "};\nconst size_t font_code_count = sizeof font_codes / sizeof font_codes[0];\n\nconst ExtraGlyph font_extra_glyphs[] = {\n";
    std::map<char32_t, std::vector<uint8_t>> extras;
    for (char32_t c : extra_chars)
        if (int g = glyph_of(font, c); g >= 0 && !shows.count(c)) extras[c] = font.glyphs[size_t(g)];
    if (int line = glyph_of(font, 0x2500); line >= 0) {
        const std::vector<uint8_t>& box = font.glyphs[size_t(line)];
        for (auto [c, shift] : scan_lines) {
            std::vector<uint8_t> rows(14, 0);
            for (int y = 0; y < 14; ++y)
                if (box[size_t(y)] && y + shift >= 0 && y + shift < 14) rows[size_t(y + shift)] = box[size_t(y)];
            extras[c] = rows;
        }
    }
    for (auto& [c, rows] : extras) add_rows(out, c, rows.data());
    if (extras.empty()) add_rows(out, 0, std::vector<uint8_t>(14, 0).data());  // no empty array
    out += "};\nconst size_t font_extra_count = " + std::to_string(extras.size()) + ";\n}  // namespace pc::console\n";
    std::ofstream f(argv[2], std::ios::binary);
    f << out;
    if (!f.flush()) {
        std::fprintf(stderr, "mkconsolefont: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
