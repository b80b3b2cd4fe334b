// The console's 8x14 font: 256 glyphs in code page 437 order (one byte a row, the most
// significant bit leftmost), and the Unicode characters each code shows. Made at build
// time from a console font (see FONT-LICENSE beside this file). Beside them, a few
// glyphs of the line-drawing character set that code page 437 has no code for.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc::console {
constexpr int glyph_width = 8, glyph_height = 14;

struct CodeOf {
    char32_t ch;
    uint8_t code;
};
extern const uint8_t font_glyphs[256][glyph_height];
extern const char32_t font_chars[256];  // the character each code stands for
extern const CodeOf font_codes[];  // sorted by character
extern const size_t font_code_count;
struct ExtraGlyph {
    char32_t ch;
    uint8_t rows[glyph_height];
};
extern const ExtraGlyph font_extra_glyphs[];  // sorted by character
extern const size_t font_extra_count;

// The code that shows `ch` (a blank for none), or substitute_code when no glyph
// of the font shows it.
constexpr uint8_t substitute_code = 0xFE;
uint8_t code_for(char32_t ch);
// The glyph that shows `ch`: its code's, one of the extra glyphs, or the substitute.
const uint8_t* glyph_for(char32_t ch);
}  // namespace pc::console
