#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pc/devices.h"
#include "pc/settings.h"

namespace {

// Builds without the window front end, and hosts where no window opens (here: a video
// driver that does not exist), run headless, which only an event script can drive.
TEST(Frontend, WithoutAWindowHeadlessNeedsAScript) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    pc::settings() = pc::Settings{};
    pc::settings().display = pc::Display::window;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pc::start_frontend());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("VOKPC_SCRIPT"), std::string::npos) << said;

    pc::settings().display = pc::Display::window;
    pc::settings().script = "events.txt";
    testing::internal::CaptureStderr();
    EXPECT_TRUE(pc::start_frontend());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("headless"), std::string::npos);
    EXPECT_EQ(pc::settings().display, pc::Display::headless);
    pc::frontend_pump(0);
    pc::frontend_bell();
    pc::stop_frontend();
    pc::settings() = pc::Settings{};
}

// With no display at all SDL would fall back to a driver that shows nothing; that is
// no window either, unless it was asked for by name.
TEST(Frontend, NoDisplayIsNoWindowWhateverSdlFallsBackTo) {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    pc::settings() = pc::Settings{};
    pc::settings().display = pc::Display::window;
    pc::settings().script = "events.txt";
    testing::internal::CaptureStderr();
    EXPECT_TRUE(pc::start_frontend());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pc::settings().display, pc::Display::headless) << said;
    pc::stop_frontend();
    pc::settings() = pc::Settings{};
}

}  // namespace
