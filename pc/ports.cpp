/*
 * Sends port reads and writes through one table of 65536 handler pairs, created on first use so
 * that a device may hook its port even during static initialisation.
 */
#include "pc/rt/ports.h"

#include <vector>

namespace pc {
namespace {
struct Port {
    PortIn in = nullptr;
    PortOut out = nullptr;
};
std::vector<Port>& table() {
    static std::vector<Port> t(65536);
    return t;
}
}  // namespace

void hook_port(uint16_t port, PortIn in, PortOut out) { table()[port] = Port{in, out}; }
}  // namespace pc

int inp(unsigned port) {
    const auto& p = pc::table()[port & 0xFFFF];
    return p.in ? p.in(static_cast<uint16_t>(port)) : 0xFF;
}

// Returns the value whole, though the device gets its low byte: 0x1FF arrives as 0xFF.
int outp(unsigned port, int value) {
    const auto& p = pc::table()[port & 0xFFFF];
    if (p.out) p.out(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
    return value;
}
