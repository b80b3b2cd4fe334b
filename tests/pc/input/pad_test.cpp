// Game controller buttons as keys: the one table the window and the event scripts
// share, the stick's dead zone, and the repeat of a held direction.
#include <gtest/gtest.h>

#include "pc/input/keys.h"
#include "pc/input/pad.h"
#include "pc/input/script.h"

namespace {
using namespace pc::input;

TEST(Pad, EachButtonGivesItsKeyAndAScriptLineGivesTheSame) {
    struct Case {
        const char* name;
        uint16_t code;  // 0: the button gives no key
    };
    const Case cases[] = {
        {"A", 0x0D},           {"B", 0x1B},           {"X", key_code("Alt+M")}, {"Y", 0},
        {"Start", key_code("F1")}, {"Back", key_code("F2")}, {"Guide", key_code("Alt+Q")},
        {"Up", key_code("Up")}, {"Down", key_code("Down")}, {"Left", key_code("Left")},
        {"Right", key_code("Right")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pad::Button b;
        ASSERT_TRUE(pad::named(c.name, b));
        EXPECT_EQ(pad::key(b), c.code);
        std::vector<Happening> h;
        std::string error;
        ASSERT_TRUE(read_script(std::string("key Esc\npad ") + c.name + "\nkey Esc\n", h, error)) << error;
        // A button without a key is no happening at all.
        ASSERT_EQ(h.size(), c.code ? 3u : 2u);
        if (c.code) {
            EXPECT_EQ(h[1].kind, Happening::key);
            EXPECT_EQ(h[1].a, c.code);
            EXPECT_EQ(h[1].line, 2);
        }
    }
    std::vector<Happening> h;
    std::string error;
    EXPECT_TRUE(read_script("PAD start\npad gUiDe\n", h, error)) << "without regard to case";
    for (const char* bad : {"pad\n", "pad Z\n", "pad A B\n", "pad Select\n", "pad Enter\n"}) {
        h.clear();
        EXPECT_FALSE(read_script(bad, h, error)) << bad;
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
}

TEST(Pad, TheStickPointsOnlyOutsideTheDeadZoneAndTheLargerAxisWins) {
    struct Case {
        int x, y;
        pad::Stick want;
    };
    const Case cases[] = {
        {0, 0, pad::Stick::none},
        {pad::dead_zone - 1, -(pad::dead_zone - 1), pad::Stick::none},
        {pad::dead_zone, 0, pad::Stick::right},
        {-32768, 0, pad::Stick::left},
        {0, -32768, pad::Stick::up},
        {0, 32767, pad::Stick::down},
        {20000, -25000, pad::Stick::up},
        {-26000, 25000, pad::Stick::left},
        {5000, 30000, pad::Stick::down},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pad::stick(c.x, c.y), c.want) << c.x << "," << c.y;
    EXPECT_EQ(pad::key(pad::button_of(pad::Stick::up)), key_code("Up"));
    EXPECT_EQ(pad::key(pad::button_of(pad::Stick::left)), key_code("Left"));
}

TEST(Pad, AHeldDirectionRepeatsAfterAPauseAndStopsWhenReleased) {
    pad::Repeat r;
    const uint16_t down = key_code("Down");
    EXPECT_EQ(pad::wait_ms(r, 0), -1);
    EXPECT_EQ(pad::hold(r, pad::Button::down, 1000), down);
    EXPECT_EQ(pad::due(r, 1000), 0) << "the press itself gave the first key";
    EXPECT_EQ(pad::wait_ms(r, 1100), int(pad::first_ms) - 100);
    EXPECT_EQ(pad::due(r, 1000 + pad::first_ms - 1), 0);
    EXPECT_EQ(pad::due(r, 1000 + pad::first_ms), down);
    EXPECT_EQ(pad::due(r, 1000 + pad::first_ms + pad::next_ms - 1), 0);
    EXPECT_EQ(pad::due(r, 1000 + pad::first_ms + pad::next_ms), down);
    // Looked at late, one key, not the ones missed.
    EXPECT_EQ(pad::due(r, 5000), down);
    EXPECT_EQ(pad::due(r, 5001), 0);
    EXPECT_EQ(pad::wait_ms(r, 5001), int(pad::next_ms) - 1);

    // A button that does not repeat neither starts nor ends the repeat.
    EXPECT_EQ(pad::hold(r, pad::Button::a, 5002), 0x0D);
    pad::release(r, pad::Button::a);
    pad::release(r, pad::Button::up);
    EXPECT_EQ(pad::due(r, 5100), down);
    // Another direction takes over; releasing the first then changes nothing.
    EXPECT_EQ(pad::hold(r, pad::Button::left, 5200), key_code("Left"));
    pad::release(r, pad::Button::down);
    EXPECT_EQ(pad::due(r, 5200 + pad::first_ms), key_code("Left"));
    pad::release(r, pad::Button::left);
    EXPECT_EQ(pad::due(r, 9000), 0);
    EXPECT_EQ(pad::wait_ms(r, 9000), -1);
}
}  // namespace
