// The board's state and its I/O ports.
#include "pc/board/board.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "pc/board/modes.h"
#include "pc/board/state.h"
#include "pc/machine/devices.h"
#include "pc/rt/farmem.h"
#include "pc/rt/ports.h"

namespace pc::board {
State& state() {
    static State s;
    return s;
}

namespace {
// The power-on colours: the sixteen colours of the text screen, a grey ramp, and
// black for the rest until a program loads its own.
void load_boot_dac(uint8_t* d) {
    std::memset(d, 0, 768);
    for (int i = 0; i < 16; ++i) {
        uint8_t hi = (i & 8) ? 21 : 0;
        uint8_t lo = 42;
        uint8_t r = static_cast<uint8_t>(((i & 4) ? lo : 0) + hi);
        uint8_t g = static_cast<uint8_t>(((i & 2) ? lo : 0) + hi);
        uint8_t b = static_cast<uint8_t>(((i & 1) ? lo : 0) + hi);
        if (i == 6) g = 21;  // brown, not dark yellow
        d[i * 3] = r;
        d[i * 3 + 1] = g;
        d[i * 3 + 2] = b;
    }
    for (int i = 0; i < 16; ++i) {
        uint8_t v = static_cast<uint8_t>(i * 63 / 15);
        d[(16 + i) * 3] = d[(16 + i) * 3 + 1] = d[(16 + i) * 3 + 2] = v;
    }
}

// ---- DAC: 0x3C7 read index, 0x3C8 write index, 0x3C9 data, 0x3C6 pixel mask ----
uint8_t dac_in(uint16_t port) {
    State& s = state();
    switch (port) {
    case 0x3C6: return 0xFF;
    case 0x3C7: return s.dac_reading ? 0x03 : 0x00;
    case 0x3C8: return s.dac_index;
    default: {
        uint8_t v = s.dac[s.dac_index * 3 + s.dac_component];
        if (++s.dac_component == 3) {
            s.dac_component = 0;
            ++s.dac_index;
        }
        return v;
    }
    }
}

void dac_out(uint16_t port, uint8_t v) {
    State& s = state();
    switch (port) {
    case 0x3C6: break;
    case 0x3C7:
    case 0x3C8:
        s.dac_index = v;
        s.dac_component = 0;
        s.dac_reading = port == 0x3C7;
        break;
    default:
        s.dac[s.dac_index * 3 + s.dac_component] = v & 0x3F;
        ++s.generation;
        if (++s.dac_component == 3) {
            s.dac_component = 0;
            ++s.dac_index;
        }
        break;
    }
}

// ---- Input status: the retrace bit (3) and display-enable bit (0) toggle on each read ----
uint8_t status_in(uint16_t) {
    State& s = state();
    s.retrace = !s.retrace;
    return s.retrace ? 0x09 : 0x00;
}

// The monochrome adapter's status: bit 7 follows its horizontal sync.
uint8_t mono_status_in(uint16_t) {
    State& s = state();
    s.mono_sync = !s.mono_sync;
    return s.mono_sync ? 0x80 : 0x00;
}

// ---- CRT controller ----
// Index 0x33 (extended start address) exists only on an ET4000; elsewhere it reads 0
// and keeps nothing, which is how the two Tseng boards are told apart.
bool crtc_has(uint8_t index) {
    if (index <= 0x18) return true;
    State& s = state();
    if (s.kind == BoardKind::et4000) return index >= 0x30 && index <= 0x37;
    if (s.kind == BoardKind::et3000) return index <= 0x25;
    return false;
}

uint8_t crtc_in(uint16_t port) {
    State& s = state();
    if (port == 0x3D4) return s.crtc_index;
    return crtc_has(s.crtc_index) ? s.crtc[s.crtc_index] : 0x00;
}

void crtc_out(uint16_t port, uint8_t v) {
    State& s = state();
    if (port == 0x3D4) s.crtc_index = v;
    else if (crtc_has(s.crtc_index)) s.crtc[s.crtc_index] = s.kind == BoardKind::et4000 && s.crtc_index == 0x33 ? v & 0x0F : v;
}

// ---- Tseng segment select ----
uint8_t segment_in(uint16_t) { return state().segment; }

void segment_out(uint16_t, uint8_t v) {
    State& s = state();
    s.segment = v;
    // Reading and writing through one window: the write bank chooses what A000 shows
    // (the library always sets both halves alike).
    uint32_t bank = s.kind == BoardKind::et4000 ? (v & 0x0F) : (v & 0x07);
    show_bank(bank);
}
}  // namespace

namespace {
void add_written(State& s, uint32_t from, uint32_t to) {
    if (s.written_from == s.written_to) {
        s.written_from = from;
        s.written_to = to;
    } else {
        s.written_from = std::min(s.written_from, from);
        s.written_to = std::max(s.written_to, to);
    }
}
}  // namespace

void show_bank(uint32_t bank) {
    State& s = state();
    add_written(s, s.window, s.window + bank_size);  // what the program could write until now
    s.window = bank * bank_size;  // every bank a board can name lies inside its memory
    pc::set_display_window(s.memory + s.window);
}

void install(BoardKind kind, bool mono) {
    State& s = state();
    s.kind = kind;
    s.memory = display_memory();
    clear_display_memory();
    load_boot_dac(s.dac.data());
    s.dac_index = s.dac_component = 0;
    s.dac_reading = false;
    s.crtc.fill(0);
    s.crtc_index = 0;
    s.segment = 0;
    s.window_b = 0;
    s.mode = find_mode(kind, 0x03, false);
    s.vbe_mode = 0;
    s.graphics_shown = false;
    ++s.generation;
    s.window = 0;
    s.written_from = s.written_to = 0;
    show_bank(0);

    for (uint16_t p = 0x3C6; p <= 0x3C9; ++p) hook_port(p, dac_in, dac_out);
    hook_port(0x3DA, status_in, nullptr);
    hook_port(0x3D4, crtc_in, crtc_out);
    hook_port(0x3D5, crtc_in, crtc_out);
    bool tseng = kind == BoardKind::et4000 || kind == BoardKind::et3000;
    hook_port(0x3CD, tseng ? segment_in : nullptr, tseng ? segment_out : nullptr);
    hook_port(0x3BA, mono ? mono_status_in : nullptr, nullptr);
    install_bios();

    if (uint8_t* equipment = static_cast<uint8_t*>(MK_FP(0x40, 0x10))) *equipment = boot_equipment;
}

BoardKind kind() { return state().kind; }
uint8_t* memory() { return state().memory; }
uint8_t* dac() { return state().dac.data(); }
uint32_t window_start() { return state().window; }
uint16_t window_b() { return state().window_b; }
uint32_t generation() { return state().generation; }
bool graphics_shown() { return state().graphics_shown; }
void on_text_mode_set(void (*listener)()) { state().text_mode_set = listener; }

Span take_written() {
    State& s = state();
    add_written(s, s.window, s.window + bank_size);
    Span w{s.written_from, s.written_to};
    s.written_from = s.written_to = 0;
    return w;
}

void mark_drawn() { ++state().generation; }

Picture picture() {
    const State& s = state();
    if (!s.mode || !s.mode->graphics256) return Picture{false, 640, 350, 80, s.mode ? s.mode->number : uint16_t(3)};
    uint16_t mode = s.vbe_mode ? s.vbe_mode : s.mode->number;
    return Picture{true, s.mode->width, s.mode->height, s.mode->width, mode};
}
}  // namespace pc::board

namespace pc {
void install_board() { board::install(settings().board, settings().mono); }
}  // namespace pc
