#include "pc/rt/ports.h"

namespace pc {
namespace {
struct Port {
    PortIn in = nullptr;
    PortOut out = nullptr;
};
// Static and zero until a port is hooked, so that the host maps only the pages of
// the ports in use.
Port port_table[65536];
Port* table() { return port_table; }
}  // namespace

void hook_port(uint16_t port, PortIn in, PortOut out) { table()[port] = Port{in, out}; }
}  // namespace pc

int inp(unsigned port) {
    const auto& p = pc::table()[port & 0xFFFF];
    return p.in ? p.in(static_cast<uint16_t>(port)) : 0xFF;
}

int outp(unsigned port, int value) {
    const auto& p = pc::table()[port & 0xFFFF];
    if (p.out) p.out(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
    return value;
}
