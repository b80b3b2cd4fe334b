// Every kind of window at the edges of the screen. A window whose saved area starts on
// the screen is drawn, running on past the right and bottom edges as the primitives run,
// and once it is taken off the screen is as it was, byte for byte. Any other window is
// refused, and then nothing of it, frame or text, touches display memory.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dos/alloc.h"
#include "pc/machine/devices.h"
#include "pc/input/player.h"
#include "pc/input/script.h"
#include "screen_fixture.h"
#include "test_menu.h"
#include "vok/drawmenu.h"
#include "vok/freemenu.h"
#include "vok/input.h"
#include "vok/select.h"
#include "vok/status.h"

namespace vok_test {
namespace {

// Display memory at each snapshot of the event script, by snapshot name.
std::map<std::string, std::vector<uint8_t>> shots;
bool Shoot(const std::string& path) {
    const uint8_t* m = pc::board::memory();
    shots[std::filesystem::path(path).filename().string()].assign(m, m + pc::board::memory_size);
    return true;
}

std::string Where(int16_t x, int16_t y) { return "at " + std::to_string(x) + ", " + std::to_string(y); }

class EdgeTest : public ScreenFixture {
protected:
    uint32_t seed = 100;
    char status_prog[10] = "BOARDSTAT";
    char on[3] = "on", off[4] = "off";
    char long_text[91] = {};

    void SetUp() override {
        ScreenFixture::SetUp();
        std::memset(long_text, 'M', 90);
        vok_str[STATUS_PROG] = status_prog;
        vok_str[ON_TEXT] = on;
        vok_str[OFF_TEXT] = off;
        // A configured message longer than the dialog's window.
        vok_str[INVALID_FILE_NAME] = long_text;
    }
    void TearDown() override {
        pc::input::player::stop();
        pc::input::player::set_snapshot(nullptr);
        shots.clear();
        FreeInputList(input_list);
        input_list = nullptr;
        for (int slot : {STATUS_PROG, ON_TEXT, OFF_TEXT, INVALID_FILE_NAME}) vok_str[slot] = nullptr;
        ScreenFixture::TearDown();
    }

    // `run` puts a window on the screen and takes it off again, and returns display
    // memory as it was while the window was on.
    void ExpectOnAndOff(const std::string& what, bool drawn, const std::function<std::vector<uint8_t>()>& run) {
        FillRandom(seed++);
        const std::vector<uint8_t> before = Memory();
        const std::vector<uint8_t> during = run();
        ASSERT_EQ(during.size(), before.size()) << what;
        if (drawn) {
            EXPECT_FALSE(std::equal(during.begin(), during.begin() + 640 * 480, before.begin())) << what << " is drawn";
            EXPECT_EQ(ScreenChanged(before), -1) << what << " leaves nothing behind";
        } else {
            EXPECT_TRUE(during == before) << what << " is refused";
            EXPECT_EQ(Changed(before), -1) << what << " is refused";
        }
    }

