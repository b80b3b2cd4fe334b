// Lines of double size, as a program sets them: a double-width line shows its first
// 40 cells at two screen columns each; a double-height line, set twice one above the
// other, shows the top half of each glyph at twice its height on the first and the
// bottom half on the second.
#pragma once
#include <cstdint>

#include "pc/console/font.h"

namespace pc::console {
enum class LineSize : uint8_t { normal, wide, top, bottom };

// The cell a screen column shows on a line of `size`.
inline int cell_of_column(LineSize size, int col) { return size == LineSize::normal ? col : col / 2; }
// The glyph rows that screen column `col` shows of `glyph` on a line of `size` (on a
// wide line, its left half in an even column and its right half in an odd one).
void scale_glyph(const uint8_t* glyph, LineSize size, int col, uint8_t out[glyph_height]);
}  // namespace pc::console
