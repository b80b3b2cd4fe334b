/*
 * Turns byte counts into the paragraph counts DOS works in and makes the calls through its
 * interrupt. Both sizing functions refuse counts of 640 KiB or more first, which keeps the
 * conversion within 16 bits.
 */
#include "dos/alloc.h"

#include "pc/rt/farmem.h"
#include "pc/rt/regs.h"

namespace {
// 640 KiB: no block of conventional memory can be that large.
constexpr uint32_t too_big = 0xA0000;

uint32_t count_of(uint16_t low, uint16_t high) { return (static_cast<uint32_t>(high) << 16) | low; }
// Rounds up: 16 bytes need 1 paragraph, 17 need 2. The largest count let through, 655,359, gives
// 40,960.
uint16_t paragraphs(uint32_t count) { return static_cast<uint16_t>((count + 15) / 16); }
}  // namespace

void* AllocMem(uint16_t NUM_BYTES_LOW, uint16_t NUM_BYTES_HIW) {
    uint32_t count = count_of(NUM_BYTES_LOW, NUM_BYTES_HIW);
    if (count >= too_big) return nullptr;
    REGS r{};
    r.h.ah = 0x48;
    r.x.bx = paragraphs(count);
    int86(0x21, &r, &r);
    if (r.x.cflag) return nullptr;
    return MK_FP(r.x.ax, 0);
}

void FreeMem(void* MEM_ADDR) {
    if (!MEM_ADDR) return;
    REGS r{};
    SREGS s{};
    r.h.ah = 0x49;
    // DOS knows a block by its segment alone, so the pointer's offset plays no part.
    s.es = FP_SEG(MEM_ADDR);
    int86x(0x21, &r, &r, &s);  // a refusal (not a block) is ignored
}

int16_t ReallocMem(void* MEM_ADDR, uint16_t NUM_BYTES_LOW, uint16_t NUM_BYTES_HIW) {
    uint32_t count = count_of(NUM_BYTES_LOW, NUM_BYTES_HIW);
    if (count >= too_big || !MEM_ADDR) return 0;
    REGS r{};
    SREGS s{};
    r.h.ah = 0x4A;
    r.x.bx = paragraphs(count);
    s.es = FP_SEG(MEM_ADDR);
    int86x(0x21, &r, &r, &s);
    return r.x.cflag ? 0 : 1;
}
