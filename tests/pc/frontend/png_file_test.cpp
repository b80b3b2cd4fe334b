// The PNG writer against libpng as the reader, and zlib for what libpng does not check
// when it stops after the last row: every chunk's CRC, the end of the compressed stream
// and its Adler-32. The image is compressed in strips that are joined afterwards, so the
// screens are of sizes that cut into one strip, several, and an uneven last one.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/frontend/frame.h"
#include "support/png_read.h"
#include "support/scratch.h"

namespace vok_test {
namespace {

using pc::frontend::Frame;

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Noise, flat runs, and rows copied from further up (matches that reach back across
// the strip above), with a palette of distinct entries.
Frame MakeFrame(uint16_t w, uint16_t h, uint16_t colours) {
    Frame f;
    f.width = w;
    f.height = h;
    f.colours = colours;
    f.pixels.resize(size_t(w) * h);
    uint32_t seed = 12345;
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x) {
            seed = seed * 1103515245 + 12345;
            uint8_t v = uint8_t((seed >> 16) % colours);
            if (y % 3 == 1) v = uint8_t((x / 37 + y) % colours);
            if (y % 3 == 2 && y >= 40) v = f.pixels[(y - 40) * w + x];
            f.pixels[y * w + x] = v;
        }
    for (int i = 0; i < 3 * colours; ++i) f.palette[i] = uint8_t(i * 7 + i / 3);
    return f;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the chunks, checking each CRC and that IEND ends the file, and inflates the
// IDAT data: empty when any of it is wrong.
std::vector<uint8_t> InflatedIdat(const std::vector<uint8_t>& file, size_t raw_size) {
    std::vector<uint8_t> idat;
    size_t at = 8;
    for (;;) {
        if (at + 12 > file.size()) return {};
        uint32_t n = be32(&file[at]);
        if (at + 12 + n > file.size()) return {};
        const uint8_t* type = &file[at + 4];
        if (be32(&file[at + 8 + n]) != crc32(0, type, n + 4)) return {};
        if (std::memcmp(type, "IDAT", 4) == 0) idat.insert(idat.end(), type + 4, type + 4 + n);
        at += 12 + n;
        if (std::memcmp(type, "IEND", 4) == 0) break;
    }
    if (at != file.size()) return {};
    std::vector<uint8_t> raw(raw_size + 1);
    uLongf got = uLongf(raw.size());
    if (uncompress(raw.data(), &got, idat.data(), uLong(idat.size())) != Z_OK) return {};
    raw.resize(got);
    return raw;
}

void ExpectReadsBack(const Frame& f, const std::string& path) {
    Decoded d;
    ASSERT_TRUE(Decode(path, d));
    EXPECT_EQ(d.width, f.width);
    EXPECT_EQ(d.height, f.height);
    EXPECT_EQ(d.bit_depth, 8);
    EXPECT_EQ(d.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_TRUE(d.pixels == f.pixels) << "the pixels differ";
    ASSERT_EQ(d.palette.size(), f.colours);
    for (int i = 0; i < f.colours; ++i) {
        EXPECT_EQ(d.palette[i].red, f.palette[i * 3]) << i;
        EXPECT_EQ(d.palette[i].green, f.palette[i * 3 + 1]) << i;
        EXPECT_EQ(d.palette[i].blue, f.palette[i * 3 + 2]) << i;
    }
    std::vector<uint8_t> raw = InflatedIdat(ReadAll(path), (size_t(f.width) + 1) * f.height);
    ASSERT_EQ(raw.size(), (size_t(f.width) + 1) * f.height) << "the chunks or the compressed stream are not sound";
    for (size_t y = 0; y < f.height; ++y) {
        const uint8_t* row = &raw[y * (f.width + 1)];
        ASSERT_EQ(row[0], 0) << "row " << y << " has a filter";
        ASSERT_EQ(std::memcmp(row + 1, &f.pixels[y * f.width], f.width), 0) << "row " << y;
    }
}

TEST(PngFileTest, ReadsBackWithTheSamePixelsAndPalette) {
    struct Case {
        uint16_t width, height, colours;
    } cases[] = {
        {640, 480, 256},  // the graphics screen: several strips
        {640, 350, 16},   // the console's screen
        {640, 401, 256},  // an uneven last strip
        {5, 3, 256},      // one strip
        {1, 1, 16},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Frame f = MakeFrame(c.width, c.height, c.colours);
        std::string path = (dir.path / "shot.png").string();
        std::remove(path.c_str());
        ASSERT_TRUE(pc::frontend::write_png(f, path.c_str()));
        ExpectReadsBack(f, path);
    }
}

TEST(PngFileTest, AShortSnapshotOverALongerFileLeavesNothingBehind) {
    ScratchDir dir;
    std::string big = (dir.path / "big.png").string(), small = (dir.path / "small.png").string();
    ASSERT_TRUE(pc::frontend::write_png(MakeFrame(640, 480, 256), big.c_str()));
    Frame f = MakeFrame(5, 3, 16);
    ASSERT_TRUE(pc::frontend::write_png(f, small.c_str()));
    ASSERT_TRUE(pc::frontend::write_png(f, big.c_str()));
    EXPECT_EQ(ReadAll(big), ReadAll(small));
    ExpectReadsBack(f, big);
}

TEST(PngFileTest, TheSameScreenGivesTheSameFile) {
    ScratchDir dir;
    std::string a = (dir.path / "a.png").string(), b = (dir.path / "b.png").string();
    Frame f = MakeFrame(640, 480, 256);
    ASSERT_TRUE(pc::frontend::write_png(f, a.c_str()));
    ASSERT_TRUE(pc::frontend::write_png(f, b.c_str()));
    EXPECT_EQ(ReadAll(a), ReadAll(b));
}

}  // namespace
}  // namespace vok_test
