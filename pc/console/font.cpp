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
}  // namespace pc::console
