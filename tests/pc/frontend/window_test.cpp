// The window front end on SDL's dummy video driver: no display is needed.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "pc/rt/crt.h"
#include "pc/console/console.h"
#include "pc/machine/devices.h"
#include "pc/frontend/window.h"
#include "pc/input/pad.h"
#include "pc/rt/regs.h"
#include "support/board_fixture.h"

namespace vok_test {
namespace {

namespace fs = std::filesystem;

// The window module as the machine loaded it.
namespace win {
pc::frontend::window::Stats stats() {
    void* module = dlopen(VOKPC_WINDOW_MODULE, RTLD_NOW | RTLD_NOLOAD);
    auto get = module ? reinterpret_cast<decltype(&vokpc_window_stats)>(dlsym(module, "vokpc_window_stats")) : nullptr;
    if (module) dlclose(module);
    return get ? get() : pc::frontend::window::Stats{};
}
}  // namespace win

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
    // Writes a byte at a linear display address as a program does: through the window
    // at A000, moved to the address's bank.
    static void Draw(uint32_t linear, uint8_t v) {
        REGS r{};
        r.x.ax = 0x4F05;
        r.x.dx = static_cast<uint16_t>(linear / pc::board::bank_size);
        int86(0x10, &r, &r);
        static_cast<uint8_t*>(MK_FP(0xA000, 0))[linear % pc::board::bank_size] = v;
    }
    static void Push(SDL_Event e) {
        SDL_PushEvent(&e);
        Settle();
    }
    static void Motion(int wx, int wy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = wx;
        e.motion.y = wy;
        Push(e);
    }
    // The program's reading of the motion counters (INT 33h 0Bh).
    static std::pair<int, int> Mickeys() {
        REGS r{};
        r.x.ax = 0x0B;
        int86(0x33, &r, &r);
        return {static_cast<int16_t>(r.x.cx), static_cast<int16_t>(r.x.dx)};
    }
    static void ResetMouse() {
        REGS r{};
        int86(0x33, &r, &r);
    }
    static std::string Keys() {
        std::string got;
        while (crt::kbhit()) got += static_cast<char>(crt::getch());
        return got;
    }
};

using XY = std::pair<int, int>;

// SDL's dummy desktop is 1024x768 (less room kept for a title bar): scale 2 does not
// fit it. The window is then as large as fits, or at whole scales the largest whole
// scale that fits.
TEST_F(WindowTest, OneSizeForEveryModeThePictureCentredWithBars) {
    struct Case {
        uint16_t mode;  // 0: the boot screen
        int x, y, w, h;
    };
    struct Scaling {
        pc::Scaling scaling;
        int width, height, scale;
        std::vector<Case> cases;
    } scalings[] = {
        {pc::Scaling::fit, 960, 720, 0,
         {
             {0, 0, 97, 960, 525},     // bars above and below
             {0x101, 0, 0, 960, 720},  // 640x480 fills it
             {0x100, 0, 60, 960, 600}, // 640x400
             {0x103, 0, 0, 960, 720},  // 800x600
             {0x105, 0, 0, 960, 720},  // 1024x768 is made smaller to fit
         }},
        {pc::Scaling::integer, 640, 480, 1,
         {
             {0, 0, 65, 640, 350},
             {0x101, 0, 0, 640, 480},
             {0x100, 0, 40, 640, 400},
             {0x103, 0, 0, 640, 480},  // 800x600 is made smaller to fit
             {0x105, 0, 0, 640, 480},
         }},
    };
    for (const Scaling& sc : scalings) {
        SCOPED_TRACE(sc.scale ? "whole scales" : "fit");
        pc::stop_frontend();
        pc::settings().scaling = sc.scaling;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(pc::start_frontend());
        Settle();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "vokpc: VOKPC_SCALE=2 does not fit the desktop (1280x960 would); the window is " +
                      std::to_string(sc.width) + "x" + std::to_string(sc.height) + "\n");
        REGS r{};
        r.x.ax = 0x0003;  // the boot screen's mode again
        int86(0x10, &r, &r);
        for (const Case& c : sc.cases) {
            if (c.mode) SetVbeMode(c.mode);
            Settle();
            auto s = win::stats();
            EXPECT_EQ(s.scale, sc.scale);
            EXPECT_EQ(XY(s.width, s.height), XY(sc.width, sc.height)) << std::hex << c.mode;
            EXPECT_EQ(XY(s.picture_x, s.picture_y), XY(c.x, c.y)) << std::hex << c.mode;
            EXPECT_EQ(XY(s.picture_width, s.picture_height), XY(c.w, c.h)) << std::hex << c.mode;
        }
    }
}

