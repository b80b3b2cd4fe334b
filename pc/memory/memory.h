// Conventional memory of the virtual PC and the DOS memory-block services over it
// (INT 21h functions 48h allocate, 49h free, 4Ah resize).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc::mem {
// The first paragraph a block may start at: below it lie the interrupt vectors and the
// BIOS data area (segment 0040), as on a PC.
constexpr uint16_t first_block_segment = 0x0050;

// Sets up conventional memory of `bytes` bytes (rounded down to whole paragraphs),
// every block free. Called at start with VOKPC_MEMORY; tests call it for a fresh arena.
void reset(uint32_t bytes);

// Frees every block handed out, as if the arena had just been set up; its memory is
// kept as it is. Cheap enough to run before each of many short runs.
void release_all();

// The host address of a real-mode linear address in conventional memory, or null.
uint8_t* linear(uint32_t address);
uint32_t size();  // bytes of conventional memory

// What the arena looks like, for tests and diagnostics.
uint32_t free_paragraphs();     // sum of all free gaps
uint32_t largest_free();        // paragraphs of the largest free gap
uint32_t used_blocks();         // blocks handed out and not freed
uint32_t allocate_calls();      // how many times function 48h was asked

// The blocks handed out and not freed, in address order.
struct Block {
    uint32_t segment, paragraphs;
};
std::vector<Block> blocks();

// The services themselves, as INT 21h runs them. On failure carry is set and AX holds
// the DOS error (7 arena damaged, 8 not enough memory, 9 bad block); BX the largest
// number of paragraphs that would have fitted.
void install();
}  // namespace pc::mem
