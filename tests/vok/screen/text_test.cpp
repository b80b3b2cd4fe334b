// Text in the loaded font: glyph bits as one stream, transparency, codes above 127.
#include <vector>

#include "screen_fixture.h"
#include "vok/drawmenu.h"

namespace vok_test {
namespace {

class TextTest : public ScreenFixture {};

TEST_F(TextTest, GlyphOfA12By20FontIsOneBitStream) {
    // Glyph 200 is a diagonal: pixel row r has only pixel r mod 12 set. Its rows are
    // 12 bits long, so they start in the middle of bytes; reading padded rows would
    // break the diagonal. Glyph 72 (200 - 128) is full, to tell a signed code apart.
    LoadFont(12, 20, [](int c, int i) {
        if (c == 200) return i % 12 == (i / 12) % 12;
        return c == 72;
    });
    Fill(FILL);
    DispString(2, 3, "\xC8", HELP);
    for (int py = 0; py < 20; ++py)
        for (int px = 0; px < 12; ++px)
            ASSERT_EQ(Px(24 + px, 60 + py), px == py % 12 ? HELP : FILL) << px << ", " << py;
    // Nothing outside the cell.
    for (int py = 55; py < 85; ++py)
        for (int px = 18; px < 42; ++px) {
            if (px < 24 || px >= 36 || py < 60 || py >= 80) {
                ASSERT_EQ(Px(px, py), FILL);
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
