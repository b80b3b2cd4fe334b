#include <gtest/gtest.h>

#include "vga_fixture.h"

namespace vok_test {
namespace {

// The arrow's outline (O) and body (X), as the sprite must draw them.
const char* const arrow[21] = {
    "O..........", "OO.........", "OXO........", "OXXO.......", "OXXXO......", "OXXXXO.....",
    "OXXXXXO....", "OXXXXXXO...", "OXXXXXXXO..", "OXXXXXXXXO.", "OXXXXXXXO..", "OXXXXXOO...",
    "OXXXXXXO...", "OXXOOXXXO..", "OXO.OXXXO..", "OO...OXXXO.", ".....OXXXO.", "......OXXXO",
    "......OXXXO", ".......OXXO", "........OO.",
};

class CursorTest : public VgaFixture {
protected:
    void SetUp() override {
        VgaFixture::SetUp();
        Mode(1);
        CursorOff();  // the sprite's state lasts across tests: start hidden
        SetCursorColor(255, 0);
        Pattern();
    }
    // True when the arrow in colours fg/bg stands with its tip at (x, y) over `under`.
    static bool ArrowAt(int x, int y, uint8_t fg, uint8_t bg, const std::vector<uint8_t>& under) {
        for (int r = 0; r < 21; ++r)
            for (int c = 0; c < 11; ++c) {
                uint32_t a = uint32_t(y + r) * 640 + x + c;
                char m = arrow[r][c];
                uint8_t want = m == 'X' ? fg : m == 'O' ? bg : under[a];
                if (vram()[a] != want) return false;
            }
        return true;
    }
};

TEST_F(CursorTest, MaskCounts) {
    int fg = 0, bg = 0;
    for (auto row : arrow)
        for (int c = 0; c < 11; ++c) {
            fg += row[c] == 'X';
            bg += row[c] == 'O';
        }
    EXPECT_EQ(fg, 77);
    EXPECT_EQ(bg, 48);
}

struct ClampCase {
    int16_t x, y;
    int cx, cy;
};

TEST_F(CursorTest, ClampsToTheScreen) {
    const ClampCase cases[] = {
        {639, 479, 628, 458}, {-5, -7, 0, 0}, {628, 458, 628, 458}, {629, 459, 628, 458},
        {300, 200, 300, 200}, {-32768, 32767, 0, 458},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        auto under = Snapshot();
        Cursor(c.x, c.y);
        EXPECT_TRUE(ArrowAt(c.cx, c.cy, 255, 0, under));
        CursorOff();
        EXPECT_EQ(Snapshot(), under) << "exact save-under";
    }
}

TEST_F(CursorTest, MovingRestoresTheOldPlace) {
    auto under = Snapshot();
    Cursor(100, 100);
    Cursor(250, 95);  // the new place straddles the bank boundary of line 102
    EXPECT_TRUE(ArrowAt(250, 95, 255, 0, under));
    CursorOff();
    EXPECT_EQ(Snapshot(), under);
}

TEST_F(CursorTest, OnAndOffTwice) {
    auto under = Snapshot();
    Cursor(10, 20);
    auto shown = Snapshot();
    CursorOn();
    EXPECT_EQ(Snapshot(), shown);
    CursorOff();
    CursorOff();
    EXPECT_EQ(Snapshot(), under);
    CursorOn();
    EXPECT_EQ(Snapshot(), shown) << "shown again at the last place";
}

TEST_F(CursorTest, MoveWhileHiddenRestoresNothing) {
    Cursor(10, 20);
    CursorOff();
    pixel(10, 20) = 0x99;  // drawn where the sprite was, while it was hidden
    auto under = Snapshot();
    Cursor(300, 300);
    EXPECT_EQ(pixel(10, 20), 0x99);
    EXPECT_TRUE(ArrowAt(300, 300, 255, 0, under));
}

TEST_F(CursorTest, ColoursApplyFromTheNextDrawing) {
    auto under = Snapshot();
    Cursor(50, 60);
    auto shown = Snapshot();
    SetCursorColor(1, 2);
    EXPECT_EQ(Snapshot(), shown);
    CursorOff();
    CursorOn();
    EXPECT_TRUE(ArrowAt(50, 60, 1, 2, under));
    Cursor(70, 60);
    EXPECT_TRUE(ArrowAt(70, 60, 1, 2, under));
}

TEST_F(CursorTest, ClampFollowsTheScreenSize) {
    Mode(2);
    CursorOff();
    Cursor(900, 900);
    // Tip at (788, 578): its outline pixel in colour 0 over a cleared screen of 0s, and
    // the first body pixel two rows down.
    EXPECT_EQ(RdPixel(789, 580), 255);
    EXPECT_EQ(RdPixel(788, 578), 0);
    CursorOff();
}

}  // namespace
}  // namespace vok_test
