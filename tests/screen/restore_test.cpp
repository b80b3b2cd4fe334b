// Taking windows away: whatever was drawn, display memory comes back byte for byte.
#include <random>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "test_menu.h"
#include "vok/drawmenu.h"
#include "vok/freemenu.h"
#include "vok/select.h"

namespace vok_test {
namespace {

class RestoreTest : public ScreenFixture {
protected:
    // vok_str[EXE_PATH] points into this array, so TearDown clears the pointer before the fixture
    // object goes away.
    char exe_dir[3] = "D:";
    void SetUp() override {
        ScreenFixture::SetUp();
        vok_str[EXE_PATH] = exe_dir;
    }
    void TearDown() override {
        vok_str[EXE_PATH] = nullptr;
        ScreenFixture::TearDown();
    }
    // Alternates the default font with a 12 by 20 one whose pixels come from a fixed formula, two
    // set in every five, so that windows are tried with two cell sizes.
    void UseFont(int which) {
        if (which == 0) LoadDefaultFont();
        else LoadFont(12, 20, [](int c, int i) { return (c * 7 + i * 13) % 5 < 2; });
    }
};

// Both bounds are included.
int Rand(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

TEST_F(RestoreTest, AnyWindowDrawnAndRemovedLeavesDisplayMemoryAsItWas) {
    std::mt19937 rng(1993);
    FillRandom(1);
    const std::vector<uint8_t> before = Memory();

    // Positions run past every edge of the screen; sizes from nothing to beyond it.
    for (int iter = 0; iter < 300; ++iter) {
        UseFont(iter % 2);
        Position pos{static_cast<int16_t>(Rand(rng, -2, 82)), static_cast<int16_t>(Rand(rng, -2, 32))};
        int16_t w = static_cast<int16_t>(Rand(rng, 0, 80)), h = static_cast<int16_t>(Rand(rng, 0, 30));
        SaveRect* saved = DrawBox(&pos, w, h);
        RestoreScreen(saved);
        FreeSaveRectList(saved);
        // Stops at the first mismatch: memory is not refilled between rounds, so one damaged byte
        // would fail the later ones too.
        ASSERT_EQ(Memory(), before) << "window at " << pos.x << ", " << pos.y << ", " << w << "x" << h
                                    << ", font " << iter % 2;
    }
}

TEST_F(RestoreTest, StackedWindowsMenusAndHelpWindowsComeOffInReverseOrder) {
    std::mt19937 rng(4711);
    FillRandom(2);
    const std::vector<uint8_t> before = Memory();
    const char* words[] = {"File", "Edit", nullptr, "Options and more", "x", "Help me", "\xB0\xB1\xB2"};

    for (int iter = 0; iter < 150; ++iter) {
        UseFont(iter % 2);
        std::vector<SaveRect*> layers;
        std::vector<std::unique_ptr<TestMenu>> menus;
        int depth = Rand(rng, 1, 3);
        for (int d = 0; d < depth; ++d) {
            Position pos{static_cast<int16_t>(Rand(rng, 0, 60)), static_cast<int16_t>(Rand(rng, 0, 25))};
            switch (Rand(rng, 0, 2)) {
                case 0:
                    layers.push_back(DrawBox(&pos, static_cast<int16_t>(Rand(rng, 0, 40)),
                                             static_cast<int16_t>(Rand(rng, 0, 15))));
                    break;
                case 1: {
                    std::vector<const char*> labels;
                    for (int n = Rand(rng, 0, 6); n > 0; --n) labels.push_back(words[Rand(rng, 0, 6)]);
                    auto t = std::make_unique<TestMenu>(Rand(rng, 0, 1) ? "Menu" : nullptr, labels, pos.x, pos.y);
                    for (size_t i = 0; i < t->count; ++i)
                        if (Rand(rng, 0, 1)) t->e[i].help_file = const_cast<char*>("H.TXT");
                    t->m.active = static_cast<int16_t>(Rand(rng, 0, 1));
                    vok_pos[HELP_WINDOW_POS] = {1, static_cast<int16_t>(Rand(rng, 0, 29))};
                    WriteFile("H.TXT", std::string(Rand(rng, 0, 3), 'h') + "\n" + std::string(Rand(rng, 0, 90), 'j'));
                    DrawMenu(&t->m);
                    if (t->m.window_save)
                        for (int n = Rand(rng, 0, 4); n > 0; --n) SelectNextEntry(&t->m);
                    if (t->m.window_save && Rand(rng, 0, 1)) {
                        t->m.active = static_cast<int16_t>(1 - t->m.active);
                        DrawMenuText(&t->m);
                    }
                    // The window goes in before the help window, so the reverse walk below takes
                    // the help window off first.
                    layers.push_back(t->m.window_save);
                    layers.push_back(t->m.help_save);
                    // The layers list now frees these saves; clearing the menu's pointers keeps it
                    // from holding on to freed ones.
                    t->m.window_save = t->m.help_save = nullptr;
                    // Keeps the menu alive until the end of the round, after its windows have come
                    // off.
                    menus.push_back(std::move(t));
                    break;
                }
                default: {
                    std::string text;
                    for (int n = Rand(rng, 0, 12); n > 0; --n) text += std::string(Rand(rng, 0, 100), 'a' + n) + "\n";
                    WriteFile("H.TXT", text);
                    layers.push_back(DispHelpFile(&pos, "H.TXT"));
                }
            }
        }
        // A save holds what lay under its window, including parts of windows drawn earlier.
        // Restored in drawing order, a later save would put back pixels of a window already
        // removed.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            RestoreScreen(*it);
            FreeSaveRectList(*it);
        }
        ASSERT_EQ(Memory(), before) << "iteration " << iter;
    }
}

TEST_F(RestoreTest, NothingIsWrittenOutsideDisplayMemory) {
    // Windows whose first pixel is the last one on the screen, far too large to save,
    // and text running off the right and bottom edges. What they draw stays in display
    // memory from their first pixel on: nothing wraps round to its start.
    struct Case {
        int16_t cw, ch, x, y, w, h;
    };
    for (Case c : {Case{1, 1, 645, 485, 1000, 3000}, Case{8, 16, 79, 29, 2000, 100},
                   Case{8, 16, 78, 29, 4000, 2000}, Case{1, 1, 6, 6, 32000, 32000}}) {
        LoadFont(c.cw, c.ch, [](int, int i) { return i % 3 == 0; });
        FillRandom(3);
        const std::vector<uint8_t> before = Memory();
        Position pos{c.x, c.y};
        SaveRect* saved = DrawBox(&pos, c.w, c.h);
        ASSERT_NE(saved, nullptr);
        // The offset of the saved area's first pixel, at 640 bytes a line; nothing before it may
        // change.
        size_t first = static_cast<size_t>(saved->y_pos) * 640 + saved->x_pos;
        std::vector<uint8_t> after = Memory();
        for (size_t i = 0; i < first; ++i) ASSERT_EQ(after[i], before[i]) << "offset " << i;
        // No comparison follows, because a window too large to save cannot come back whole; the
        // next round fills memory anew.
        RestoreScreen(saved);
        FreeSaveRectList(saved);
    }

    LoadDefaultFont();
    FillRandom(4);
    const std::vector<uint8_t> before = Memory();
    std::string line(300, '\xDB');
    DispString(78, 29, line.c_str(), HELP);  // two cells on the screen, the rest off it
    DispString(3, 30, line.c_str(), HELP);   // below the last row
    std::vector<uint8_t> after = Memory();
    // Row 29, column 78 in 8 by 16 cells: 296,960 + 624 = 297,584. Row 30 would start at 307,200,
    // just past the 480 lines of the screen, so this bound serves both strings.
    size_t first = 29 * 16 * 640 + 78 * 8;
    for (size_t i = 0; i < first; ++i) ASSERT_EQ(after[i], before[i]) << "offset " << i;

    TestMenu t(nullptr, {"wide"}, 70, 28);
    // Set after the menu is built, so that only the bar drawn below is far wider than the screen.
    t.m.width = 4000;
    ReverseEntryLabel(&t.m, t[0], ACTIVE);
    after = Memory();
    // 286,720 + 568 - 3 = 287,285, three pixels left of column 71. This lies before the strings
    // drawn above, so the snapshot taken ahead of them still holds for the bytes compared.
    first = 28 * 16 * 640 + 71 * 8 - 3;
    for (size_t i = 0; i < first; ++i) ASSERT_EQ(after[i], before[i]) << "offset " << i;
}

}  // namespace
}  // namespace vok_test
