// Text in the loaded font: glyph bits as one stream, transparency, codes above 127.
#include <vector>

#include "screen_fixture.h"
#include "vok/drawmenu.h"

namespace vok_test {
namespace {

class TextTest : public ScreenFixture {};

TEST_F(TextTest, GlyphsAreOneBitStreamOverTheCell) {
    // Glyph 200 is a diagonal: pixel row r has only pixel r mod the width set. Rows of
    // 12, 5 or 9 bits start in the middle of bytes, so reading padded rows would break
    // the diagonal; 5x3 and 9x7 cells end within a byte. Glyph 72 (200 - 128) is full,
    // to tell a signed code apart.
    struct Case {
        int16_t cw, ch;
    } cases[] = {{12, 20}, {5, 3}, {9, 7}, {8, 16}};
    for (const Case& c : cases) {
        const int cw = c.cw, ch = c.ch;
        LoadFont(c.cw, c.ch, [cw](int g, int i) {
            if (g == 200) return i % cw == (i / cw) % cw;
            return g == 72;
        });
        Fill(FILL);
        DispString(2, 3, "\xC8", HELP);
        const int x0 = 2 * cw, y0 = 3 * ch;
        for (int py = 0; py < ch; ++py)
            for (int px = 0; px < cw; ++px)
                ASSERT_EQ(Px(x0 + px, y0 + py), px == py % cw ? HELP : FILL) << cw << "x" << ch << ": " << px << ", " << py;
        // Nothing outside the cell.
        for (int py = y0 - 5; py < y0 + ch + 5; ++py)
            for (int px = x0 - 6; px < x0 + cw + 6; ++px) {
                if (px < x0 || px >= x0 + cw || py < y0 || py >= y0 + ch) {
                    ASSERT_EQ(Px(px, py), FILL) << cw << "x" << ch;
                }
            }
    }
}

TEST_F(TextTest, TextIsTransparentAndDrawingItTwiceChangesNothing) {
    FillRandom(11);
    std::vector<uint8_t> screen = Memory();
    const char* text = "Hello, \x80\xFF world\t~";
    DispString(3, 4, text, HELP);

    // Set bits take the colour, clear bits keep what was there.
    for (int k = 0; text[k]; ++k) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        for (int py = 0; py < 16; ++py)
            for (int px = 0; px < 8; ++px) {
                int x = (3 + k) * 8 + px, y = 4 * 16 + py;
                ASSERT_EQ(Px(x, y), GlyphBit(c, px, py) ? HELP : screen[y * 640 + x]);
            }
    }
    std::vector<uint8_t> once = Memory();
    DispString(3, 4, text, HELP);
    EXPECT_EQ(Changed(once), -1);
}

TEST_F(TextTest, EmptyTextAndMissingFontDrawNothing) {
    FillRandom(12);
    std::vector<uint8_t> before = Memory();
    DispString(1, 1, "", HELP);
    DispString(1, 1, nullptr, HELP);
    font_data = nullptr;
    DispString(1, 1, "abc", HELP);
    EXPECT_EQ(Changed(before), -1);
}

TEST_F(TextTest, CellsLargerThanTheTextBuffersAreRefused) {
    LoadFont(33, 32, [](int, int) { return true; });  // 1056 pixels
    FillRandom(13);
    std::vector<uint8_t> before = Memory();
    DispString(1, 1, "A", HELP);
    EXPECT_EQ(Changed(before), -1);
}

}  // namespace
}  // namespace vok_test
