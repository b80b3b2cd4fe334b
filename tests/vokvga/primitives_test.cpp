#include <gtest/gtest.h>

#include <numeric>

#include "vga_fixture.h"

namespace vok_test {
namespace {

class PrimitivesTest : public VgaFixture {};

struct HLineCase {
    int16_t res;
    uint16_t y;
    uint32_t bank_bytes;  // pixels of the line that lie in its first bank
};

TEST_F(PrimitivesTest, HLineAcrossTheBankBoundary) {
    const HLineCase cases[] = {{1, 102, 256}, {2, 81, 736}, {3, 767, 1024}};
    for (const HLineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "res " << c.res << " line " << c.y);
        Mode(c.res);
        auto before = Snapshot();
        RepHLine(0, c.y, vga_max_x + 1, 0x5A);
        uint32_t start = uint32_t(c.y) * vga_bpl;
        auto changed = Changed(before);
        ASSERT_EQ(changed.size(), vga_max_x + 1u);
        EXPECT_EQ(changed.front(), start);
        EXPECT_EQ(changed.back(), start + vga_max_x);
        EXPECT_EQ((start + c.bank_bytes - 1) / 65536, start / 65536);

        std::vector<uint8_t> line(vga_max_x + 1);
        std::iota(line.begin(), line.end(), 0);
        WrHLine(0, c.y, vga_max_x + 1, line.data());
        std::vector<uint8_t> back(vga_max_x + 1);
        RdHLine(0, c.y, vga_max_x + 1, back.data());
        EXPECT_EQ(back, line);
        EXPECT_TRUE(std::equal(line.begin(), line.end(), vram() + start));
    }
}

TEST_F(PrimitivesTest, VLineAt800) {
    Mode(2);
    auto before = Snapshot();
    RepVLine(10, 80, 3, 9);
    EXPECT_EQ(Changed(before), (std::vector<uint32_t>{64010, 64810, 65536 + 74}));
}

struct RectCase {
    int16_t res;
    uint16_t x, y, w, h;
};

TEST_F(PrimitivesTest, RectRowsAcrossTheBankBoundary) {
    const RectCase cases[] = {
        {1, 0, 101, 640, 3},   // whole lines, line 102 split inside the row
        {1, 300, 100, 10, 5},  // the row step wraps the window between rows
        {1, 250, 101, 12, 3},  // one row split, the others on either side
        {2, 700, 78, 100, 6},  // 800 wide: line 81 crosses after 736 pixels
        {3, 1000, 60, 24, 8},  // 1024 wide: rows step from bank 0 to bank 1
        {1, 0, 0, 640, 102},   // full lines up to just short of bank 0's end
        {3, 0, 64, 1024, 64},  // full lines filling bank 1 exactly
        {2, 10, 70, 800, 20},  // line-long rows from mid-line: one linear run
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "res " << c.res << " " << c.x << "," << c.y << " " << c.w << "x" << c.h);
        Mode(c.res);
        Pattern();
        std::vector<uint8_t> rows(size_t(c.w) * c.h);
        RdRect(c.x, c.y, c.w, c.h, rows.data());
        for (int r = 0; r < c.h; ++r)
            EXPECT_TRUE(std::equal(rows.begin() + r * c.w, rows.begin() + (r + 1) * c.w,
                                   vram() + (c.y + r) * vga_bpl + c.x)) << "row " << r;

        auto before = Snapshot();
        for (int r = 0; r < c.h; ++r) std::fill_n(vram() + (c.y + r) * vga_bpl + c.x, c.w, 0);
        WrRect(c.x, c.y, c.w, c.h, rows.data());
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(PrimitivesTest, RowEndingOnTheWindowsLastByte) {
    // Line 102 at 640 wide: its first 256 pixels end exactly at the end of bank 0.
    Mode(1);
    Pattern();
    std::vector<uint8_t> got(256 * 3);
    RdRect(0, 102, 256, 3, got.data());
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(std::equal(got.begin() + r * 256, got.begin() + (r + 1) * 256, vram() + (102 + r) * 640)) << r;
    RepHLine(0, 102, 256, 1);
    EXPECT_EQ(vga_bank, 1) << "a run that ends on the window's last byte steps on";
}

TEST_F(PrimitivesTest, Line767At1024) {
    Mode(3, pc::BoardKind::et4000);
    RepFRect(0, 767, 1024, 1, 0x33);
    EXPECT_EQ(at(11 * 65536 + 64512), 0x33);
    EXPECT_EQ(at(11 * 65536 + 64512 + 1023), 0x33);
    EXPECT_EQ(at(11 * 65536 + 64512 - 1), 0);
    EXPECT_EQ(RdPixel(1023, 767), 0x33);
}

TEST_F(PrimitivesTest, OffScreenFirstPixelDoesNothing) {
    Mode(1);
    Pattern();
    auto before = Snapshot();
    const int16_t places[][2] = {{-1, 0}, {0, 480}, {640, 0}, {-1, -1}, {0, -5}};
    std::vector<uint8_t> buf(64 * 4, 0xEE);
    for (auto& p : places) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        uint16_t x = static_cast<uint16_t>(p[0]), y = static_cast<uint16_t>(p[1]);
        AsmSetVgaBank(3);
        EXPECT_EQ(RdPixel(x, y), 0xFFFF);
        WrPixel(x, y, 1, 1);
        RepHLine(x, y, 10, 1);
        WrHLine(x, y, 10, buf.data());
        RepVLine(x, y, 10, 1);
        WrRect(x, y, 64, 4, buf.data());
        SwRect(x, y, 64, 4, buf.data());
        RepFRect(x, y, 64, 4, 1);
        XorFRect(x, y, 64, 4, 1);
        RdRect(x, y, 64, 4, buf.data());
        EXPECT_EQ(vga_bank, 3);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(buf, std::vector<uint8_t>(64 * 4, 0xEE));
    }
    // (vga_max_x, vga_max_y) itself is on screen.
    WrPixel(639, 479, 0x42, 1);
    EXPECT_EQ(pixel(639, 479), 0x42);
}

struct RopCase {
    uint8_t op, old_value, value, expect;
};

TEST_F(PrimitivesTest, RasterOperations) {
    Mode(1);
    const RopCase cases[] = {
        {1, 0xF0, 0x3C, 0x3C}, {2, 0xF0, 0x3C, 0xCC}, {3, 0xF0, 0x3C, 0xFC}, {4, 0xF0, 0x3C, 0x30},
        {0, 0xF0, 0x3C, 0x3C}, {5, 0xF0, 0x3C, 0x3C}, {255, 0xF0, 0x3C, 0x3C},
    };
    for (const RopCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        pixel(300, 200) = c.old_value;
        WrPixel(300, 200, c.value, c.op);
        EXPECT_EQ(pixel(300, 200), c.expect);
        EXPECT_EQ(RdPixel(300, 200), c.expect);
    }
    pixel(256, 102) = 0x81;
    WrPixel(256, 102, 0x18, 2);
    WrPixel(256, 102, 0x18, 2);
    EXPECT_EQ(pixel(256, 102), 0x81) << "XOR twice restores";
}

TEST_F(PrimitivesTest, SwRectTwiceRestoresBoth) {
    Mode(2);
    Pattern();
    auto screen = Snapshot();
    std::vector<uint8_t> buf(100 * 10);
    std::iota(buf.begin(), buf.end(), 0);
    auto original = buf;
    SwRect(750, 77, 100, 10, buf.data());  // rows run past the right edge and across bank 0's end
    EXPECT_NE(Snapshot(), screen);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 100, screen.begin() + 77 * 800 + 750));
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 100, vram() + 77 * 800 + 750));
    SwRect(750, 77, 100, 10, buf.data());
    EXPECT_EQ(Snapshot(), screen);
    EXPECT_EQ(buf, original);
}

