// Taking windows away: whatever was drawn, display memory comes back byte for byte.
#include <algorithm>
#include <cstring>
#include <functional>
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
    std::vector<uint8_t> fonts[2];
    // Switches between the 8x16 test font and a 12x20 one, each built once.
    void UseFont(int which) {
        if (fonts[which].empty()) {
            if (which == 0)
                LoadDefaultFont();
            else
                LoadFont(12, 20, [](int c, int i) { return (c * 7 + i * 13) % 5 < 2; });
            fonts[which] = font;
        }
        font = fonts[which];
        font_data = font.data();
        char_width = which ? 12 : 8;
        char_height = which ? 20 : 16;
    }
};

int Rand(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// The first offset of display memory outside [lo, hi) that differs from `before`, or -1.
long ChangedOutside(const std::vector<uint8_t>& before, long lo, long hi) {
    const uint8_t* now = pc::board::memory();
    const long n = static_cast<long>(before.size());
    lo = std::clamp(lo, 0L, n);
    hi = std::clamp(hi, lo, n);
    for (auto [from, to] : {std::pair{0L, lo}, std::pair{hi, n}})
        if (std::memcmp(now + from, before.data() + from, static_cast<size_t>(to - from)) != 0)
            for (long i = from; i < to; ++i)
                if (now[i] != before[i]) return i;
    return -1;
}

TEST_F(RestoreTest, AnyWindowDrawnAndRemovedLeavesTheScreenAsItWas) {
    std::mt19937 rng(1993);
    FillRandom(1);

    // Positions from off the left and top edges to past the right and bottom ones;
    // sizes from nothing to wider and taller than the screen. A window draws nothing
    // outside its saved area; once it is off the screen is as it was, and only below
    // the screen may its saved area still hold what it drew there.
    int drawn = 0;
    std::vector<uint8_t> before;
    for (int iter = 0; iter < 1000; ++iter) {
        UseFont(iter % 2);
        const int cw = char_width, ch = char_height;
        const int cols = 640 / cw, rows = 480 / ch;
        Position pos{static_cast<int16_t>(Rand(rng, -1, cols + 1)), static_cast<int16_t>(Rand(rng, -1, rows + 1))};
        int16_t w = static_cast<int16_t>(Rand(rng, 0, cols + 4));
        int16_t h = static_cast<int16_t>(Rand(rng, 0, rows + 4));
        const long x = cw * pos.x - 6, y = ch * pos.y - 6, dx = cw * w + 15, dy = ch * h + 15;
        const long lo = y * 640 + x, hi = (y + dy - 1) * 640 + x + dx;
        before.assign(pc::board::memory(), pc::board::memory() + pc::board::memory_size);
        const std::string what = "window at " + std::to_string(pos.x) + ", " + std::to_string(pos.y) + ", " +
                                 std::to_string(w) + "x" + std::to_string(h) + ", font " + std::to_string(iter % 2);

        SaveRect* saved = DrawBox(&pos, w, h);
        if (saved) {
            ++drawn;
            ASSERT_EQ(ChangedOutside(before, lo, hi), -1) << what;
        } else {
            ASSERT_EQ(Changed(before), -1) << what << " was refused";
        }
        RestoreScreen(saved);
        FreeSaveRectList(saved);
        ASSERT_EQ(ScreenChanged(before), -1) << what;
        ASSERT_EQ(ChangedOutside(before, std::max(lo, 640L * 480), hi), -1) << what;
    }
    EXPECT_GT(drawn, 600);  // most of them start on the screen
}

TEST_F(RestoreTest, StackedWindowsMenusAndHelpWindowsComeOffInReverseOrder) {
    std::mt19937 rng(4711);
    FillRandom(2);
    const std::vector<uint8_t> before = Memory();
    const char* words[] = {"File", "Edit", nullptr, "Options and more", "x", "Help me", "\xB0\xB1\xB2"};

    for (int iter = 0; iter < 400; ++iter) {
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
                    auto t =
                        std::make_unique<TestMenu>(Rand(rng, 0, 1) ? "Menu" : nullptr, labels, pos.x, pos.y);
                    for (size_t i = 0; i < t->count; ++i)
                        if (Rand(rng, 0, 1)) t->e[i].help_file = const_cast<char*>("H.TXT");
                    t->m.active = static_cast<int16_t>(Rand(rng, 0, 1));
                    vok_pos[HELP_WINDOW_POS] = {1, static_cast<int16_t>(Rand(rng, 0, 29))};
                    WriteFile("H.TXT",
                              std::string(Rand(rng, 0, 3), 'h') + "\n" + std::string(Rand(rng, 0, 90), 'j'));
                    DrawMenu(&t->m);
                    if (t->m.window_save)
                        for (int n = Rand(rng, 0, 4); n > 0; --n) SelectNextEntry(&t->m);
                    if (t->m.window_save && Rand(rng, 0, 1)) {
                        t->m.active = static_cast<int16_t>(1 - t->m.active);
                        DrawMenuText(&t->m);
                    }
                    layers.push_back(t->m.window_save);
                    layers.push_back(t->m.help_save);
                    t->m.window_save = t->m.help_save = nullptr;
                    menus.push_back(std::move(t));
                    break;
                }
                default: {
                    std::string text;
                    for (int n = Rand(rng, 0, 12); n > 0; --n)
                        text += std::string(Rand(rng, 0, 100), 'a' + n) + "\n";
                    WriteFile("H.TXT", text);
                    layers.push_back(DispHelpFile(&pos, "H.TXT"));
                }
            }
        }
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            RestoreScreen(*it);
            FreeSaveRectList(*it);
        }
        ASSERT_EQ(ScreenChanged(before), -1) << "iteration " << iter;
    }
}

TEST_F(RestoreTest, TextAndBarsPastTheEdgesStayInDisplayMemory) {
    // What runs past the right or bottom edge goes on in display memory from its first
    // pixel; nothing wraps round to its start, and nothing lands outside it (the
    // sanitizers watch the board's memory).
    std::string line(300, '\xDB');
    TestMenu t(nullptr, {"wide"}, 70, 28);
    t.m.width = 400;  // a bar of 3189 x 17 pixels
    struct Case {
        const char* what;
        std::function<void()> draw;
        long first;  // the first offset it may change; -1: it changes nothing
    };
    for (const Case& c :
         {Case{"text two cells before the right edge", [&] { DispString(78, 29, line.c_str(), HELP); },
               29 * 16 * 640 + 78 * 8},
          Case{"text below the last row", [&] { DispString(3, 30, line.c_str(), HELP); }, -1},
          Case{"a highlight bar", [&] { ReverseEntryLabel(&t.m, t[0], ACTIVE); }, 28 * 16 * 640 + 71 * 8 - 3},
          Case{"12x20 text",
               [&] {
                   LoadFont(12, 20, [](int, int i) { return i % 3 == 0; });
                   DispString(52, 23, line.c_str(), HELP);
               },
               23 * 20 * 640 + 52 * 12}}) {
        FillRandom(4);
        const std::vector<uint8_t> before = Memory();
        c.draw();
        long changed = Changed(before);
        if (c.first < 0)
            EXPECT_EQ(changed, -1) << c.what;
        else
            EXPECT_GE(changed, c.first) << c.what;
    }
}

}  // namespace
}  // namespace vok_test