    // Plays the script while `body` runs; the snapshots land in `shots`.
    void Play(const std::string& script, const std::function<void()>& body) {
        pc::install_input();
        std::vector<pc::input::Happening> steps;
        std::string error;
        ASSERT_TRUE(pc::input::read_script(script, steps, error)) << error;
        pc::input::player::set_snapshot(Shoot);
        pc::input::player::start(std::move(steps), scratch.string(), "edge script");
        body();
    }
};

struct BoxCase {
    int16_t x, y, width, height;
    bool drawn;
};

TEST_F(EdgeTest, PlainWindows) {
    // With 8x16 cells the saved area starts at (8x - 6, 16y - 6): column 80 and row 30
    // are the last that start on the screen.
    const BoxCase cases[] = {
        {0, 10, 10, 3, false}, {1, 10, 10, 3, true}, {2, 10, 10, 3, true},  {80, 10, 10, 3, true},
        {81, 10, 10, 3, false}, {10, 0, 10, 3, false}, {10, 1, 10, 3, true}, {10, 29, 10, 3, true},
        {10, 30, 10, 3, true}, {10, 31, 10, 3, false},
        // Wider and taller than the screen, and both.
        {1, 5, 80, 3, true}, {5, 1, 10, 30, true}, {1, 1, 80, 30, true}, {40, 20, 80, 30, true},
    };
    for (const BoxCase& c : cases)
        ExpectOnAndOff("a " + std::to_string(c.width) + "x" + std::to_string(c.height) + " window " + Where(c.x, c.y),
                       c.drawn, [&] {
                           Position pos{c.x, c.y};
                           SaveRect* saved = DrawBox(&pos, c.width, c.height);
                           std::vector<uint8_t> during = Memory();
                           RestoreScreen(saved);
                           FreeSaveRectList(saved);
                           return during;
                       });
}

TEST_F(EdgeTest, Menus) {
    struct Case {
        int16_t x, y;
        size_t entries, label_length;
        bool drawn;
    } cases[] = {
        {0, 10, 3, 4, false},  {1, 10, 3, 4, true},  {2, 10, 3, 4, true},   {80, 10, 3, 4, true},
        {81, 10, 3, 4, false}, {10, 0, 3, 4, false}, {10, 1, 3, 4, true},   {10, 29, 3, 4, true},
        {10, 30, 3, 4, true},  {10, 31, 3, 4, false},
        {1, 5, 3, 85, true},   // wider than the screen
        {20, 3, 40, 4, true},  // taller than the screen
    };
    for (const Case& c : cases) {
        std::string label(c.label_length, 'L');
        std::vector<std::string> names;
        for (size_t i = 0; i < c.entries; ++i) names.push_back("Entry " + std::to_string(i));
        std::vector<const char*> labels;
        for (auto& n : names) labels.push_back(n.c_str());
        ExpectOnAndOff("a menu of " + std::to_string(c.entries) + " entries " + Where(c.x, c.y), c.drawn, [&] {
            TestMenu t(label.c_str(), labels, c.x, c.y);
            EXPECT_EQ(DrawMenu(&t.m), c.drawn ? 1 : 0);
            if (t.m.window_save) {
                SelectEntry(&t.m, t[0]);
                SelectNextEntry(&t.m);
                t.m.active = 0;
                DrawMenuText(&t.m);
            }
            std::vector<uint8_t> during = Memory();
            RestoreScreen(t.m.window_save);
            FreeSaveRectList(t.m.window_save);
            t.m.window_save = nullptr;
            return during;
        });
    }
}

TEST_F(EdgeTest, HelpWindows) {
    // Lines longer than the window; the position is the first text column and the
    // last text row, and the window grows upwards from there.
    struct Case {
        int16_t x, y;
        int lines;
        bool drawn;
    } cases[] = {
        {0, 20, 2, false}, {1, 20, 2, true},  {2, 20, 2, true},  {80, 20, 2, true}, {81, 20, 2, false},
        {1, 0, 2, false},  {1, 1, 2, true},   {1, 29, 2, true},  {1, 30, 2, true},  {1, 31, 2, true},
        {1, 32, 2, false}, {2, 29, 40, true},  // taller than the screen: the lines that fit
    };
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < c.lines; ++i) text += std::string(90, static_cast<char>('a' + i % 26)) + "\n";
        WriteFile("EDGE.HLP", text);
        ExpectOnAndOff("a help window of " + std::to_string(c.lines) + " lines " + Where(c.x, c.y), c.drawn, [&] {
            Position pos{c.x, c.y};
            SaveRect* saved = DispHelpFile(&pos, "EDGE.HLP");
            std::vector<uint8_t> during = Memory();
            RestoreScreen(saved);
            FreeSaveRectList(saved);
            return during;
        });
    }
}

TEST_F(EdgeTest, StatusWindows) {
    std::filesystem::copy_file(BOARDSTAT_PATH, scratch / "BOARDSTAT");
    // 77 cells wide and 6 lines high.
    const std::pair<Position, bool> cases[] = {
        {{0, 10}, false}, {{1, 10}, true}, {{2, 10}, true},  {{2, 18}, true}, {{80, 10}, true},
        {{81, 10}, false}, {{10, 0}, false}, {{10, 1}, true}, {{10, 29}, true}, {{10, 30}, true},
        {{10, 31}, false},
    };
    for (auto [pos, drawn] : cases) {
        vok_pos[BOARD_STATUS_POS] = pos;
        ExpectOnAndOff("the status window " + Where(pos.x, pos.y), drawn, [&] {
            ToggleBoardStatusWin();
            std::vector<uint8_t> during = Memory();
            ToggleBoardStatusWin();
            return during;
        });
    }
}

