// Library state, the address table and pixel addressing.
#include "pc/rt/ports.h"
#include "vokvga/asm.h"

// Null until InitVESA or InitET4000 installs a routine. AsmSetVgaBank calls it unchecked, so
// drawing has to wait for a successful initialisation.
void (*set_vga_bank_ptr)(uint8_t bank) = nullptr;
uint8_t vga_bank = 0;
uint8_t vga_max_bank = 6;
uint16_t vga_bpl = 640;
uint16_t vga_max_x = 639;
uint16_t vga_max_y = 479;
AddrEntry addr_table[768] = {};
uint8_t tseng_modes[4] = {0x2F, 0x2E, 0x30, 0x38};
uint16_t vesa_modes[4] = {0x100, 0x101, 0x103, 0x105};
uint8_t mode_info[256] = {};
uint8_t* vga_window = nullptr;

// Works from vga_bpl and vga_max_y, so both must be set for the new mode first.
void AsmInitAddrTable() {
    uint16_t offset = 0, bank = 0;
    // The table holds 768 lines; a taller geometry would not fit it.
    uint16_t last = vga_max_y < 768 ? vga_max_y : 767;
    for (uint16_t y = 0; y <= last; ++y) {
        addr_table[y].offset = offset;
        addr_table[y].bank = bank;
        uint16_t next = static_cast<uint16_t>(offset + vga_bpl);
        if (next < offset) ++bank;
        offset = next;
    }
}

bool AsmGetVgaAddr(int16_t x, int16_t y, uint16_t* offset) {
    if (x < 0 || x > static_cast<int16_t>(vga_max_x) || y < 0 || y > static_cast<int16_t>(vga_max_y)) return false;
    if (y > 767) return false;  // beyond the address table
    uint16_t o = static_cast<uint16_t>(addr_table[y].offset + x);
    uint16_t bank = addr_table[y].bank;
    if (o < addr_table[y].offset) ++bank;
    AsmSetVgaBank(static_cast<uint8_t>(bank));
    *offset = o;
    return true;
}

void GetScreenSize(uint16_t* width, uint16_t* height) {
    *width = static_cast<uint16_t>(vga_max_x + 1);
    *height = static_cast<uint16_t>(vga_max_y + 1);
}

void WaitVrt() {
    // Lets a retrace already under way finish, so the return falls at the start of a fresh one.
    while (inp(0x3DA) & 0x08) {
    }
    while (!(inp(0x3DA) & 0x08)) {
    }
}