TEST_F(WindowTest, AResizeKeepsTheAspect) {
    SetVbeMode(0x101);
    Settle();
    // The picture fills the window along one side; at whole scales it takes the
    // largest that fits, else the largest size that fits.
    struct Fit {
        pc::Scaling scaling;
        int w, h, pw, ph;
    };
    const Fit fits[] = {{pc::Scaling::fit, 1920, 1080, 1440, 1080}, {pc::Scaling::fit, 1000, 900, 1000, 750},
                        {pc::Scaling::fit, 900, 300, 400, 300},     {pc::Scaling::integer, 1920, 1080, 1280, 960},
                        {pc::Scaling::integer, 2000, 1500, 1920, 1440}, {pc::Scaling::integer, 1000, 900, 640, 480},
                        {pc::Scaling::integer, 500, 500, 500, 375},  {pc::Scaling::integer, 900, 300, 400, 300}};
    for (const Fit& f : fits) {
        if (pc::settings().scaling != f.scaling) {
            pc::stop_frontend();
            pc::settings().scaling = f.scaling;
            ASSERT_TRUE(pc::start_frontend());
            SetVbeMode(0x101);
        }
        SDL_SetWindowSize(SDL_GetWindowFromID(1), f.w, f.h);
        Settle();
        auto s = win::stats();
        EXPECT_EQ(XY(s.picture_width, s.picture_height), XY(f.pw, f.ph)) << f.w << "x" << f.h;
        EXPECT_EQ(XY(s.picture_x, s.picture_y), XY((s.width - f.pw) / 2, (s.height - f.ph) / 2)) << f.w << "x" << f.h;
    }
}

TEST_F(WindowTest, PresentsOnlyWhenThePictureChanged) {
    SetVbeMode(0x101);
    Settle();
    int n = win::stats().presents;
    Settle();
    EXPECT_EQ(win::stats().presents, n) << "nothing changed";

    Draw(479 * 640 + 639, 7);
    Settle();
    EXPECT_EQ(win::stats().presents, n + 1) << "display memory";

    Draw(640 * 480 + 5, 7);  // below the visible screen
    Settle();
    EXPECT_EQ(win::stats().presents, n + 1);

    Draw(479 * 640 + 639, 7);  // the same value again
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

TEST_F(WindowTest, TheSpriteComesUnderTheHostPointerWhateverTheModeWhenItMoved) {
    pc::install_input();  // the mouse driver, fed by the window
    // The window is 960x720, the picture filling it at scale 1.5. The host pointer
    // moves while the board still shows its boot screen (640x350, bars of 97 pixels
    // above it); the program then sets its mode and resets the mouse, which puts its
    // pointer at (480, 240). The pointer is where the host's is in the new mode: 100
    // and 210 at scale 1.5 are 66 and 140.
    Motion(100, 210);
    SetVbeMode(0x101);
    Settle();
    ResetMouse();
    EXPECT_EQ(Mickeys(), XY(2 * (66 - 480), 2 * (140 - 240)));
    Motion(115, 210);  // 76
    EXPECT_EQ(Mickeys(), XY(20, 0));
    Motion(115, 210);
    EXPECT_EQ(Mickeys(), XY(0, 0));

    // A reset starts the account again where the program puts its pointer.
    ResetMouse();
    EXPECT_EQ(Mickeys(), XY(2 * (76 - 480), 2 * (140 - 240)));

    // Over the bars of a smaller mode the pointer is at the edge.
    SetVbeMode(0x100);  // 640x400: bars of 60
    Settle();
    Motion(-5, 10);
    EXPECT_EQ(Mickeys(), XY(2 * (0 - 76), 2 * (0 - 140)));
}

TEST_F(WindowTest, WheelNotchesAreUpAndDownKeys) {
    pc::install_input();
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    e.wheel.preciseY = 2;
    Push(e);
    e.wheel.y = -1;
    e.wheel.preciseY = -1;
    Push(e);
    e.wheel.y = 0;  // a wheel in finer steps: a key at each whole notch
    for (int i = 0; i < 4; ++i) {
        e.wheel.preciseY = 0.5f;
        Push(e);
    }
    EXPECT_EQ(Keys(), std::string("\0\x48\0\x48\0\x50\0\x48\0\x48", 10));
}

TEST_F(WindowTest, LettersOutsideAsciiArriveInCodePage437) {
    pc::install_input();
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "\u00e9\u20ac\u00fc");  // the euro sign has no code
    Push(e);
    EXPECT_EQ(Keys(), "\x82\x81");
}

