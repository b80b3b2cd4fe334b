// The virtual PC's host settings, read once from the environment when it starts.
// The shell itself has no options; these belong to the machine it runs on.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace pc {
enum class Display { window, headless };
enum class BoardKind { vesa, et4000, et3000, none };
// When the console stays on screen after a program, until a key: never, after a
// program that wrote to it, or always.
enum class Hold { never, output, always };
// How the window scales the picture: to fill it at any size, or only by whole scales.
enum class Scaling { fit, integer };

struct Settings {
    Display display = Display::headless;
    bool display_given = false;   // VOKPC_DISPLAY was set; otherwise a display decides
    std::string script;           // VOKPC_SCRIPT: event script path, empty for none
    int scale = 0;                // VOKPC_SCALE: 0 fits the desktop
    Scaling scaling = Scaling::fit;  // VOKPC_SCALING
    BoardKind board = BoardKind::vesa;
    bool mouse = true;            // VOKPC_MOUSE
    bool mono = false;            // VOKPC_MONO
    bool fullscreen = false;      // VOKPC_FULLSCREEN: the window starts in full screen
    // VOKPC_KIOSK: full screen held, the window's close ignored, the program started
    // again whenever it ends by itself (pc/machine/restart.h)
    bool kiosk = false;
    uint32_t memory = 655360;     // VOKPC_MEMORY
    std::array<std::string, 26> drives{};  // VOKPC_DRIVE_<L>: host folder, empty unmapped
    std::string record, play;     // VOKPC_RECORD, VOKPC_PLAY
    std::string memory_report;    // VOKPC_MEMORY_REPORT: the arena's blocks are written there at exit
    bool hold_given = false;      // VOKPC_HOLD was set; otherwise the display decides
    Hold hold = Hold::never;
};

// The hold in force: VOKPC_HOLD, else `output` in a window and `never` headless.
Hold hold_policy();

// Reads the settings from the environment. On a bad value, returns false with a
// message naming the variable in `error`.
bool read_settings(Settings& s, std::string& error);

// The settings in force (defaults until the machine boots).
Settings& settings();
}  // namespace pc
