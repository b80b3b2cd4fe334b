// Display memory: mapped from the host once, with a page on either side that cannot be
// reached, so that a stray access beyond it faults. Clearing it gives its pages back
// to the host, which hands out zeroed ones again when they are next touched: a board
// costs only the pages a program draws on, and a mode set clears it at no cost.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "pc/board/board.h"
#include "pc/board/state.h"

namespace pc::board {
namespace {
uint8_t* map_display_memory() {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* m = mmap(nullptr, memory_size + 2 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) std::abort();
    uint8_t* mem = static_cast<uint8_t*>(m) + page;
    if (mprotect(mem, memory_size, PROT_READ | PROT_WRITE) != 0) std::abort();
    return mem;
}
}  // namespace

uint8_t* display_memory() {
    static uint8_t* const mem = map_display_memory();
    return mem;
}

void clear_display_memory() {
    uint8_t* mem = display_memory();
    if (madvise(mem, memory_size, MADV_DONTNEED) != 0) std::memset(mem, 0, memory_size);
}
}  // namespace pc::board
