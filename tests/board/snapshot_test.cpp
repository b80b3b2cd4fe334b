/*
 * Checks the PNG snapshot of the screen by writing one to the scratch folder and decoding it again
 * with libpng. The tests set a video mode through INT 10h, put known bytes into display memory and
 * the DAC, and compare the decoded indices and palette with them. Other cases cover a mode whose
 * picture must come out blank and a path that cannot be written.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <vector>

#include "pc/devices.h"
#include "pc/regs.h"
#include "support/board_fixture.h"

namespace vok_test {
namespace {

struct Decoded {
    uint32_t width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;
    std::vector<png_color> palette;
    std::vector<uint8_t> pixels;
};

// Reads one byte per pixel straight into d.pixels, which holds only for 8-bit palette images
// without interlacing. The caller checks depth and colour type afterwards.
bool Decode(const std::string& path, Decoded& d) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this one branch cleans up for every read call
    // below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    d.width = png_get_image_width(png, info);
    d.height = png_get_image_height(png, info);
    d.bit_depth = png_get_bit_depth(png, info);
    d.colour_type = png_get_color_type(png, info);
    png_colorp pal = nullptr;
    int n = 0;
    png_get_PLTE(png, info, &pal, &n);
    // Copied now because libpng owns the entries and frees them with the read structure.
    d.palette.assign(pal, pal + n);
    d.pixels.resize(size_t(d.width) * d.height);
    for (uint32_t y = 0; y < d.height; ++y) png_read_row(png, &d.pixels[size_t(y) * d.width], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

class SnapshotTest : public BoardFixture {
protected:
    void SetMode(uint16_t vbe) {
        REGS r{};
        r.x.ax = 0x4F02;
        r.x.bx = vbe;
        int86(0x10, &r, &r);
    }
};

TEST_F(SnapshotTest, GivesBackIndicesAndDacColours) {
    SetMode(0x103);
    // The pattern shifts from row to row, so a wrong row length shows: pixel 0 is 0, while pixel
    // 800, the first of row 1, is 800 % 251 + 1 = 48.
    for (uint32_t i = 0; i < 800u * 600; ++i) at(i) = static_cast<uint8_t>(i % 251 + i / 800);
    at(800 * 600) = 0xEE;  // below the screen: not in the picture
    // Selects DAC entry 0 for writing; the index then moves on by itself after every three
    // components, so 768 writes fill 256 entries.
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
        // Six-bit components widen to eight by repeating their top bits at the bottom: 63 gives
        // 252 | 3 = 255, and 32 gives 128 | 2 = 130.
        EXPECT_EQ(d.palette[i].red, (e[0] << 2) | (e[0] >> 4)) << i;
        EXPECT_EQ(d.palette[i].green, (e[1] << 2) | (e[1] >> 4)) << i;
        EXPECT_EQ(d.palette[i].blue, (e[2] << 2) | (e[2] >> 4)) << i;
    }
    EXPECT_EQ(d.palette[21].red, 255) << "63 widens to full brightness";
}

TEST_F(SnapshotTest, OutsideTheColourModesTheScreenIsBlank) {
    SetMode(0x101);
    // Leaves a non-zero byte in memory, so a snapshot that merely copied memory would not pass as
    // blank.
    at(0) = 5;
    REGS r{};
    r.x.ax = 0x0090;  // mode 0x10, memory kept
    int86(0x10, &r, &r);
    std::string path = (scratch / "blank.png").string();
    ASSERT_TRUE(pc::snapshot_png(path));
    Decoded d;
    ASSERT_TRUE(Decode(path, d));
    EXPECT_EQ(d.width, 640u);
    EXPECT_EQ(d.height, 350u);
    EXPECT_EQ(d.pixels, std::vector<uint8_t>(640 * 350, 0));
    ASSERT_GE(d.palette.size(), 1u);
    EXPECT_EQ(d.palette[0].red + d.palette[0].green + d.palette[0].blue, 0);
}

TEST_F(SnapshotTest, UnwritablePathFails) {
    EXPECT_FALSE(pc::snapshot_png((scratch / "no" / "such" / "dir.png").string()));
}

}  // namespace
}  // namespace vok_test
