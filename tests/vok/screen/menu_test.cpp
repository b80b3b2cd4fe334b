// Menu windows: layout, highlight, recolouring in place.
#include <vector>

#include "screen_fixture.h"
#include "test_menu.h"
#include "vok/drawmenu.h"
#include "vok/select.h"

namespace vok_test {
namespace {

class MenuTest : public ScreenFixture {};

TEST_F(MenuTest, LabelSeparatorAndEntriesAreLaidOutByRow) {
    TestMenu t("Main", {"Run", nullptr, "Quit"}, 10, 4);  // width 6, rows 5
    ASSERT_EQ(DrawMenu(&t.m), 1);
    ASSERT_NE(t.m.window_save, nullptr);
    EXPECT_EQ(t.m.window_save->x_pos, 74);
    EXPECT_EQ(t.m.window_save->y_pos, 58);

    for (int k = 0; k < 4; ++k) ExpectCell(11 + k, 4, "Main"[k], ACTIVE, BACK);
    // Four lines from the innermost frame ring on the left to the one on the right.
    const uint8_t sep[4] = {FRAME, BORDER, BORDER, FRAME};
    for (int i = 0; i < 4; ++i) {
        for (int x = 77; x <= 130; ++x) ASSERT_EQ(Px(x, 86 + i), sep[i]) << x << ", " << 86 + i;
        EXPECT_EQ(Px(76, 86 + i), BORDER);
        EXPECT_EQ(Px(131, 86 + i), BORDER);
    }
    EXPECT_EQ(Px(100, 85), BACK);
    EXPECT_EQ(Px(100, 90), BACK);

    for (int k = 0; k < 3; ++k) ExpectCell(11 + k, 6, "Run"[k], ACTIVE, BACK);
    for (int k = 0; k < 4; ++k) ExpectCell(11 + k, 7, ' ', ACTIVE, BACK);  // no label: blank row
    for (int k = 0; k < 4; ++k) ExpectCell(11 + k, 8, "Quit"[k], ACTIVE, BACK);
}

TEST_F(MenuTest, MenuWithoutLabelStartsOnTheFirstRowWithoutSeparator) {
    TestMenu t(nullptr, {"One", "Two"}, 5, 3);
    ASSERT_EQ(DrawMenu(&t.m), 1);
    for (int k = 0; k < 3; ++k) {
        ExpectCell(6 + k, 3, "One"[k], ACTIVE, BACK);
        ExpectCell(6 + k, 4, "Two"[k], ACTIVE, BACK);
    }
    // The inside holds only background and text.
    for (int y = 3 * 16 - 2; y < 5 * 16 + 2; ++y)
        for (int x = 5 * 8 - 2; x < 10 * 8 + 2; ++x) ASSERT_TRUE(Px(x, y) == BACK || Px(x, y) == ACTIVE);
}

TEST_F(MenuTest, InactiveMenuDrawsItsTextInTheInactiveColour) {
    TestMenu t("Tools", {"Edit"}, 3, 3);
    t.m.active = 0;
    ASSERT_EQ(DrawMenu(&t.m), 1);
    ExpectCell(4, 3, 'T', INACTIVE, BACK);
    ExpectCell(4, 5, 'E', INACTIVE, BACK);
}

TEST_F(MenuTest, HighlightIsARowBarOf149PixelsForWidth20) {
    TestMenu t(nullptr, {"abcdefghijklmnopqr", nullptr, "x"}, 10, 5);
    ASSERT_EQ(t.m.width, 20);
    ASSERT_EQ(DrawMenu(&t.m), 1);
    std::vector<uint8_t> plain = Memory();

    // The entry without a label can be selected; its whole bar is the text colour.
    ASSERT_EQ(SelectEntry(&t.m, t[1]), 1);
    EXPECT_EQ(t.m.selected, t[1]);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            bool in_bar = x >= 85 && x < 85 + 149 && y >= 96 && y < 96 + 17;
            ASSERT_EQ(Px(x, y), in_bar ? ACTIVE : plain[y * 640 + x]) << x << ", " << y;
        }

    // A labelled entry: background-coloured glyphs on the bar; the labels of the other
    // entries stay on their rows.
    ASSERT_EQ(SelectEntry(&t.m, t[0]), 1);
    for (int k = 0; k < 18; ++k) ExpectCell(11 + k, 5, "abcdefghijklmnopqr"[k], BACK, ACTIVE);
    ExpectCell(11, 7, 'x', ACTIVE, BACK);
    for (int y = 97; y < 112; ++y)
        for (int x = 80; x < 250; ++x) ASSERT_EQ(Px(x, y), plain[y * 640 + x]);

    // Swapping the same row again with the same colour takes the highlight off.
    ReverseEntryLabel(&t.m, t[0], ACTIVE);
    EXPECT_EQ(Changed(plain), -1);
}

TEST_F(MenuTest, RecolouringInPlaceMatchesAFreshDrawing) {
    FillRandom(21);
    std::vector<uint8_t> background = Memory();
    TestMenu t("Menu", {"First", "Second", nullptr, "Fourth"}, 12, 6);
    t.m.selected = t[1];

    // The fresh pictures of the menu in each colour.
    std::vector<uint8_t> fresh[2];
    for (int active : {0, 1}) {
        t.m.active = static_cast<int16_t>(active);
        ASSERT_EQ(DrawMenu(&t.m), 1);
        fresh[active] = Memory();
        RestoreScreen(t.m.window_save);
        FreeSaveRectList(t.m.window_save);
        t.m.window_save = nullptr;
        ASSERT_EQ(Changed(background), -1);
    }
    // The selected row is a bar of the menu's text colour with background glyphs.
    for (int active : {0, 1})
        for (int k = 0; k < 6; ++k)
            for (int py = 0; py < 16; ++py)
                for (int px = 0; px < 8; ++px) {
                    int x = (13 + k) * 8 + px, y = 9 * 16 + py;
                    ASSERT_EQ(fresh[active][y * 640 + x],
                              GlyphBit("Second"[k], px, py) ? BACK : (active ? ACTIVE : INACTIVE));
                }

    t.m.active = 1;
    ASSERT_EQ(DrawMenu(&t.m), 1);
    for (int active : {0, 1, 0, 1}) {
        t.m.active = static_cast<int16_t>(active);
        ASSERT_EQ(DrawMenuText(&t.m), 1);
        ASSERT_EQ(Changed(fresh[active]), -1) << "recoloured to " << (active ? "active" : "inactive");
    }
}

TEST_F(MenuTest, NullMenusAndUnsaveableWindows) {
    FillRandom(22);
    std::vector<uint8_t> before = Memory();
    EXPECT_EQ(DrawMenu(nullptr), 0);
    EXPECT_EQ(DrawMenuText(nullptr), 0);
    TestMenu t(nullptr, {"a"}, 0, 3);  // frame left of the screen
    ReverseEntryLabel(nullptr, t[0], ACTIVE);
    ReverseEntryLabel(&t.m, nullptr, ACTIVE);
    EXPECT_EQ(DrawMenu(&t.m), 0);
    EXPECT_EQ(t.m.window_save, nullptr);
    EXPECT_EQ(Changed(before), -1);
}

}  // namespace
}  // namespace vok_test
