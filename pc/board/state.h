// The board's state, shared by its ports and its BIOS.
#pragma once
#include <array>
#include <cstdint>

#include "pc/board/modes.h"
#include "pc/machine/settings.h"

namespace pc::board {
struct State {
    BoardKind kind = BoardKind::vesa;
    uint8_t* memory = nullptr;  // memory_size bytes, from display_memory()
    std::array<uint8_t, 768> dac{};
    uint8_t dac_index = 0, dac_component = 0;
    bool dac_reading = false;
    bool retrace = false, mono_sync = false;
    std::array<uint8_t, 256> crtc{};
    uint8_t crtc_index = 0;
    uint8_t segment = 0;     // Tseng 0x3CD
    uint32_t window = 0;     // linear address shown at A000
    uint16_t window_b = 0;   // VBE window B position
    const ModeDef* mode = nullptr;
    uint16_t vbe_mode = 0;   // the VBE number when the mode was set through VBE
    uint32_t generation = 0;
    bool graphics_shown = false;  // a 256-colour mode has been set
    void (*text_mode_set)() = nullptr;  // told when a 16-colour mode clears the screen
    // Banks shown at A000 since the front end last asked, as one linear range
    // (from == to: none besides the one shown now).
    uint32_t written_from = 0, written_to = 0;
};
State& state();

uint8_t* display_memory();      // the same memory_size bytes for every board
void clear_display_memory();    // all zero again
void show_bank(uint32_t bank);  // moves the A000 window
void install_bios();            // hooks INT 10h
}  // namespace pc::board
