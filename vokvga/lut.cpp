// The colour table, through the VGA DAC ports.
#include "pc/rt/ports.h"
#include "vokvga/vga.h"

void RdLutValue(uint8_t index, uint8_t* r_ptr, uint8_t* g_ptr, uint8_t* b_ptr) {
    // Reading starts through 0x3C7 and writing through 0x3C8; both then pass red, green and blue
    // in turn through 0x3C9.
    outp(0x3C7, index);
    *r_ptr = static_cast<uint8_t>(inp(0x3C9));
    *g_ptr = static_cast<uint8_t>(inp(0x3C9));
    *b_ptr = static_cast<uint8_t>(inp(0x3C9));
}

void WrLutValue(uint8_t index, uint8_t red, uint8_t gre, uint8_t blu) {
    outp(0x3C8, index);
    outp(0x3C9, red);
    outp(0x3C9, gre);
    outp(0x3C9, blu);
}

void RdLutBuf(uint8_t index, uint16_t count, uint8_t* buffer) {
    outp(0x3C7, index);
    // One index serves the whole run, since the DAC moves to the next entry after every third
    // byte; 256 entries take 768 bytes.
    for (uint32_t i = 0; i < 3u * count; ++i) buffer[i] = static_cast<uint8_t>(inp(0x3C9));
}

void WrLutBuf(uint8_t index, uint16_t count, const uint8_t* buffer) {
    outp(0x3C8, index);
    for (uint32_t i = 0; i < 3u * count; ++i) outp(0x3C9, buffer[i]);
}
