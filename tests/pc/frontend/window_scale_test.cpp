// Scaling the picture to the window: its place, the pixels each window pixel is made
// of, and the window's own size on the desktop.
#include "pc/frontend/window_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <vector>

namespace pc::frontend::window {
std::ostream& operator<<(std::ostream& o, const Place& p) { return o << p.w << "x" << p.h << "+" << p.x << "+" << p.y; }
std::ostream& operator<<(std::ostream& o, const Size& s) { return o << s.w << "x" << s.h; }
}  // namespace pc::frontend::window

namespace {
using pc::frontend::window::Axis;
using pc::frontend::window::Place;
using pc::frontend::window::Size;
using pc::frontend::window::mix_rows;
using pc::frontend::window::place_picture;
using pc::frontend::window::sample_axis;
using pc::frontend::window::scale_row;
using pc::frontend::window::window_size;

TEST(WindowScale, ThePictureFillsOneSideCentredOrSitsAtAWholeScale) {
    struct Case {
        int out_w, out_h, w, h;
        bool whole;
        Place want;
    } cases[] = {
        {1000, 900, 640, 480, false, {0, 75, 1000, 750}},   // bars above and below only
        {1000, 900, 640, 480, true, {180, 210, 640, 480}},  // scale 1, bars all round
        {1200, 800, 640, 480, false, {66, 0, 1067, 800}},   // bars left and right only
        {1200, 800, 640, 480, true, {280, 160, 640, 480}},
        {1280, 960, 640, 350, false, {0, 130, 1280, 700}},  // a whole scale fills it either way
        {1280, 960, 640, 350, true, {0, 130, 1280, 700}},
        {1280, 1024, 640, 480, false, {0, 32, 1280, 960}},
        {1920, 1080, 640, 480, false, {240, 0, 1440, 1080}},
        {1920, 1080, 640, 480, true, {320, 60, 1280, 960}},
        {500, 500, 640, 480, true, {0, 62, 500, 375}},  // not even scale 1 fits: smaller
        {0, 0, 640, 480, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(place_picture(c.out_w, c.out_h, c.w, c.h, c.whole), c.want)
            << c.w << "x" << c.h << " in " << c.out_w << "x" << c.out_h << (c.whole ? " whole" : " fit");
}

TEST(WindowScale, AWholeScaleIsExactPixelsSmoothOrNot) {
    for (bool smooth : {false, true})
        for (int k = 1; k <= 4; ++k) {
            Axis a = sample_axis(640, 640 * k, smooth);
            ASSERT_EQ(a.from.size(), size_t(640 * k));
            for (int i = 0; i < 640 * k; ++i) {
                ASSERT_EQ(a.from[size_t(i)], i / k) << "scale " << k << " at " << i;
                ASSERT_EQ(a.mix[size_t(i)], 0) << "scale " << k << " at " << i;
            }
        }
}

TEST(WindowScale, BetweenWholeScalesOnlyAPixelOnEachEdgeIsMixed) {
    // Two pixels to three: the middle one half of each, the outer ones pure.
    Axis a = sample_axis(2, 3, true);
    EXPECT_EQ(a.from, (std::vector<uint16_t>{0, 0, 1}));
    EXPECT_EQ(a.mix, (std::vector<uint8_t>{0, 128, 0}));
    // Nearest neighbour mixes nothing.
    EXPECT_EQ(sample_axis(2, 3, false).mix, (std::vector<uint8_t>{0, 0, 0}));

    for (int out : {700, 1000, 1067, 1440, 2560 - 1}) {
        SCOPED_TRACE(out);
        Axis s = sample_axis(640, out, true);
        std::vector<int> mixed(640), pure(640);
        for (int i = 0; i < out; ++i) {
            int from = s.from[size_t(i)];
            if (i) {
                ASSERT_GE(from, s.from[size_t(i) - 1]) << i;
            }
            ASSERT_LT(from + (s.mix[size_t(i)] ? 1 : 0), 640) << i;
            ++(s.mix[size_t(i)] ? mixed : pure)[size_t(from)];
        }
        // The edge after a source pixel is mixed into one window pixel at most.
        EXPECT_LE(*std::max_element(mixed.begin(), mixed.end()), 1);
        // From scale 2 on each source pixel shows pure in one window pixel at least.
        if (out >= 1280) {
            EXPECT_EQ(std::count(pure.begin(), pure.end(), 0), 0);
        }
    }
    // Smaller than the picture: each window pixel between two of it.
    Axis half = sample_axis(4, 2, true);
    EXPECT_EQ(half.from, (std::vector<uint16_t>{0, 2}));
    EXPECT_EQ(half.mix, (std::vector<uint8_t>{128, 128}));
}

TEST(WindowScale, RowsAreColouredAndMixedLaneByLane) {
    const uint32_t colour[3] = {0xFF000000u, 0x00FF00FFu, 0x10203040u};
    const uint8_t row[2] = {0, 1};
    Axis x = sample_axis(2, 3, true);
    uint32_t out[3];
    scale_row(row, colour, x, out);
    EXPECT_EQ(out[0], 0xFF000000u);
    EXPECT_EQ(out[1], 0x7F7F007Fu) << "each lane half of each, none carried into the next";
    EXPECT_EQ(out[2], 0x00FF00FFu);

    uint32_t a[2] = {0xFFFFFFFFu, 0x10203040u}, b[2] = {0x00000000u, 0x10203040u}, mixed[2];
    mix_rows(a, b, 2, 64, mixed);
    EXPECT_EQ(mixed[0], 0xBFBFBFBFu);
    EXPECT_EQ(mixed[1], 0x10203040u) << "a colour mixed with itself stays";
    mix_rows(a, b, 2, 0, a);
    EXPECT_EQ(a[0], 0xFFFFFFFFu);
}

TEST(WindowScale, TheWindowIsTheScaleAskedOrTheLargestThatFits) {
    struct Case {
        int scale, free_w, free_h;
        bool whole;
        Size want;
    } cases[] = {
        {2, 1280, 976, false, {1280, 960}},
        {3, 1280, 976, false, {1280, 960}},  // fills the width
        {3, 1280, 976, true, {1280, 960}},
        {2, 1280, 944, false, {1259, 944}},  // a desktop a few rows short of scale 2
        {2, 1280, 944, true, {640, 480}},
        {0, 1280, 944, false, {640, 480}},   // not asked: the largest whole scale
        {0, 2560, 1552, false, {1920, 1440}},
        {0, 20000, 20000, false, {640 * 16, 480 * 16}},
        {2, 600, 400, false, {640, 480}},    // never below scale 1
        {1, 600, 400, true, {640, 480}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window_size(c.scale, c.free_w, c.free_h, c.whole), c.want)
            << "scale " << c.scale << " on " << c.free_w << "x" << c.free_h << (c.whole ? " whole" : " fit");
}
}  // namespace
