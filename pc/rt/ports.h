// I/O ports of the virtual PC, reached with the DOS run-time's inp/outp.
#pragma once
#include <cstdint>

int inp(unsigned port);
int outp(unsigned port, int value);

namespace pc {
using PortIn = uint8_t (*)(uint16_t port);
using PortOut = void (*)(uint16_t port, uint8_t value);
// Connects a device to one port. An unconnected port reads 0xFF and ignores writes,
// as an empty ISA bus does.
void hook_port(uint16_t port, PortIn in, PortOut out);
}  // namespace pc
