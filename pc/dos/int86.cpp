#include "pc/rt/regs.h"

#include <array>

namespace pc {
namespace {
std::array<InterruptHandler, 256> vectors{};
}

void hook_interrupt(uint8_t n, InterruptHandler h) { vectors[n] = h; }
}  // namespace pc

int int86x(int intno, REGS* in, REGS* out, SREGS* seg) {
    REGS r = *in;
    SREGS s{};
    if (seg) s = *seg;
    pc::InterruptHandler h = pc::vectors[static_cast<uint8_t>(intno)];
    // A vector with no service behaves like an IRET stub: registers come back unchanged.
    if (h) h(r, s);
    *out = r;
    if (seg) *seg = s;
    return out->x.ax;
}

int int86(int intno, REGS* in, REGS* out) { return int86x(intno, in, out, nullptr); }
