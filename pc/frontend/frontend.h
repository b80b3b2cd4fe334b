// A front end is a small table of functions, filled by the window or the headless
// front end and chosen once when the machine starts, as a video driver's table is.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/board/board.h"

namespace pc::frontend {
struct Frontend {
    // Takes over the display; false with the reason in `why` when it cannot.
    bool (*start)(std::string& why);
    void (*stop)();
    // Takes host events, waiting up to wait_ms for one (wait_ms < 0: until one comes)
    // when none is pending; shows the board first when it changed.
    void (*pump)(int wait_ms);
    // Shows the board now, if it changed.
    void (*present)();
    void (*bell)();
    // From any thread: a pump that waits returns (null: its waits are short).
    void (*wake)();
};

extern const Frontend headless;

// What the machine offers the window front end, which is loaded at run time and
// reaches the machine only through this table.
struct Machine {
    board::Picture (*picture)();
    const uint8_t* (*memory)();
    const uint8_t* (*dac)();
    uint32_t (*generation)();
    board::Span (*take_written)();
    void (*push_key)(uint16_t dos_code);
    bool (*push_text)(const char* utf8);  // false: not taken, to be typed as keys
    bool (*push_scroll)(int pages);       // false: not taken, the key goes as it is
    bool (*push_paste)(const char* utf8);  // false: not taken, the key or button goes as it is
    void (*pointer_at)(int x, int y);
    void (*set_buttons)(uint8_t bits);
    void (*closed)(int times);  // the window's close button, the how-manieth time
    // A program runs on the console now; its processes (none when none runs), whose
    // windows the window makes way for.
    bool (*program_running)();
    std::vector<pid_t> (*program_processes)();
    int scale;        // 0: fit the desktop
    bool fullscreen;  // start in full screen
    bool kiosk;       // full screen held: Alt+Enter does nothing
    const char* title;
    bool whole_scales = false;  // the picture only at whole scales (VOKPC_SCALING=integer)
};

// The window front end, loaded when a window is first asked for; null with the reason
// in `why` when this build or this host has none.
const Frontend* load_window(std::string& why);
}  // namespace pc::frontend

// The one symbol the window module exports to the machine.
extern "C" const pc::frontend::Frontend* vokpc_window_frontend(const pc::frontend::Machine* machine);
