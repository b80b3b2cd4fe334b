// Far pointers of the virtual PC. Real-mode addresses below the end of conventional
// memory are RAM; segment A000 is the display board's 64 KiB window; segments F000 and
// up name host buffers that a program hands to a BIOS service (see far_map).
#pragma once
#include <cstdint>

// The host address of seg:off, or null when nothing answers there.
void* MK_FP(uint16_t seg, uint16_t off);
// The segment and offset of a host address inside conventional memory or a mapped
// buffer, normalised so that the offset is below 16 (blocks from DOS have offset 0).
uint16_t FP_SEG(const void* p);
uint16_t FP_OFF(const void* p);

namespace pc {
// Gives a host buffer of `size` bytes (at most 64 KiB) a segment of its own so that it
// can be passed to an interrupt service in ES:DI, as a DOS program passes its data
// segment. The same buffer always gets the same segment. Its address is offset 0.
uint16_t far_map(void* buffer, uint32_t size);
// The host address of `length` bytes from seg:off, or null unless all of them lie in
// one region (conventional memory, the display window, one mapped buffer): what a
// service that fills a caller's buffer writes through.
void* far_span(uint16_t seg, uint16_t off, uint32_t length);
// Where the 64 KiB window at A000 shows display memory now (set by the board on every
// bank change); null while no board is fitted.
void set_display_window(uint8_t* base);
}  // namespace pc
