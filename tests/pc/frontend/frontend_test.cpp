#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pc/machine/devices.h"
#include "pc/machine/settings.h"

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

// What the PC says when it gets no window: the window system's own complaints only
// when the window was asked for; with none asked for and no script, that no display
// was found and what a headless run needs.
TEST(Frontend, WhatIsSaidWithoutAWindow) {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string saved_runtime = runtime ? runtime : "";
    unsetenv("XDG_RUNTIME_DIR");  // a dead Wayland display: its library complains of this
    setenv("WAYLAND_DISPLAY", "no-such-wayland-display", 1);
    const std::string no_display =
        "vokpc: no display found (DISPLAY and WAYLAND_DISPLAY unset or unusable); headless runs need VOKPC_SCRIPT\n";
    struct Case {
        const char* what;
        pc::Display display;
        bool given;          // VOKPC_DISPLAY was set
        const char* script;  // VOKPC_SCRIPT
        bool starts;
        std::string said;    // exactly, when not empty
        const char* holds;   // a part of what is said
    } cases[] = {
        {"a display that does not answer, no script", pc::Display::window, false, "", false, no_display, ""},
        {"no display at all, no script", pc::Display::headless, false, "", false, no_display, ""},
        {"a window asked for, no script", pc::Display::window, true, "", false, "", "vokpc: no window ("},
        {"headless asked for, no script", pc::Display::headless, true, "", false,
         "vokpc: headless needs an event script (VOKPC_SCRIPT): nothing else could answer the program\n", ""},
        {"a display that does not answer, a script", pc::Display::window, false, "events.txt", true, "",
         "; running headless\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pc::settings() = pc::Settings{};
        pc::settings().display = c.display;
        pc::settings().display_given = c.given;
        pc::settings().script = c.script;
        testing::internal::CaptureStderr();
        EXPECT_EQ(pc::start_frontend(), c.starts);
        std::string said = testing::internal::GetCapturedStderr();
        if (!c.said.empty()) EXPECT_EQ(said, c.said);
        EXPECT_NE(said.find(c.holds), std::string::npos) << said;
        if (!c.given) EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line of the PC's own: " << said;
        pc::stop_frontend();
    }
    pc::settings() = pc::Settings{};
    unsetenv("WAYLAND_DISPLAY");
    if (runtime) setenv("XDG_RUNTIME_DIR", saved_runtime.c_str(), 1);
}

}  // namespace
