// The video BIOS: INT 10h set mode (00h), get mode (0Fh) and, on a VESA board, the
// VBE functions 00h controller information, 01h mode information, 02h set mode,
// 03h current mode and 05h window control.
#include <cstring>

#include "pc/board/board.h"
#include "pc/board/modes.h"
#include "pc/board/state.h"
#include "pc/rt/farmem.h"
#include "pc/rt/regs.h"

namespace pc::board {
namespace {
constexpr uint16_t vbe_ok = 0x004F;
constexpr uint16_t vbe_failed = 0x014F;

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void set_mode(const ModeDef* m, bool keep_memory, uint16_t vbe_number) {
    State& s = state();
    if (!keep_memory) clear_display_memory();
    s.mode = m;
    s.vbe_mode = vbe_number;
    s.segment = 0;
    s.window_b = 0;
    show_bank(0);
    ++s.generation;
    if (m->graphics256) s.graphics_shown = true;
    else if (!keep_memory && s.text_mode_set) s.text_mode_set();
}

// A VBE 1.2 controller information block. The caller's buffer holds 256 bytes (VBE 2.0
// callers that want 512 sign it "VBE2"; this BIOS answers as 1.2 and writes 256), and
// the mode list and OEM name are placed in its reserved tail, addressed from ES:DI.
void vbe_info(REGS& r, SREGS& sr) {
    auto* b = static_cast<uint8_t*>(far_span(sr.es, r.x.di, 256));
    if (!b) {
        r.x.ax = vbe_failed;
        return;
    }
    std::memset(b, 0, 256);
    std::memcpy(b, "VESA", 4);
    put16(b + 4, 0x0102);
    constexpr uint16_t oem_at = 0x40, list_at = 0x22;
    std::memcpy(b + oem_at, "vokpc VGA", 10);
    put16(b + 6, static_cast<uint16_t>(r.x.di + oem_at));
    put16(b + 8, sr.es);
    // capabilities (b + 10..13): a fixed 6-bit DAC, VGA compatible: all clear
    put16(b + 14, static_cast<uint16_t>(r.x.di + list_at));
    put16(b + 16, sr.es);
    put16(b + 18, static_cast<uint16_t>(memory_size / bank_size));
    const uint16_t list[] = {0x100, 0x101, 0x103, 0x105, 0xFFFF};
    for (size_t i = 0; i < sizeof list / sizeof list[0]; ++i) put16(b + list_at + 2 * i, list[i]);
    r.x.ax = vbe_ok;
}

// A ModeInfoBlock as the VBE standard lays it out.
void vbe_mode_info(REGS& r, SREGS& sr) {
    const ModeDef* m = find_mode(BoardKind::vesa, r.x.cx & 0x3FFF, true);
    auto* b = static_cast<uint8_t*>(far_span(sr.es, r.x.di, 256));
    if (!m || m->number < 0x100 || !b) {
        r.x.ax = vbe_failed;
        return;
    }
    std::memset(b, 0, 256);
    put16(b + 0, 0x001B);     // ModeAttributes: supported, extended info, colour, graphics
    b[2] = 0x07;              // WinAAttributes: relocatable, readable, writeable
    b[3] = 0x00;              // WinBAttributes: no second window through A000
    put16(b + 4, 64);         // WinGranularity in KiB
    put16(b + 6, 64);         // WinSize in KiB
    put16(b + 8, 0xA000);     // WinASegment
    put16(b + 10, 0x0000);    // WinBSegment
    // WinFuncPtr (12..15): none; banks are set through function 05h
    put16(b + 16, m->width);  // BytesPerScanLine
    put16(b + 18, m->width);  // XResolution
    put16(b + 20, m->height); // YResolution
    b[22] = 8;                // XCharSize
    b[23] = 16;               // YCharSize
    b[24] = 1;                // NumberOfPlanes
    b[25] = 8;                // BitsPerPixel
    b[26] = 1;                // NumberOfBanks
    b[27] = 4;                // MemoryModel: packed pixel
    b[28] = 0;                // BankSize
    b[29] = static_cast<uint8_t>(memory_size / (uint32_t(m->width) * m->height) - 1);  // NumberOfImagePages
    b[30] = 1;                // Reserved
    r.x.ax = vbe_ok;
}

void vbe_set_mode(REGS& r) {
    uint16_t n = r.x.bx & 0x3FFF;
    const ModeDef* m = find_mode(BoardKind::vesa, n, true);
    if (!m) {
        r.x.ax = vbe_failed;
        return;
    }
    set_mode(m, (r.x.bx & 0x8000) != 0, n >= 0x100 ? n : 0);
    r.x.ax = vbe_ok;
}

void vbe_window(REGS& r) {
    State& s = state();
    uint8_t which = r.h.bl;
    if (which > 1) {
        r.x.ax = vbe_failed;
        return;
    }
    if (r.h.bh == 1) {  // get position
        r.x.dx = which == 0 ? static_cast<uint16_t>(s.window / bank_size) : s.window_b;
        r.x.ax = vbe_ok;
        return;
    }
    if (r.h.bh != 0 || r.x.dx >= memory_size / bank_size) {  // past the end of display memory
        r.x.ax = vbe_failed;
        return;
    }
    if (which == 0) show_bank(r.x.dx);
    else s.window_b = r.x.dx;
    r.x.ax = vbe_ok;
}

void int10(REGS& r, SREGS& sr) {
    State& s = state();
    if (r.h.ah == 0x4F) {
        if (s.kind != BoardKind::vesa) return;  // no VBE: the call comes back unchanged
        switch (r.h.al) {
        case 0x00: vbe_info(r, sr); return;
        case 0x01: vbe_mode_info(r, sr); return;
        case 0x02: vbe_set_mode(r); return;
        case 0x03:
            r.x.bx = s.vbe_mode ? s.vbe_mode : (s.mode ? s.mode->number : 3);
            r.x.ax = vbe_ok;
            return;
        case 0x05: vbe_window(r); return;
        default: r.x.ax = vbe_failed; return;
        }
    }
    switch (r.h.ah) {
    case 0x00:
        // An unknown mode number leaves the mode as it was, as the BIOS does.
        if (const ModeDef* m = find_mode(s.kind, r.h.al & 0x7F, false)) set_mode(m, (r.h.al & 0x80) != 0, 0);
        break;
    case 0x0F: {
        const ModeDef* m = s.mode;
        r.h.al = m ? m->bios_number : 3;
        r.h.ah = static_cast<uint8_t>(m && m->graphics256 ? m->width / 8 : 80);
        r.h.bh = 0;
        break;
    }
    default: break;
    }
}
}  // namespace

void install_bios() { hook_interrupt(0x10, int10); }
}  // namespace pc::board