TEST_F(EdgeTest, InputDialogs) {
    // The dialog's window is at query_pos one row up; a refused one runs with nothing on
    // the screen and takes the value all the same. The prompt is longer than the window.
    struct Case {
        int16_t x, y;
        uint8_t kind;
        bool drawn;
    } cases[] = {
        {0, 10, ACT_INPUT, false}, {1, 10, ACT_INPUT, true},  {2, 10, ACT_INPUT, true},
        {2, 16, ACT_INPUT, true},  {80, 10, ACT_INPUT, true}, {81, 10, ACT_INPUT, false},
        {10, 0, ACT_INPUT, false}, {10, 1, ACT_INPUT, false}, {10, 2, ACT_INPUT, true},
        {10, 30, ACT_INPUT, true}, {10, 31, ACT_INPUT, true}, {10, 32, ACT_INPUT, false},
        {1, 1, ACT_INPUT_ROW, false}, {1, 2, ACT_INPUT_ROW, true}, {60, 10, ACT_INPUT_ROW, true},
    };
    char name[] = "%V", initial[] = "def", prompt[] = "Value:";
    for (const Case& c : cases) {
        vok_pos[QUERY_POS] = {c.x, c.y};
        // The one-row field follows the prompt, so that one is short.
        Action a{c.kind, c.kind == ACT_INPUT ? long_text : prompt, nullptr, name, initial, nullptr};
        ExpectOnAndOff(std::string(c.kind == ACT_INPUT ? "a two-row" : "a one-row") + " dialog " + Where(c.x, c.y),
                       c.drawn, [&] {
                           Play("key Backspace\ntype gh\nkey Home\ntype abc\nsnap on\nkey Enter\n",
                                [&] { GetUserInput(&a); });
                           return shots["on"];
                       });
        ASSERT_NE(input_list, nullptr);
        EXPECT_STREQ(input_list->value, "ABC");
    }
}

TEST_F(EdgeTest, InputErrorMessages) {
    // The message's window is one row at query_pos itself, and the message is longer
    // than it. The dialog's window, one row up, is off the screen while it shows.
    const std::pair<Position, bool> cases[] = {
        {{0, 10}, false}, {{1, 10}, true}, {{2, 10}, true},   {{80, 10}, true}, {{81, 10}, false},
        {{10, 0}, false}, {{10, 1}, true}, {{10, 30}, true},  {{10, 31}, false},
    };
    char kind[] = "FILE", name[] = "%V";
    for (auto [pos, drawn] : cases) {
        vok_pos[QUERY_POS] = pos;
        Action a{ACT_INPUT, long_text, kind, name, nullptr, nullptr};
        ExpectOnAndOff("the error message " + Where(pos.x, pos.y), drawn, [&] {
            Play("key Enter\nsnap error\nkey Space\nkey Esc\n", [&] { GetUserInput(&a); });
            return shots["error"];
        });
    }
}

// Without memory for the saved area a window is not drawn, but unlike a window that
// cannot be placed, its texts are: the status window's panel and lines, the dialog's
// prompt and what is typed.
TEST_F(EdgeTest, WithoutMemoryTheTextsAreDrawnWithoutTheWindow) {
    std::filesystem::copy_file(BOARDSTAT_PATH, scratch / "BOARDSTAT");
    vok_pos[BOARD_STATUS_POS] = {1, 3};
    vok_pos[QUERY_POS] = {1, 20};
    Fill(FILL);
    std::vector<void*> hog = TakeAllMemory();

    ToggleBoardStatusWin();
    EXPECT_EQ(Px(1 * 8 - 6, 3 * 16 - 6), FILL) << "no frame";
    ExpectCell(2, 5, 'o', INACTIVE, FILL);  // "on" beside the switches
    ToggleBoardStatusWin();
    ExpectCell(2, 5, 'o', INACTIVE, FILL);  // nothing was saved, so nothing comes back

    char prompt[] = "Go", name[] = "%V";
    Action a{ACT_INPUT, prompt, nullptr, name, nullptr, nullptr};
    Play("type x\nsnap on\nkey Esc\n", [&] { GetUserInput(&a); });
    EXPECT_EQ(Px(1 * 8 - 6, 19 * 16 - 6), FILL) << "no frame";
    ExpectCell(2, 19, 'G', ACTIVE, FILL);
    ExpectCell(2, 20, 'x', ACTIVE, FILL);
    FreeBlocks(hog);
}

}  // namespace
}  // namespace vok_test
