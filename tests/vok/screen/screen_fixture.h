// A virtual PC with its display board at 640x480, the window colours set and a small
// synthetic font loaded; helpers to read and fill display memory.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "support/board_fixture.h"
#include "vok/globals.h"
#include "vok/records.h"

namespace vok_test {

// Palette indices of the colour keys, all different from each other and from the
// screen fill used by the pixel-exact tests.
constexpr uint8_t FILL = 0;
constexpr uint8_t HELP = 10, ACTIVE = 11, INACTIVE = 12, BACK = 13, FRAME = 14, BORDER = 15, SHADOW = 16;

class ScreenFixture : public BoardFixture {
protected:
    std::vector<uint8_t> font;

    char exe_dir[3] = "D:";
    void SetUp() override;
    void TearDown() override;

    // A font whose glyph of code c has the bit stream bit(c, i) for i < cw * ch.
    void LoadFont(int16_t cw, int16_t ch, const std::function<bool(int c, int i)>& bit);
    // The default test font: 8x16, every glyph different, blank first and last pixel
    // rows, blank space character.
    void LoadDefaultFont();
    bool GlyphBit(int c, int px, int py) const;

    uint8_t Px(int x, int y) const;
    void SetPx(int x, int y, uint8_t v);
    void Fill(uint8_t v);                 // the visible screen
    void FillRandom(uint32_t seed);       // all of display memory
    std::vector<uint8_t> Memory() const;  // all of display memory
    // The first offset at which display memory differs from `before`, or -1.
    long Changed(const std::vector<uint8_t>& before) const;
    // The same over the visible screen alone: what lies below it in display memory is
    // never shown.
    long ScreenChanged(const std::vector<uint8_t>& before) const;

    // Takes all the conventional memory there is, in blocks from 64 KiB down to 16
    // bytes, and gives the blocks taken.
    static std::vector<void*> TakeAllMemory();
    static void FreeBlocks(const std::vector<void*>& blocks);

    // Every pixel of the cell (col, row) shows the glyph of code c: set bits fg,
    // clear bits bg.
    void ExpectCell(int col, int row, unsigned char c, uint8_t fg, uint8_t bg) const;
};

}  // namespace vok_test