TEST_F(WindowTest, WhileAProgramRunsTextAndKeysGoToItsTerminal) {
    pc::install_input();
    pc::console::install("D:\\VOK");
    pc::settings().hold_given = true;  // no hold after the program, which would wait for a key
    pc::settings().hold = pc::Hold::never;
    fs::copy_file(CMD_PROBE, scratch / "probe");
    fs::permissions(scratch / "probe", fs::perms::owner_all);
    fs::path log = scratch / "probe.log";
    setenv("PROBE_LOG", log.c_str(), 1);
    setenv("PROBE_READ", "1", 1);
    // Queued now, taken by the window while the program runs: the text whole, as UTF-8,
    // and Enter as the terminal sends it. The shell gets none of it.
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "\u00c4rger \u20ac");
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&e);
    EXPECT_EQ(crt::system("PROBE"), 0);
    unsetenv("PROBE_LOG");
    unsetenv("PROBE_READ");
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("read \u00c4rger \u20ac\n"), std::string::npos) << text;
    EXPECT_EQ(Keys(), "");
}

// (The middle button's primary selection is left to the test on a real X server: SDL
// keeps a selection set without one until the process ends.)
TEST_F(WindowTest, PasteKeysPasteTheClipboardToTheProgramAndPageKeysStayOut) {
    pc::install_input();
    pc::console::install("D:\\VOK");
    pc::settings().hold_given = true;
    pc::settings().hold = pc::Hold::never;
    fs::copy_file(CMD_PROBE, scratch / "probe");
    fs::permissions(scratch / "probe", fs::perms::owner_all);
    fs::path log = scratch / "probe.log";
    setenv("PROBE_LOG", log.c_str(), 1);
    setenv("PROBE_READ", "1", 1);
    auto key = [](SDL_Keycode sym, uint16_t mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    };
    struct Case {
        SDL_Keycode sym;
        uint16_t mod;
        const char* clipboard;
        const char* read;
    } cases[] = {
        {SDLK_INSERT, KMOD_LSHIFT, "from the clipboard\n", "from the clipboard"},
        {SDLK_v, KMOD_LCTRL | KMOD_RSHIFT, "also the clipboard\r\n", "also the clipboard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        fs::remove(log);
        SDL_SetClipboardText(c.clipboard);
        // Paging keys before it go to the console's view, not to the program.
        key(SDLK_PAGEUP, KMOD_LSHIFT);
        key(SDLK_PAGEDOWN, KMOD_RSHIFT);
        key(c.sym, c.mod);
        key(SDLK_RETURN, 0);  // a line for the program even when nothing was pasted
        EXPECT_EQ(crt::system("PROBE"), 0);
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find(std::string("\nread ") + c.read + "\n"), std::string::npos) << text;
    }
    unsetenv("PROBE_LOG");
    unsetenv("PROBE_READ");
    EXPECT_EQ(Keys(), "");
    // With no program on the console they are the shell's keys as they always were.
    SDL_SetClipboardText("not for the shell");
    key(SDLK_INSERT, KMOD_LSHIFT);
    key(SDLK_PAGEUP, KMOD_LSHIFT);
    Settle();
    EXPECT_EQ(Keys(), std::string("\0\x52\0\x49", 4));
}

