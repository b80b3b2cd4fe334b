#include "pc/memory.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "pc/rt/regs.h"

#if defined(__SANITIZE_ADDRESS__)
#define VOKPC_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOKPC_ASAN 1
#endif
#endif
#ifdef VOKPC_ASAN
#include <sanitizer/asan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace pc::mem {
namespace {
// The block list's nodes are kept for reuse once dropped: the arena makes and drops
// one for every block, and the host allocator's work for them, checked by the
// sanitizers, was most of what a DOS allocation cost. They stay for the process.
template <typename T>
struct Recycling {
    using value_type = T;
    Recycling() = default;
    template <typename U>
    Recycling(const Recycling<U>&) {}
    union Slot {
        Slot* next;
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    static Slot*& spare() {
        static Slot* head = nullptr;
        return head;
    }
    T* allocate(size_t n) {
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        Slot* s = spare();
        if (!s) return reinterpret_cast<T*>(new Slot);
        spare() = s->next;
        return reinterpret_cast<T*>(s);
    }
    void deallocate(T* p, size_t n) {
        if (n != 1) return ::operator delete(p);
        Slot* s = reinterpret_cast<Slot*>(p);
        s->next = spare();
        spare() = s;
    }
    template <typename U>
    bool operator==(const Recycling<U>&) const { return true; }
};

struct Arena {
    uint8_t* bytes = nullptr;
    uint32_t paragraphs = 0;
    // Blocks handed out: start segment -> size in paragraphs. Free memory is every gap
    // between them, so freeing merges neighbours by itself.
    std::map<uint32_t, uint32_t, std::less<uint32_t>, Recycling<std::pair<const uint32_t, uint32_t>>> blocks;
    uint32_t calls48 = 0;
    // No paragraph below `low` is free, so first fit starts looking there; and the
    // largest gap, once counted, holds until the blocks change. A big menu tree makes
    // tens of thousands of blocks, and the shell asks for more after memory runs out.
    uint32_t low = 0;
    uint32_t largest = 0;
    bool largest_known = false;
};
Arena arena;

uint8_t* at(uint32_t seg) { return arena.bytes + seg * 16u; }

// The free gap that starts at seg: up to the next block or the arena's end.
uint32_t gap_after(uint32_t seg) {
    auto next = arena.blocks.lower_bound(seg);
    uint32_t end = next == arena.blocks.end() ? arena.paragraphs : next->first;
    return end > seg ? end - seg : 0;
}

template <typename F>
void for_each_gap(F f) {
    uint32_t seg = first_block_segment;
    for (const auto& [start, len] : arena.blocks) {
        if (start > seg) f(seg, start - seg);
        seg = start + len;
    }
    if (arena.paragraphs > seg) f(seg, arena.paragraphs - seg);
}

void fail(REGS& r, uint16_t error, uint32_t largest) {
    r.x.cflag = 1;
    r.x.ax = error;
    r.x.bx = static_cast<uint16_t>(largest > 0xFFFF ? 0xFFFF : largest);
}

// Moves `low` past the blocks that cover it.
void advance_low() {
    for (;;) {
        auto it = arena.blocks.upper_bound(arena.low);
        if (it == arena.blocks.begin()) return;
        --it;
        if (it->first + it->second <= arena.low) return;
        arena.low = it->first + it->second;
    }
}

void blocks_changed(uint32_t freed_from) {
    arena.largest_known = false;
    if (freed_from < arena.low) arena.low = freed_from;
    advance_low();
}

// 48h: BX paragraphs wanted; AX the segment of the block. First fit, like DOS.
void allocate(REGS& r) {
    ++arena.calls48;
    uint32_t want = r.x.bx;
    uint32_t found = 0;
    bool ok = false;
    if (want > 0) {
        uint32_t seg = arena.low;
        for (auto it = arena.blocks.lower_bound(seg);; ++it) {
            uint32_t end = it == arena.blocks.end() ? arena.paragraphs : it->first;
            if (end > seg && end - seg >= want) {
                found = seg;
                ok = true;
                break;
            }
            if (it == arena.blocks.end()) break;
            seg = std::max(seg, it->first + it->second);
        }
    }
    if (!ok) return fail(r, 8, largest_free());
    arena.blocks[found] = want;
    blocks_changed(arena.paragraphs);
    UNPOISON(at(found), want * 16u);
    r.x.cflag = 0;
    r.x.ax = static_cast<uint16_t>(found);
}

// 49h: ES the block's segment.
void release(REGS& r, SREGS& s) {
    auto it = arena.blocks.find(s.es);
    if (it == arena.blocks.end()) return fail(r, 9, 0);
    POISON(at(it->first), it->second * 16u);
    uint32_t seg = it->first;
    arena.blocks.erase(it);
    blocks_changed(seg);
    r.x.cflag = 0;
}

// 4Ah: ES the block, BX its new size. The block never moves: it may shrink, or grow
// into free paragraphs right after it; a used neighbour stops it.
void resize(REGS& r, SREGS& s) {
    auto it = arena.blocks.find(s.es);
    if (it == arena.blocks.end()) return fail(r, 9, 0);
    uint32_t want = r.x.bx;
    uint32_t have = it->second;
    uint32_t room = have + gap_after(it->first + have);
    if (want > room) return fail(r, 8, room);
    uint32_t seg = it->first;
    if (want == 0) {
        // DOS frees a block resized to nothing.
        POISON(at(it->first), have * 16u);
        arena.blocks.erase(it);
    } else if (want < have) {
        POISON(at(it->first + want), (have - want) * 16u);
        it->second = want;
    } else {
        UNPOISON(at(it->first + have), (want - have) * 16u);
        it->second = want;
    }
    blocks_changed(want < have ? seg + want : arena.paragraphs);
    r.x.cflag = 0;
}

void int21(REGS& r, SREGS& s) {
    switch (r.h.ah) {
        case 0x48: allocate(r); break;
        case 0x49: release(r, s); break;
        case 0x4A: resize(r, s); break;
        default: r.x.cflag = 1; r.x.ax = 1; break;  // invalid function
    }
}
}  // namespace

void reset(uint32_t bytes) {
    if (arena.bytes) {
        UNPOISON(arena.bytes, arena.paragraphs * 16u);
        std::free(arena.bytes);
    }
    arena = Arena{};
    arena.paragraphs = bytes / 16u;
    if (arena.paragraphs < first_block_segment) arena.paragraphs = first_block_segment;
    arena.low = first_block_segment;
    // Zeroed by the host as its pages are first touched, so that memory no program
    // uses costs nothing. (The host's allocations are paragraph aligned.)
    arena.bytes = static_cast<uint8_t*>(std::calloc(arena.paragraphs, 16u));
    // Memory nobody owns is poisoned, so an overrun from one block into the next
    // free paragraphs is reported, as it would be between heap blocks.
    POISON(at(first_block_segment), (arena.paragraphs - first_block_segment) * 16u);
}

void release_all() {
    for (const auto& [seg, len] : arena.blocks) POISON(at(seg), len * 16u);
    arena.blocks.clear();
    arena.calls48 = 0;
    // Every paragraph is free again: first fit starts at the bottom.
    arena.low = first_block_segment;
    arena.largest_known = false;
}

uint8_t* linear(uint32_t address) {
    if (!arena.bytes || address >= arena.paragraphs * 16u) return nullptr;
    return arena.bytes + address;
}

uint32_t size() { return arena.paragraphs * 16u; }

uint32_t free_paragraphs() {
    uint32_t sum = 0;
    for_each_gap([&](uint32_t, uint32_t len) { sum += len; });
    return sum;
}

uint32_t largest_free() {
    if (arena.largest_known) return arena.largest;
    uint32_t best = 0;
    for_each_gap([&](uint32_t, uint32_t len) {
        if (len > best) best = len;
    });
    arena.largest = best;
    arena.largest_known = true;
    return best;
}

uint32_t used_blocks() { return static_cast<uint32_t>(arena.blocks.size()); }
uint32_t allocate_calls() { return arena.calls48; }

void install() { pc::hook_interrupt(0x21, int21); }
std::vector<Block> blocks() {
    std::vector<Block> out;
    for (const auto& [seg, len] : arena.blocks) out.push_back({seg, len});
    return out;
}
}  // namespace pc::mem
