// The GIF encoder of the tools, checked by decoding its files with giflib.
#include <gtest/gtest.h>

#include <random>

#include "support/giflib.h"
#include "tools/gifwrite.h"

namespace {
using namespace vok_test;

std::array<uint8_t, 768> SomePalette() {
    std::array<uint8_t, 768> p{};
    for (int i = 0; i < 768; ++i) p[i] = uint8_t(i * 7 + i / 3);
    return p;
}

struct Picture {
    const char* name;
    int width, height;
    std::vector<uint8_t> (*make)(int w, int h);
};

std::vector<uint8_t> Noise(int w, int h) {
    std::mt19937 rng(7);
    std::vector<uint8_t> px(size_t(w) * h);
    for (auto& p : px) p = uint8_t(rng());
    return px;
}
std::vector<uint8_t> Flat(int w, int h) { return std::vector<uint8_t>(size_t(w) * h, 200); }
std::vector<uint8_t> FewColours(int w, int h) {
    std::mt19937 rng(11);
    std::vector<uint8_t> px(size_t(w) * h);
    for (auto& p : px) p = uint8_t(rng() % 4);
    return px;
}
std::vector<uint8_t> Bands(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = uint8_t((x / 3 + y * 5) % 256);
    return px;
}

// Noise fills the string table at once and forces many clears; a flat picture builds
// the longest strings and reaches 12-bit codes; few colours widen the codes step by
// step; odd sizes and a single pixel check the ends of the data.
const Picture kPictures[] = {
    {"noise", 640, 480, Noise},   {"flat", 640, 480, Flat},  {"few_colours", 333, 97, FewColours},
    {"bands", 640, 480, Bands},   {"one_pixel", 1, 1, Flat}, {"one_row", 1000, 1, Bands},
};

class EncodedGif : public ::testing::TestWithParam<Picture> {};

TEST_P(EncodedGif, DecodesToTheSamePixelsAndPalette) {
    const Picture& p = GetParam();
    std::vector<uint8_t> pixels = p.make(p.width, p.height);
    std::array<uint8_t, 768> palette = SomePalette();
    std::vector<uint8_t> file = voktools::EncodeGif(p.width, p.height, palette, pixels, 42);

    // The shell looks for the image descriptor right after the global table.
    ASSERT_GT(file.size(), 13u + 768u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF87a");
    EXPECT_EQ(file[10] & 0x87, 0x87);  // global table of 2^(7+1) entries
    EXPECT_EQ(file[13 + 768], 0x2C);

    GiflibImage d = GiflibSlurp(file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, p.width);
    EXPECT_EQ(d.height, p.height);
    EXPECT_EQ(d.global.size(), 256u);
    EXPECT_EQ(d.background, 42);
    EXPECT_EQ(Rgb(d.global), std::vector<uint8_t>(palette.begin(), palette.end()));
    EXPECT_EQ(d.pixels, pixels);
}

INSTANTIATE_TEST_SUITE_P(Pictures, EncodedGif, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });

}  // namespace
