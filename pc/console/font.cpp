/*
 * Finds a character's code, then its glyph rows, by binary search in tables that must stay sorted
 * by character; the extra glyphs are searched only after the code lookup fails.
 */
#include "pc/console/font.h"

#include <algorithm>

namespace pc::console {
uint8_t code_for(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<uint8_t>(ch);
    if (ch == 0) return 0x20;
    const CodeOf* end = font_codes + font_code_count;
    const CodeOf* at = std::lower_bound(font_codes, end, ch, [](const CodeOf& c, char32_t v) { return c.ch < v; });
    return at != end && at->ch == ch ? at->code : substitute_code;
}

const uint8_t* glyph_for(char32_t ch) {
    uint8_t code = code_for(ch);
    // 0xFE comes back both for a miss and for the character that code itself shows; the second
    // test keeps the latter out of the extra glyphs.
    if (code != substitute_code || ch == font_chars[substitute_code]) return font_glyphs[code];
    const ExtraGlyph* end = font_extra_glyphs + font_extra_count;
    const ExtraGlyph* at =
        std::lower_bound(font_extra_glyphs, end, ch, [](const ExtraGlyph& g, char32_t v) { return g.ch < v; });
    return at != end && at->ch == ch ? at->rows : font_glyphs[substitute_code];
}
}  // namespace pc::console
