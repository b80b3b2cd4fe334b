// Register images for interrupt calls, laid out as the DOS C run-time has them:
// the byte registers overlay the low and high halves of the word registers.
#pragma once
#include <cstdint>

struct WORDREGS {
    uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};
struct BYTEREGS {
    uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
    WORDREGS x;
    BYTEREGS h;
};
struct SREGS {
    uint16_t es, cs, ss, ds;
};

static_assert(sizeof(BYTEREGS) == 8, "byte registers overlay ax..dx");

// Raise software interrupt intno with the registers in `in`; the registers after
// the call are written to `out` (which may be `in`). Returns out->x.ax.
// Carry is reported in out->x.cflag (non-zero when set).
int int86(int intno, REGS* in, REGS* out);
int int86x(int intno, REGS* in, REGS* out, SREGS* seg);

namespace pc {
// An interrupt service of the virtual PC: it reads and writes the register image.
using InterruptHandler = void (*)(REGS& r, SREGS& s);
// Installs the service for vector n (replacing any earlier one).
void hook_interrupt(uint8_t n, InterruptHandler h);
}  // namespace pc