TEST_F(PrimitivesTest, XorFRectTwiceRestores) {
    Mode(1);
    Pattern();
    auto screen = Snapshot();
    XorFRect(100, 95, 300, 20, 0x55);
    EXPECT_EQ(pixel(100, 95), screen[95 * 640 + 100] ^ 0x55);
    EXPECT_EQ(pixel(399, 114), screen[114 * 640 + 399] ^ 0x55);
    EXPECT_EQ(pixel(400, 114), screen[114 * 640 + 400]);
    XorFRect(100, 95, 300, 20, 0x55);
    EXPECT_EQ(Snapshot(), screen);
}

TEST_F(PrimitivesTest, FilledRectCoversExactlyItsPixels) {
    Mode(1);
    RepFRect(0, 0, 640, 480, 3);
    EXPECT_EQ(Changed(std::vector<uint8_t>(pc::board::memory_size, 0)).size(), 640u * 480);
    Mode(1);
    auto before = Snapshot();
    RepFRect(250, 100, 10, 5, 4);
    auto changed = Changed(before);
    ASSERT_EQ(changed.size(), 50u);
    for (uint32_t a : changed) {
        EXPECT_GE(a % 640, 250u);
        EXPECT_LT(a % 640, 260u);
        EXPECT_GE(a / 640, 100u);
        EXPECT_LT(a / 640, 105u);
    }
}

struct OutlineCase {
    int16_t x0, y0, x1, y1;
    std::vector<std::pair<int, int>> pixels;
};

