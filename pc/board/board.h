// The display board of the virtual PC: 1 MiB of display memory behind the 64 KiB window
// at A000, the VGA DAC and status ports, the Tseng segment register, the video BIOS
// (INT 10h) with the VBE functions, and the BIOS equipment byte. The front ends read
// the picture from here; tests reach the memory and DAC directly.
#pragma once
#include <cstdint>

#include "pc/machine/settings.h"

namespace pc::board {
constexpr uint32_t memory_size = 1u << 20;
constexpr uint32_t bank_size = 1u << 16;

// The equipment byte a freshly started PC holds at 0040:0010: a colour display at boot.
constexpr uint8_t boot_equipment = 0x2D;

// (Re)installs a board of `kind` over fresh state: display memory cleared, the DAC at
// its power-on colours, text mode 3, the window at bank 0, ports and INT 10h hooked,
// the monochrome adapter's status port present when `mono` is set, and the equipment
// byte written. Conventional memory must be up (boot_core) for the equipment byte.
void install(BoardKind kind, bool mono);

BoardKind kind();
uint8_t* memory();        // display memory, memory_size bytes
uint8_t* dac();           // 256 entries of red, green, blue, each 0..63
uint32_t window_start();  // linear display address that A000:0000 shows now
uint16_t window_b();      // position of VBE window B (in 64 KiB units)

// What the screen shows now.
struct Picture {
    bool graphics;    // a 256-colour mode; otherwise the 16-colour screen of the console
                      // (640 x 350 in four planes, pc/board/planes.h)
    uint16_t width, height;
    uint16_t pitch;   // bytes per scan line in display memory (of one plane)
    uint16_t mode;    // BIOS mode number, or the VBE mode number when set through VBE
};
Picture picture();
// Bumped whenever the screen may have changed other than through the program's writes
// at A000: the DAC, the mode, the PC's own drawing.
uint32_t generation();
// True once a 256-colour mode has been set since the board was installed.
bool graphics_shown();
// Called whenever a 16-colour mode is set with its screen cleared (the console then
// starts again on an empty screen). One listener; null for none.
void on_text_mode_set(void (*listener)());

// Display memory the program may have written since the last call, as linear
// addresses [from, to): the banks it has shown at A000 since then, and the one shown
// now, which it can write at any time. What lies outside has not changed, so a front
// end looks only there.
struct Span {
    uint32_t from, to;
};
Span take_written();
// Display memory the PC itself has drawn (not through A000): counted as a change.
void mark_drawn();
}  // namespace pc::board
