// vokvga's internal routines: pixel addressing, bank stepping and run transfers.
// Shared by the primitives; not for clients.
#pragma once
#include <cstdint>
#include <cstring>

#include "pc/rt/farmem.h"
#include "vokvga/vga.h"

// The 64 KiB window at A000 as it shows the current bank. Refetched after every bank
// change, since the window is the bank.
extern uint8_t* vga_window;

// Selects the bank through the installed routine and refetches the window.
inline void AsmSetVgaBank(uint8_t bank) {
    set_vga_bank_ptr(bank);
    vga_window = static_cast<uint8_t*>(MK_FP(0xA000, 0));
}
inline void AsmIncVgaBank() { AsmSetVgaBank(static_cast<uint8_t>(vga_bank + 1)); }
inline void AsmDecVgaBank() { AsmSetVgaBank(static_cast<uint8_t>(vga_bank - 1)); }

// False when (x, y) is off screen (nothing selected); otherwise selects the bank of the
// pixel and stores its offset in the window.
bool AsmGetVgaAddr(int16_t x, int16_t y, uint16_t* offset);
void AsmInitAddrTable();

// Bank-select routines, one per kind of board.
void AsmVESASetBank(uint8_t bank);
void AsmET4000SetBank(uint8_t bank);
void AsmET3000SetBank(uint8_t bank);
bool AsmIsVESA();
// The screen size of a resolution code (0 to 3), and the line length on a Tseng board.
void AsmSetGeometry(int16_t res);
uint16_t AsmTsengBpl(int16_t res);
bool AsmIsTseng();
bool AsmIsET4000();

// True while the window shows a bank of display memory. A transfer that steps past the
// last bank stops there: the board would show bank 0 again (or keep the last one), and
// a window below the screen must not reach round onto its top.
inline bool AsmInMemory() { return vga_bank <= vga_max_bank; }

// One horizontal run of n bytes from window offset `offset`, split where it crosses the
// window's end. move(screen, n) moves n bytes (n up to 65536) at `screen` and advances its own buffer
// side. Leaves `offset` just past the run, in the bank that holds it. False when the run
// reached the end of display memory.
template <typename Move>
inline bool AsmRun(uint16_t& offset, uint16_t n, Move move) {
    if (n == 0) return true;
    uint32_t end = uint32_t(offset) + n;
    if (end <= 0x10000) {
        move(vga_window + offset, n);
        offset = static_cast<uint16_t>(end);
        if (offset == 0) AsmIncVgaBank();  // ended on the window's last byte
        return AsmInMemory();
    }
    uint16_t first = static_cast<uint16_t>(0x10000 - offset);
    move(vga_window + offset, first);
    AsmIncVgaBank();
    if (!AsmInMemory()) return false;
    offset = static_cast<uint16_t>(n - first);
    move(vga_window, offset);
    return true;
}

// Steps the offset by `step` in 16 bits, moving to the next bank when it wraps. False
// when that passed the end of display memory.
inline bool AsmStep(uint16_t& offset, uint16_t step) {
    uint16_t next = static_cast<uint16_t>(offset + step);
    if (next < offset) AsmIncVgaBank();
    offset = next;
    return AsmInMemory();
}

// Steps the offset back by `step`, to the previous bank when it wraps.
inline void AsmStepBack(uint16_t& offset, uint16_t step) {
    uint16_t next = static_cast<uint16_t>(offset - step);
    if (next > offset) AsmDecVgaBank();
    offset = next;
}

// A rectangle: each of delta_y rows is one run, then the row step. Rows as wide as a
// scan line follow each other without a gap, so they are moved as one run per bank.
// Rows wider than a scan line overlap the next line, so the step from a row's end to
// the next row's start goes back.
template <typename Move>
inline void AsmRect(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint16_t delta_y, Move move) {
    uint16_t offset;
    if (!AsmGetVgaAddr(static_cast<int16_t>(x_pos), static_cast<int16_t>(y_pos), &offset)) return;
    if (delta_x == vga_bpl) {
        uint32_t left = uint32_t(delta_x) * delta_y;
        while (left) {
            uint32_t room = 0x10000 - offset;
            uint32_t n = left < room ? left : room;
            move(vga_window + offset, n);
            left -= n;
            offset = static_cast<uint16_t>(offset + n);
            if (offset == 0) AsmIncVgaBank();
            if (!AsmInMemory()) return;
        }
        return;
    }
    const bool wide = delta_x > vga_bpl;
    const uint16_t y_inc = static_cast<uint16_t>(wide ? delta_x - vga_bpl : vga_bpl - delta_x);
    for (uint16_t row = 0; row < delta_y; ++row) {
        if (!AsmRun(offset, delta_x, move)) return;
        if (!wide) {
            if (!AsmStep(offset, y_inc)) return;
        } else {
            AsmStepBack(offset, y_inc);
        }
    }
}
