// Display initialisation: VBE first, then a Tseng ET4000 BIOS.
#include "vokvga/asm.h"

namespace {
// Screen size per resolution code: 640x400, 640x480, 800x600, 1024x768.
const uint16_t res_max_x[4] = {639, 639, 799, 1023};
const uint16_t res_max_y[4] = {399, 479, 599, 767};
const uint16_t res_bpl[4] = {640, 640, 800, 1024};
}  // namespace

// Geometry for a resolution code, shared by both kinds of board.
void AsmSetGeometry(int16_t res) {
    vga_max_x = res_max_x[res & 3];
    vga_max_y = res_max_y[res & 3];
}
uint16_t AsmTsengBpl(int16_t res) { return res_bpl[res & 3]; }

int16_t InitVga(int16_t res, int16_t clr_scr) {
    if (InitVESA(res, clr_scr)) return 1;
    if (InitET4000(res, clr_scr)) return 1;
    return 0;
}
