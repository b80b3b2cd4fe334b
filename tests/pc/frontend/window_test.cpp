// The window front end on SDL's dummy video driver: no display is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "pc/devices.h"
#include "pc/frontend/window.h"
#include "pc/rt/regs.h"
#include "support/board_fixture.h"

namespace vok_test {
namespace {

namespace win = pc::frontend::window;

class WindowTest : public BoardFixture {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL driver needed
        BoardFixture::SetUp();
        pc::settings().display = pc::Display::window;
        pc::settings().scale = 2;
        ASSERT_TRUE(pc::start_frontend());
        ASSERT_EQ(pc::settings().display, pc::Display::window);
        Settle();
    }
    void TearDown() override {
        pc::stop_frontend();
        BoardFixture::TearDown();
    }
    // Lets the window take every pending event and look at the board.
    static void Settle() {
        for (int i = 0; i < 5; ++i) pc::frontend_pump(1);
    }
    static void SetVbeMode(uint16_t mode) {
        REGS r{};
        r.x.ax = 0x4F02;
        r.x.bx = mode;
        int86(0x10, &r, &r);
    }
};

TEST_F(WindowTest, IntegerScaledToTheMode) {
    win::Stats s = win::stats();
    EXPECT_EQ(s.scale, 2);
    EXPECT_EQ(s.width, 640 * 2) << "the blank screen of the text modes";
    EXPECT_EQ(s.height, 350 * 2);
    SetVbeMode(0x103);
    Settle();
    s = win::stats();
    EXPECT_EQ(s.width, 800 * 2);
    EXPECT_EQ(s.height, 600 * 2);
}

TEST_F(WindowTest, PresentsOnlyWhenThePictureChanged) {
    SetVbeMode(0x101);
    Settle();
    int n = win::stats().presents;
    Settle();
    EXPECT_EQ(win::stats().presents, n) << "nothing changed";

    pixel(639, 479) = 7;
    Settle();
    EXPECT_EQ(win::stats().presents, n + 1) << "display memory";

    at(640 * 480 + 5) = 7;  // below the visible screen
    Settle();
    EXPECT_EQ(win::stats().presents, n + 1);

    outp(0x3C8, 7);
    outp(0x3C9, 63);
    Settle();
    EXPECT_EQ(win::stats().presents, n + 2) << "the DAC";

    outp(0x3C8, 7);
    outp(0x3C9, 63);  // the same colour again
    Settle();
    EXPECT_EQ(win::stats().presents, n + 2);

    SetVbeMode(0x8100);  // 640x400, memory kept
    Settle();
    EXPECT_EQ(win::stats().presents, n + 3) << "the mode";
}

TEST_F(WindowTest, BellAndEventsDoNotDisturbThePicture) {
    pc::frontend_bell();
    pc::frontend_bell();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 80;
    SDL_PushEvent(&e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F1;
    SDL_PushEvent(&e);
    int n = win::stats().presents;
    Settle();
    EXPECT_EQ(win::stats().presents, n);
}

TEST_F(WindowTest, TheSpriteComesUnderTheHostPointerAndStaysThere) {
    pc::install_input();  // the mouse driver, fed by the window
    auto motion = [](int wx, int wy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = wx;
        e.motion.y = wy;
        SDL_PushEvent(&e);
        Settle();
        REGS r{};
        r.x.ax = 0x0B;  // motion counters since the last reading
        int86(0x33, &r, &r);
        return std::pair<int, int>{static_cast<int16_t>(r.x.cx), static_cast<int16_t>(r.x.dx)};
    };
    // A program's pointer starts at (480, 240): the first motion, to screen pixel
    // (100, 80) at scale 2, brings it all the way there, two mickeys a pixel.
    EXPECT_EQ(motion(200, 160), (std::pair<int, int>{2 * (100 - 480), 2 * (80 - 240)}));
    EXPECT_EQ(motion(220, 160), (std::pair<int, int>{20, 0}));
}

void CloseTwice() {
    pc::settings().display = pc::Display::window;
    if (!pc::start_frontend()) std::exit(3);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    pc::frontend_pump(0);  // the first close asks the program to end; it goes on
    SDL_PushEvent(&e);
    pc::frontend_pump(0);
    std::exit(4);  // not reached: the second close ends the process at once
}

TEST_F(WindowTest, SecondCloseEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    pc::stop_frontend();
    EXPECT_EXIT(CloseTwice(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vok_test
