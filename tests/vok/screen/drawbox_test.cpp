// Framed windows: their pixels, their saved areas in strips, and their failures.
#include <vector>

#include "dos/alloc.h"
#include "screen_fixture.h"
#include "vok/drawmenu.h"
#include "vok/freemenu.h"

namespace vok_test {
namespace {

using Image = std::vector<uint8_t>;  // 640 x 480, row after row

void Rect(Image& img, int x, int y, int w, int h, uint8_t v) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) img[j * 640 + i] = v;
}
void Ring(Image& img, int x0, int y0, int x1, int y1, uint8_t v) {
    Rect(img, x0, y0, x1 - x0 + 1, 1, v);
    Rect(img, x0, y1, x1 - x0 + 1, 1, v);
    Rect(img, x0, y0, 1, y1 - y0 + 1, v);
    Rect(img, x1, y0, 1, y1 - y0 + 1, v);
}

struct Strip {
    int x, y, w, h;
};
std::vector<Strip> Strips(const SaveRect* list) {
    std::vector<Strip> out;
    for (const SaveRect* r = list; r; r = r->next)
        out.push_back({r->x_pos, r->y_pos, r->delta_x, r->delta_y});
    return out;
}
bool operator==(const Strip& a, const Strip& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
std::ostream& operator<<(std::ostream& o, const Strip& s) {
    return o << "(" << s.x << ", " << s.y << ") " << s.w << "x" << s.h;
}

class DrawBoxTest : public ScreenFixture {};

TEST_F(DrawBoxTest, ExampleWindowPixelByPixel) {
    FillRandom(7);
    std::vector<uint8_t> before = Memory();

    Position pos{32, 10};
    SaveRect* saved = DrawBox(&pos, 20, 5);
    ASSERT_NE(saved, nullptr);

    // Everything outside the window and its shadow is untouched.
    Image expect(before.begin(), before.begin() + 640 * 480);
    Rect(expect, 254, 158, 164, 84, BACK);
    Ring(expect, 253, 157, 418, 242, FRAME);
    Ring(expect, 252, 156, 419, 243, BORDER);
    Ring(expect, 251, 155, 420, 244, BORDER);
    Ring(expect, 250, 154, 421, 245, FRAME);
    for (auto [x, y] : {std::pair{251, 164}, {419, 164}, {251, 235}, {419, 235}})
        Rect(expect, x, y, 2, 1, FRAME);
    for (auto [x, y] : {std::pair{260, 155}, {260, 243}, {411, 155}, {411, 243}})
        Rect(expect, x, y, 1, 2, FRAME);
    Rect(expect, 253, 246, 172, 3, SHADOW);
    Rect(expect, 422, 157, 3, 91, SHADOW);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(Px(x, y), expect[y * 640 + x]) << "pixel (" << x << ", " << y << ")";

    // One record: the screen as it was under the window and its shadow.
    ASSERT_EQ(Strips(saved), (std::vector<Strip>{{250, 154, 175, 95}}));
    for (int y = 0; y < 95; ++y)
        for (int x = 0; x < 175; ++x)
            ASSERT_EQ(saved->buffer[y * 175 + x], before[(154 + y) * 640 + 250 + x]);

    RestoreScreen(saved);
    EXPECT_EQ(Changed(before), -1);
    FreeSaveRectList(saved);
}

TEST_F(DrawBoxTest, HeightZeroWindowIsStillDrawn) {
    Position pos{10, 10};
    SaveRect* saved = DrawBox(&pos, 4, 0);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(Strips(saved), (std::vector<Strip>{{74, 154, 47, 15}}));
    // Down the middle column: four rings, a 4-pixel inside, four rings, three of shadow.
    const uint8_t column[] = {FRAME, BORDER, BORDER, FRAME, BACK,   BACK,   BACK,  BACK,
                              FRAME, BORDER, BORDER, FRAME, SHADOW, SHADOW, SHADOW};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(Px(96, 154 + i), column[i]) << "row " << 154 + i;
    // Across the inside: four rings, 36 pixels of inside, four rings, three of shadow.
    for (int i = 0; i < 47; ++i) {
        uint8_t want = i < 4    ? (i == 0 || i == 3 ? FRAME : BORDER)
                       : i < 40 ? BACK
                       : i < 44 ? (i == 40 || i == 43 ? FRAME : BORDER)
                                : SHADOW;
        EXPECT_EQ(Px(74 + i, 159), want) << "column " << 74 + i;
    }
    RestoreScreen(saved);
    FreeSaveRectList(saved);
}

struct StripCase {
    const char* name;
    int16_t cw, ch, x, y, w, h;
    std::vector<Strip> strips;
};

void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class DrawBoxStrips : public DrawBoxTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(DrawBoxStrips, SavedAreaSplitsIntoStripsOfAtMost64KiB) {
    const StripCase& c = GetParam();
    char_width = c.cw;
    char_height = c.ch;
    FillRandom(3);
    std::vector<uint8_t> before = Memory();

    Position pos{c.x, c.y};
    SaveRect* saved = DrawBox(&pos, c.w, c.h);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(Strips(saved), c.strips);
    EXPECT_NE(Changed(before), -1);
    RestoreScreen(saved);
    EXPECT_EQ(Changed(before), -1);
    FreeSaveRectList(saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawBoxStrips,
    ::testing::Values(
        // 615 x 335: 65536 / 615 = 106 rows a strip.
        StripCase{"wide",
                  8,
                  16,
                  1,
                  1,
                  75,
                  20,
                  {{2, 10, 615, 106}, {2, 116, 615, 106}, {2, 222, 615, 106}, {2, 328, 615, 17}}},
        // With one-pixel cells the saved area is (W + 15) x (H + 15): 256 x 256 is exactly
        // 65536 bytes. 65537 is prime, so the nearest larger area is 198 x 331 = 65538.
        StripCase{"exactly64KiB", 1, 1, 10, 10, 241, 241, {{4, 4, 256, 256}}},
        StripCase{"justOver64KiB", 1, 1, 10, 10, 183, 316, {{4, 4, 198, 330}, {4, 334, 198, 1}}},
        // The whole screen: 65536 / 640 = 102 rows a strip.
        StripCase{"wholeScreen",
                  1,
                  1,
                  6,
                  6,
                  625,
                  465,
                  {{0, 0, 640, 102},
                   {0, 102, 640, 102},
                   {0, 204, 640, 102},
                   {0, 306, 640, 102},
                   {0, 408, 640, 72}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(DrawBoxTest, NoMemoryForTheFirstStripDrawsNothing) {
    FillRandom(5);
    std::vector<uint8_t> before = Memory();
    std::vector<void*> hog = TakeAllMemory();

    Position pos{32, 10};
    EXPECT_EQ(DrawBox(&pos, 20, 5), nullptr);
    EXPECT_EQ(Changed(before), -1);
    FreeBlocks(hog);
}

TEST_F(DrawBoxTest, NoMemoryForALaterStripKeepsWhatWasSaved) {
    // Leave one hole big enough for the first strip of 615 x 106 and its record only.
    void* hole = AllocMem(uint32_t{65536});
    ASSERT_NE(hole, nullptr);
    std::vector<void*> hog = TakeAllMemory();
    FreeMem(hole);

    FillRandom(6);
    std::vector<uint8_t> before = Memory();
    Position pos{1, 1};
    SaveRect* saved = DrawBox(&pos, 75, 20);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(Strips(saved), (std::vector<Strip>{{2, 10, 615, 106}}));
    EXPECT_EQ(Px(300, 300), BACK);  // drawn all the same

    RestoreScreen(saved);
    for (int y = 10; y < 116; ++y)
        for (int x = 2; x < 617; ++x) ASSERT_EQ(Px(x, y), before[y * 640 + x]);
    EXPECT_EQ(Px(300, 300), BACK);  // rows that were not saved stay as drawn
    FreeSaveRectList(saved);
    FreeBlocks(hog);
}

TEST_F(DrawBoxTest, WindowsThatCannotBePlacedAreNotDrawn) {
    FillRandom(8);
    std::vector<uint8_t> before = Memory();
    struct Case {
        int16_t cw, ch, x, y, w, h;
    };
    for (Case c : {// The saved area starts one pixel left of or above the screen, or just
                   // past its right or bottom edge.
                   Case{8, 16, 0, 5, 10, 3}, Case{8, 16, 5, 0, 10, 3}, Case{1, 1, 5, 6, 10, 3},
                   Case{1, 1, 6, 5, 10, 3}, Case{1, 1, 646, 6, 2, 2}, Case{1, 1, 6, 486, 2, 2},
                   // Far off, negative sizes, sizes that overflow 16-bit pixel arithmetic.
                   Case{8, 16, -3, 5, 10, 3}, Case{8, 16, 81, 5, 2, 2}, Case{8, 16, 5, 31, 2, 2},
                   Case{8, 16, 5, 5, -1, 3}, Case{8, 16, 5, 5, 3, -1}, Case{8, 16, 1, 1, 5000, 1},
                   Case{8, 16, 1, 1, 1, 3000}, Case{1, 1, 6, 6, 32753, 1}}) {
        char_width = c.cw;
        char_height = c.ch;
        Position pos{c.x, c.y};
        EXPECT_EQ(CanPlaceBox(&pos, c.w, c.h), 0);
        EXPECT_EQ(DrawBox(&pos, c.w, c.h), nullptr)
            << c.cw << "x" << c.ch << " font, window at " << c.x << ", " << c.y << ", " << c.w << "x" << c.h;
        EXPECT_EQ(Changed(before), -1);
    }
    EXPECT_EQ(DrawBox(nullptr, 3, 3), nullptr);
}

TEST_F(DrawBoxTest, RestoreScreenOfNothingDoesNothing) {
    FillRandom(9);
    std::vector<uint8_t> before = Memory();
    RestoreScreen(nullptr);
    EXPECT_EQ(Changed(before), -1);
}

}  // namespace
}  // namespace vok_test
