// Moving the selection, and which entry or menu lies under the pointer.
#include <vector>

#include "screen_fixture.h"
#include "test_menu.h"
#include "vok/drawmenu.h"
#include "vok/select.h"

namespace vok_test {
namespace {

class SelectTest : public ScreenFixture {
protected:
    // The pixel at the left end of an entry's highlight bar.
    uint8_t BarStart(TestMenu& t, size_t i) {
        return Px((t.m.pos.x + 1) * 8 - 3, (t.m.pos.y + t[i]->row) * 16 + 8);
    }
};

TEST_F(SelectTest, NextAndPreviousWrapAround) {
    TestMenu t("List", {"one", "two", "three"}, 4, 4);
    ASSERT_EQ(DrawMenu(&t.m), 1);
    std::vector<uint8_t> plain = Memory();

    // From nothing selected, Down starts at the first entry and Up at the last.
    ASSERT_EQ(SelectNextEntry(&t.m), 1);
    EXPECT_EQ(t.m.selected, t[0]);
    t.m.selected = nullptr;
    ReverseEntryLabel(&t.m, t[0], ACTIVE);
    ASSERT_EQ(Changed(plain), -1);
    ASSERT_EQ(SelectPrevEntry(&t.m), 1);
    EXPECT_EQ(t.m.selected, t[2]);

    struct Step {
        int16_t (*move)(MenuList*);
        size_t now;
    };
    for (Step s : {Step{SelectNextEntry, 0}, Step{SelectNextEntry, 1}, Step{SelectNextEntry, 2},
                   Step{SelectPrevEntry, 1}, Step{SelectPrevEntry, 0}, Step{SelectPrevEntry, 2}}) {
        ASSERT_EQ(s.move(&t.m), 1);
        ASSERT_EQ(t.m.selected, t[s.now]);
        // Only the selected entry is highlighted.
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(BarStart(t, i), i == s.now ? ACTIVE : BACK) << i;
    }
    // Re-selecting the selected entry leaves it highlighted.
    ASSERT_EQ(SelectEntry(&t.m, t[2]), 1);
    EXPECT_EQ(BarStart(t, 2), ACTIVE);
}

TEST_F(SelectTest, MenuWithoutEntriesSelectsNothing) {
    TestMenu t("Empty", {}, 4, 4);
    ASSERT_EQ(DrawMenu(&t.m), 1);
    std::vector<uint8_t> drawn = Memory();
    EXPECT_EQ(SelectNextEntry(&t.m), 0);
    EXPECT_EQ(SelectPrevEntry(&t.m), 0);
    EXPECT_EQ(t.m.selected, nullptr);
    EXPECT_EQ(IsInEntryRect(&t.m, 50, 80), nullptr);
    EXPECT_EQ(Changed(drawn), -1);

    EXPECT_EQ(SelectNextEntry(nullptr), 0);
    EXPECT_EQ(SelectPrevEntry(nullptr), 0);
    EXPECT_EQ(SelectEntry(nullptr, nullptr), 0);
    EXPECT_EQ(SelectEntry(&t.m, nullptr), 0);
    EXPECT_EQ(IsInEntryRect(nullptr, 50, 80), nullptr);
}

TEST_F(SelectTest, EntryUnderThePointerIncludesRightAndBottomEdges) {
    // Columns 80 to 240; entries on pixel rows 96-112, 112-128, 128-144.
    TestMenu t("Head", {"a", "b", "c"}, 10, 4);
    t.m.width = 20;
    struct Case {
        int16_t x, y;
        int entry;  // -1: none
    };
    for (Case c :
         {Case{80, 100, 0}, Case{79, 100, -1}, Case{240, 100, 0}, Case{241, 100, -1}, Case{100, 96, 0},
          Case{100, 95, -1}, Case{100, 112, 0}, Case{100, 113, 1}, Case{100, 128, 1}, Case{100, 129, 2},
          Case{240, 144, 2}, Case{100, 145, -1}, Case{100, 64, -1}}) {
        MenuEntry* want = c.entry < 0 ? nullptr : t[c.entry];
        EXPECT_EQ(IsInEntryRect(&t.m, c.x, c.y), want) << c.x << ", " << c.y;
    }
}

TEST_F(SelectTest, ParentMenuIsTheSecondToLastShown) {
    // Pointer areas: main 16-96 x 16-96, parent 112-192 x 48-128, current 208-288 x 80-160.
    TestMenu main_m(nullptr, {"m1", "m2", "m3", "m4", "m5"}, 2, 1);
    TestMenu parent(nullptr, {"p1", "p2", "p3", "p4", "p5"}, 14, 3);
    TestMenu current(nullptr, {"c1", "c2", "c3", "c4", "c5"}, 26, 5);
    for (TestMenu* t : {&main_m, &parent, &current}) t->m.width = 10;

    DisplayedMenu n3{&current.m, nullptr}, n2{&parent.m, &n3}, n1{&main_m.m, &n2};
    struct Case {
        int16_t x, y;
        int16_t in_parent;
    };
    for (Case c :
         {Case{112, 48, 1}, Case{192, 128, 1}, Case{193, 100, 0}, Case{150, 129, 0}, Case{111, 60, 0},
          Case{150, 47, 0}, Case{50, 50, 0} /* grandparent */, Case{250, 150, 0} /* current */})
        EXPECT_EQ(IsInParentMenu(&n1, c.x, c.y), c.in_parent) << c.x << ", " << c.y;

    // With two menus the first is the parent; with one there is none.
    n2.next = nullptr;
    EXPECT_EQ(IsInParentMenu(&n1, 50, 50), 1);
    EXPECT_EQ(IsInParentMenu(&n2, 150, 100), 0);
    EXPECT_EQ(IsInParentMenu(nullptr, 150, 100), 0);
}

}  // namespace
}  // namespace vok_test
