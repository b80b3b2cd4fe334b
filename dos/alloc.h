// Memory blocks straight from DOS (INT 21h 48h, 49h, 4Ah), in whole paragraphs.
#pragma once
#include <cstdint>

// A block of at least NUM_BYTES_HIW:NUM_BYTES_LOW bytes, starting at offset 0 of its
// own segment; null for 655,360 bytes or more, or when DOS has no room.
void* AllocMem(uint16_t NUM_BYTES_LOW, uint16_t NUM_BYTES_HIW);
void FreeMem(void* MEM_ADDR);
// Resizes the block in place; 1 when it has the new size, 0 when DOS refuses.
int16_t ReallocMem(void* MEM_ADDR, uint16_t NUM_BYTES_LOW, uint16_t NUM_BYTES_HIW);

// The same calls with the count as one number, as the shell's callers write them.
inline void* AllocMem(uint32_t count) {
    return AllocMem(static_cast<uint16_t>(count & 0xFFFF), static_cast<uint16_t>(count >> 16));
}
inline int16_t ReallocMem(void* p, uint32_t count) {
    return ReallocMem(p, static_cast<uint16_t>(count & 0xFFFF), static_cast<uint16_t>(count >> 16));
}
