// VESA BIOS Extension boards: detection, mode set and the bank through window A and B.
#include "pc/rt/regs.h"
#include "vokvga/asm.h"

bool AsmIsVESA() {
    REGS r{};
    SREGS s{};
    r.x.ax = 0x4F00;
    s.es = pc::far_map(mode_info, sizeof mode_info);
    r.x.di = 0;
    int86x(0x10, &r, &r, &s);
    return r.h.ah == 0x00;
}

void AsmVESASetBank(uint8_t bank) {
    vga_bank = bank;
    REGS r{};
    for (uint8_t window = 0; window < 2; ++window) {
        r.x.ax = 0x4F05;
        r.h.bh = 0x00;  // set the window's position
        r.h.bl = window;
        r.x.dx = bank;  // in units of the window granularity, taken to be 64 KiB
        int86(0x10, &r, &r);
    }
}

int16_t InitVESA(int16_t res, int16_t clr_scr) {
    if (!AsmIsVESA()) return 0;
    uint16_t mode = vesa_modes[res & 3];
    if (mode == 0) return 0;

    REGS r{};
    r.x.ax = 0x4F02;
    r.x.bx = clr_scr == 1 ? mode : static_cast<uint16_t>(mode | 0x8000);
    int86(0x10, &r, &r);

    SREGS s{};
    r.x.ax = 0x4F01;
    r.x.cx = mode;
    s.es = pc::far_map(mode_info, sizeof mode_info);
    r.x.di = 0;
    int86x(0x10, &r, &r, &s);

    set_vga_bank_ptr = AsmVESASetBank;
    vga_bpl = static_cast<uint16_t>(mode_info[16] | (mode_info[17] << 8));  // bp_sline
    vga_max_bank = 15;
    AsmSetGeometry(res);
    AsmInitAddrTable();
    return 1;
}
