/*
 * Sets a video mode through interrupt 0x10, puts known bytes into video memory and the DAC, takes
 * a PNG snapshot and decodes it again. The decoded size, pixel indices and palette must match what
 * the board holds, both for linear 256-colour memory and for the four planes of a 16-colour mode.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "pc/board/board.h"
#include "pc/machine/devices.h"
#include "pc/rt/regs.h"
#include "support/board_fixture.h"
#include "support/png_read.h"

namespace vok_test {
namespace {

class SnapshotTest : public BoardFixture {
protected:
    void SetMode(uint16_t vbe) {
        // AX 0x4F02 is the VBE call that sets the mode numbered in BX.
        REGS r{};
        r.x.ax = 0x4F02;
        r.x.bx = vbe;
        int86(0x10, &r, &r);
    }
};

TEST_F(SnapshotTest, GivesBackIndicesAndDacColours) {
    SetMode(0x103);
    // Each row starts at a different value from the one above, so a shifted row shows: pixel 800
    // gets 800 % 251 + 1 = 48.
    for (uint32_t i = 0; i < 800u * 600; ++i) at(i) = static_cast<uint8_t>(i % 251 + i / 800);
    at(800 * 600) = 0xEE;  // below the screen: not in the picture
    // Index 0 is set once; the DAC then steps on by itself after each red, green and blue triple,
    // so 768 writes fill 256 entries.
    outp(0x3C8, 0);
    for (int i = 0; i < 768; ++i) outp(0x3C9, i % 64);
    std::string path = (scratch / "shot.png").string();
    ASSERT_TRUE(pc::snapshot_png(path));

    Decoded d;
    ASSERT_TRUE(Decode(path, d));
    EXPECT_EQ(d.width, 800u);
    EXPECT_EQ(d.height, 600u);
    EXPECT_EQ(d.bit_depth, 8);
    EXPECT_EQ(d.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_TRUE(std::equal(d.pixels.begin(), d.pixels.end(), vram()));
    ASSERT_EQ(d.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        const uint8_t* e = dac_entry(i);
        // Six bits widen to eight by repeating the top two below: 63 gives 252 | 3 = 255.
        EXPECT_EQ(d.palette[i].red, (e[0] << 2) | (e[0] >> 4)) << i;
        EXPECT_EQ(d.palette[i].green, (e[1] << 2) | (e[1] >> 4)) << i;
        EXPECT_EQ(d.palette[i].blue, (e[2] << 2) | (e[2] >> 4)) << i;
    }
    EXPECT_EQ(d.palette[21].red, 255) << "63 widens to full brightness";
}

TEST_F(SnapshotTest, TheSixteenColourScreenShowsItsFourPlanes) {
    SetMode(0x101);
    at(0) = 5;
    REGS r{};
    r.x.ax = 0x0090;  // mode 0x10, memory kept: the byte lands in plane 0
    int86(0x10, &r, &r);
    uint8_t* mem = pc::board::memory();
    mem[2 * 0x10000 + 80 + 1] = 0x80;  // plane 2, line 1, the pixel at x 8
    mem[0 * 0x10000 + 80 + 1] = 0x80;  // and plane 0 too: colour 5
    mem[3 * 0x10000 + 349 * 80 + 79] = 0x01;  // the last pixel, plane 3: colour 8
    std::string path = (scratch / "planes.png").string();
    ASSERT_TRUE(pc::snapshot_png(path));
    Decoded d;
    ASSERT_TRUE(Decode(path, d));
    ASSERT_EQ(d.width, 640u);
    ASSERT_EQ(d.height, 350u);
    std::vector<uint8_t> want(640 * 350, 0);
    want[5] = want[7] = 1;  // 5 is 00000101: pixels 5 and 7 of the first eight
    want[640 + 8] = 5;
    want[640 * 350 - 1] = 8;
    EXPECT_EQ(d.pixels, want);
    ASSERT_EQ(d.palette.size(), 16u);
    struct Entry {
        int index, red, green, blue;
    } entries[] = {{0, 0, 0, 0}, {1, 0, 0, 170}, {4, 170, 0, 0}, {6, 170, 85, 0}, {7, 170, 170, 170}, {8, 85, 85, 85},
                   {15, 255, 255, 255}};
    for (auto e : entries) {
        EXPECT_EQ(d.palette[e.index].red, e.red) << e.index;
        EXPECT_EQ(d.palette[e.index].green, e.green) << e.index;
        EXPECT_EQ(d.palette[e.index].blue, e.blue) << e.index;
    }
}

TEST_F(SnapshotTest, UnwritablePathFails) {
    EXPECT_FALSE(pc::snapshot_png((scratch / "no" / "such" / "dir.png").string()));
}

}  // namespace
}  // namespace vok_test
