// The monochrome adapter beside the colour board, and the BIOS video mode.
#include "pc/rt/farmem.h"
#include "pc/rt/ports.h"
#include "pc/rt/regs.h"
#include "vokvga/vga.h"

int16_t MonoMonitorPresent() {
    int16_t hi = 0, low = 0;
    // The adapter's horizontal sync shows in bit 7 of its status port; an empty port
    // never changes.
    for (int32_t l = 0; l < 32768; ++l) {
        if (inp(0x3BA) & 0x80) hi = 1;
        else low = 1;
        if (hi && low) return 1;
    }
    return 0;
}

void SelectMonitor(int16_t monitor) {
    if (!MonoMonitorPresent()) return;
    auto* equipment = static_cast<uint8_t*>(MK_FP(0x40, 0x10));
    if (!equipment) return;
    if (monitor == 1) *equipment |= 0x30;  // initial display: monochrome
    else if (monitor == 2) *equipment = static_cast<uint8_t>((*equipment & 0xDF) | 0x10);  // colour
}

void SetVideoMode(uint8_t mode) {
    REGS r{};
    r.h.ah = 0x00;
    r.h.al = mode;
    int86(0x10, &r, &r);
}

uint8_t GetVideoMode() {
    REGS r{};
    r.h.ah = 0x0F;
    int86(0x10, &r, &r);
    return r.h.al;
}