TEST_F(PrimitivesTest, Outlines) {
    const OutlineCase cases[] = {
        {10, 10, 10, 12, {{10, 10}, {10, 11}, {10, 12}}},
        {5, 5, 7, 7, {{5, 5}, {6, 5}, {7, 5}, {5, 6}, {7, 6}, {5, 7}, {6, 7}, {7, 7}}},
        {20, 20, 22, 20, {{20, 20}, {21, 20}, {22, 20}}},           // one pixel high: one edge
        {30, 30, 31, 31, {{30, 30}, {31, 30}, {30, 31}, {31, 31}}}, // two high: no sides
        {40, 40, 39, 45, {}},                                        // corners reversed
        {40, 40, 45, 39, {}},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        Mode(1);
        auto before = Snapshot();
        RepURect(c.x0, c.y0, c.x1, c.y1, 6);
        std::vector<uint32_t> want;
        for (auto [x, y] : c.pixels) want.push_back(uint32_t(y) * 640 + x);
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Changed(before), want);
    }
}

TEST_F(PrimitivesTest, CountsOfZeroChangeNothing) {
    Mode(1);
    Pattern();
    auto before = Snapshot();
    uint8_t b = 0;
    RepHLine(0, 102, 0, 1);
    WrHLine(0, 102, 0, &b);
    RepVLine(0, 102, 0, 1);
    RepFRect(0, 102, 0, 10, 1);
    RepFRect(0, 102, 10, 0, 1);
    XorFRect(255, 102, 0, 5, 1);
    EXPECT_EQ(Snapshot(), before);
}

// Runs and rectangles that reach beyond the screen and beyond display memory: the
// library follows linear memory and the board keeps every access inside it.
TEST_F(PrimitivesTest, BeyondDisplayMemoryStaysInside) {
    for (pc::BoardKind kind : {pc::BoardKind::vesa, pc::BoardKind::et4000}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Mode(3, kind);
        std::vector<uint8_t> big(65535, 0x77);
        RepFRect(0, 767, 1024, 2000, 1);
        XorFRect(1000, 700, 65535, 40, 2);
        SwRect(1023, 767, 1024, 63, big.data());
        RdRect(0, 760, 1024, 63, big.data());
        WrRect(5, 766, 65535, 1, big.data());
        RepHLine(1023, 767, 65535, 3);
        RepVLine(1023, 0, 65535, 4);
        RepURect(1000, 760, 1020, 0x7FFF, 5);
        EXPECT_LT(pc::board::window_start(), pc::board::memory_size);
    }
}

// Rows wider than a scan line overlap the next line: each row still starts at its own
// line, so together they cover one stretch of linear memory, bank boundaries included.
TEST_F(PrimitivesTest, RowsWiderThanAScanLineFollowLinearMemory) {
    for (uint16_t y : {10, 100}) {  // rows 100 to 102 cross bank 0's end
        SCOPED_TRACE(y);
        Mode(1);
        Pattern();
        auto before = Snapshot();
        const uint32_t start = y * 640u + 100, end = (y + 2) * 640u + 100 + 700;
        RepFRect(100, y, 700, 3, 0xEE);
        auto changed = Changed(before);
        ASSERT_FALSE(changed.empty());
        EXPECT_EQ(changed.front(), start);
        EXPECT_EQ(changed.back(), end - 1);
        for (uint32_t a = start; a < end; ++a) ASSERT_EQ(at(a), 0xEE) << a;

        // Read before the fill and written back, every byte is as it was.
        Mode(1);
        Pattern();
        std::vector<uint8_t> buf(700 * 3);
        RdRect(100, y, 700, 3, buf.data());
        EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 700, before.begin() + start));
        EXPECT_TRUE(std::equal(buf.end() - 700, buf.end(), before.begin() + end - 700));
        RepFRect(100, y, 700, 3, 0xEE);
        WrRect(100, y, 700, 3, buf.data());
        EXPECT_EQ(Changed(before), std::vector<uint32_t>{});
    }
}

// A transfer that reaches the end of display memory stops there: a board that would
// show bank 0 again must not have it written from below.
TEST_F(PrimitivesTest, TransfersStopAtTheEndOfDisplayMemory) {
    for (pc::BoardKind kind : {pc::BoardKind::vesa, pc::BoardKind::et4000}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Mode(1, kind);
        Pattern();
        auto before = Snapshot();
        RepFRect(0, 479, 640, 2000, 1);  // whole lines
        RepFRect(10, 479, 600, 2000, 2);
        RepFRect(10, 479, 700, 2000, 3);  // rows wider than a line
        RepVLine(5, 479, 2000, 4);
        std::vector<uint8_t> big(1000 * 2000, 5);
        WrRect(0, 479, 1000, 2000, big.data());
        for (uint32_t a = 0; a < 479 * 640; ++a) ASSERT_EQ(at(a), before[a]) << a;
        EXPECT_EQ(at(pc::board::memory_size - 1), 5);
    }
}

TEST_F(PrimitivesTest, RunPastTheRightEdgeContinuesOnTheNextLine) {
    Mode(1);
    RepHLine(630, 10, 20, 8);
    EXPECT_EQ(pixel(639, 10), 8);
    EXPECT_EQ(pixel(0, 11), 8);
    EXPECT_EQ(pixel(9, 11), 8);
    EXPECT_EQ(pixel(10, 11), 0);
}

}  // namespace
}  // namespace vok_test