// A game controller plugged in while the window is open gives keys by the PC's pad
// table; a held direction repeats until it is let go or the controller is pulled out.
TEST_F(WindowTest, AGameControllerGivesKeysAndAHeldDirectionRepeats) {
    pc::install_input();
    // The dummy driver's window never has the keys, and SDL gives a controller's
    // events only to a program in front unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr);
    Settle();  // the window takes the controller as it comes
    ASSERT_TRUE(SDL_IsGameController(index));

    struct Case {
        SDL_GameControllerButton button;
        std::string keys;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, "\r"},
        {SDL_CONTROLLER_BUTTON_B, "\x1b"},
        {SDL_CONTROLLER_BUTTON_X, std::string("\0\x32", 2)},  // Alt+M
        {SDL_CONTROLLER_BUTTON_Y, ""},
        {SDL_CONTROLLER_BUTTON_START, std::string("\0\x3b", 2)},  // F1
        {SDL_CONTROLLER_BUTTON_BACK, std::string("\0\x3c", 2)},   // F2
        {SDL_CONTROLLER_BUTTON_GUIDE, std::string("\0\x10", 2)},  // Alt+Q
        {SDL_CONTROLLER_BUTTON_DPAD_UP, std::string("\0\x48", 2)},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, std::string("\0\x50", 2)},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, std::string("\0\x4b", 2)},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, std::string("\0\x4d", 2)},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualButton(pad, c.button, 1);
        Settle();
        SDL_JoystickSetVirtualButton(pad, c.button, 0);
        Settle();
        EXPECT_EQ(Keys(), c.keys) << SDL_GameControllerGetStringForButton(c.button);
    }

    // Held, a direction comes again and again; let go, it stops. The window is pumped
    // for longer than the repeat's pause and two of its steps, then the keys are read.
    auto pump_for = [](Uint32 ms) {
        for (Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < ms;) pc::frontend_pump(10);
    };
    const Uint32 three = 3 * (pc::input::pad::first_ms + 2 * pc::input::pad::next_ms);
    auto repeats = [&](const std::string& key) {
        pump_for(three);
        std::string got = Keys();
        return got.size() >= 3 * key.size() && got.substr(0, 3 * key.size()) == key + key + key;
    };
    auto then_none = [&] {
        Keys();
        pump_for(three);
        return Keys();
    };
    const std::string down("\0\x50", 2), left("\0\x4b", 2);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    EXPECT_TRUE(repeats(down)) << "the D-pad held";
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
    Settle();
    EXPECT_EQ(then_none(), "");

    // The left stick points past its dead zone; inside it, nothing.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 8000);
    Settle();
    EXPECT_EQ(Keys(), "") << "inside the dead zone";
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_TRUE(repeats(left)) << "the stick held to the left";
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    Settle();
    EXPECT_EQ(then_none(), "");

    // Pulled out while a direction is held: the repeat ends with it.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    Settle();
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    Settle();
    EXPECT_EQ(then_none(), "");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

TEST_F(WindowTest, AltEnterSwitchesFullScreenAndIsNotAKey) {
    pc::install_input();
    SDL_Window* w = SDL_GetWindowFromID(1);
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    Push(e);
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN);
    Push(e);
    EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(Keys(), "");
}

TEST_F(WindowTest, TitledWithTheProgramsNameInCapitals) {
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(1)), "WINDOW_TESTS");
}

TEST_F(WindowTest, AFailingSoundDeviceGivesASilentBell) {
    pc::stop_frontend();
    setenv("SDL_AUDIODRIVER", "no-such-sound", 1);
    ASSERT_TRUE(pc::start_frontend());
    testing::internal::CaptureStderr();
    pc::frontend_bell();
    pc::frontend_bell();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Whatever the machine, a headless one never loads the window system; this one did.
TEST_F(WindowTest, TheWindowLoadsItsLibraries) {
    std::ifstream maps("/proc/self/maps");
    std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("libSDL2"), std::string::npos);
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
