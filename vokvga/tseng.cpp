// Tseng Labs boards: detection through the segment select port 0x3CD and CRTC index
// 0x33, the ET4000 BIOS modes, and the bank registers of the ET4000 and ET3000.
#include "pc/rt/ports.h"
#include "pc/rt/regs.h"
#include "vokvga/asm.h"

bool AsmIsTseng() {
    uint8_t v = static_cast<uint8_t>(inp(0x3CD));
    bool tseng = true;
    outp(0x3CD, (v & 0xC0) | 0x2A);
    if ((inp(0x3CD) & 0x3F) != 0x2A) tseng = false;
    if (tseng) {
        outp(0x3CD, (v & 0xC0) | 0x15);
        if ((inp(0x3CD) & 0x3F) != 0x15) tseng = false;
    }
    outp(0x3CD, v);
    return tseng;
}

bool AsmIsET4000() {
    outp(0x3D4, 0x33);
    uint8_t kept = static_cast<uint8_t>(inp(0x3D5));
    outp(0x3D5, 0x03);
    bool et4000 = inp(0x3D5) == 0x03;
    outp(0x3D5, kept);
    return et4000;
}

void AsmET4000SetBank(uint8_t bank) {
    vga_bank = bank;
    outp(0x3CD, (bank << 4) | bank);
}

void AsmET3000SetBank(uint8_t bank) {
    vga_bank = bank;
    outp(0x3CD, ((bank << 3) | bank) + 0x40);
}

int16_t InitET4000(int16_t res, int16_t clr_scr) {
    if (!AsmIsTseng()) return 0;
    if (!AsmIsET4000()) return 0;
    uint8_t mode = tseng_modes[res & 3];
    if (mode == 0) return 0;

    REGS r{};
    r.h.ah = 0x00;
    r.h.al = clr_scr == 1 ? mode : static_cast<uint8_t>(mode | 0x80);
    int86(0x10, &r, &r);

    set_vga_bank_ptr = AsmET4000SetBank;
    vga_max_bank = 15;
    vga_bpl = AsmTsengBpl(res);
    AsmSetGeometry(res);
    AsmInitAddrTable();
    return 1;
}
