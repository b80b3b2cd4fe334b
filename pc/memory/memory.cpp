#include "pc/memory/memory.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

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
// Which paragraphs are taken, one bit each, with a tree over the bitmap's words: each
// node knows the longest free run below it and the free runs at its two ends. First fit
// and the largest gap are one walk down from the root however many blocks there are: a
// large menu tree makes tens of thousands, and the shell keeps asking for more once
// memory has run out. Most requests fit at the lowest free paragraph, and first fit
// takes that without the tree; the tree takes in the words that changed only when it
// is asked. The whole of it stays in the processor's cache (5 KiB of bits for 640 KiB).
class Paragraphs {
public:
    // Paragraphs [begin, end) free, every other taken.
    void reset(uint32_t begin, uint32_t end) {
        first = low = begin;
        last = end;
        words.assign((end + 63) / 64, ~uint64_t{0});
        leaves = 1;
        while (leaves < words.size()) leaves *= 2;
        tree.assign(2 * size_t(leaves), Runs{});
        stale.assign((leaves + 63) / 64, 0);
        stale_leaves.clear();
        change(begin, end, false);
    }
    void take(uint32_t from, uint32_t to) {
        change(from, to, true);
        if (from <= low && low < to) low = next_free(to);
    }
    void give(uint32_t from, uint32_t to) {
        change(from, to, false);
        low = std::min(low, std::max(from, first));
    }
    uint32_t largest() {
        refresh();
        return tree.empty() ? 0 : tree[1].best;
    }

    // The lowest paragraph at which `want` free paragraphs follow each other: the start
    // of the first gap large enough, as DOS's first fit finds it. False when none is.
    bool first_fit(uint32_t want, uint32_t& at) {
        if (want == 0) return false;
        // No paragraph below `low` is free: the first gap starts there.
        if (low < last && free_from(low, want) >= want) {
            at = low;
            return true;
        }
        if (largest() < want) return false;
        size_t n = 1;
        uint32_t len = 64 * leaves, pos = 0;
        while (n < leaves) {
            len /= 2;
            const Runs& left = tree[2 * n];
            if (left.best >= want) {
                n = 2 * n;
            } else if (left.tail + tree[2 * n + 1].head >= want) {
                at = pos + len - left.tail;
                return true;
            } else {
                n = 2 * n + 1;
                pos += len;
            }
        }
        // Within one word: bit i of `fits` stays set while the `have` paragraphs from i on
        // are free, `have` growing to `want`.
        uint64_t fits = ~words[n - leaves];
        for (uint32_t have = 1; have < want;) {
            uint32_t step = std::min(have, want - have);
            fits &= fits >> step;
            have += step;
        }
        at = pos + static_cast<uint32_t>(std::countr_zero(fits));
        return true;
    }

    // The free paragraphs from `seg` up to the next taken one, counted up to `enough`.
    uint32_t free_from(uint32_t seg, uint32_t enough = UINT32_MAX) const {
        uint32_t n = 0;
        while (seg < last && n < enough) {
            uint64_t w = words[seg / 64] >> (seg % 64);
            uint32_t room = 64 - seg % 64;
            uint32_t run = w ? static_cast<uint32_t>(std::countr_zero(w)) : room;
            if (run > room) run = room;
            n += run;
            if (run < room) break;
            seg += room;
        }
        return n;
    }

    uint32_t free_count() const {
        uint32_t taken = 0;
        for (uint64_t w : words) taken += static_cast<uint32_t>(std::popcount(w));
        return static_cast<uint32_t>(words.size()) * 64 - taken;
    }

private:
    struct Runs {
        uint32_t best = 0, head = 0, tail = 0;  // longest free run; free runs at the low and high end
    };
    std::vector<uint64_t> words;  // bit i of word k: paragraph 64 k + i is taken
    std::vector<Runs> tree;       // node 1 the root, node n's children 2n and 2n+1, leaf k at leaves + k
    std::vector<uint64_t> stale;  // bit k: word k changed since leaf k was last made
    std::vector<uint32_t> stale_leaves;
    uint32_t leaves = 0, first = 0, last = 0;
    uint32_t low = 0;  // no free paragraph lies below it

    // The first free paragraph from `seg` on, or `last`.
    uint32_t next_free(uint32_t seg) const {
        while (seg < last) {
            uint64_t free = ~words[seg / 64] >> (seg % 64);
            if (free) return std::min(last, seg + static_cast<uint32_t>(std::countr_zero(free)));
            seg += 64 - seg % 64;
        }
        return last;
    }

    static Runs of_word(uint64_t w) {
        if (w == 0) return {64, 64, 64};
        Runs r;
        r.head = static_cast<uint32_t>(std::countr_zero(w));
        r.tail = static_cast<uint32_t>(std::countl_zero(w));
        r.best = std::max(r.head, r.tail);
        uint64_t free = ~w;
        while (free) {
            uint32_t start = static_cast<uint32_t>(std::countr_zero(free));
            uint64_t rest = free >> start;
            uint32_t len = ~rest ? static_cast<uint32_t>(std::countr_zero(~rest)) : 64 - start;
            r.best = std::max(r.best, len);
            if (start + len >= 64) break;
            free &= ~uint64_t{0} << (start + len);
        }
        return r;
    }

    void change(uint32_t from, uint32_t to, bool taken) {
        from = std::max(from, first);
        to = std::min(to, last);
        if (from >= to) return;
        const uint32_t k0 = from / 64, k1 = (to - 1) / 64;
        uint64_t* w = words.data();
        for (uint32_t k = k0; k <= k1; ++k) {
            uint32_t lo = k == k0 ? from % 64 : 0, hi = k == k1 ? (to - 1) % 64 + 1 : 64;
            uint64_t mask = (hi == 64 ? ~uint64_t{0} : (uint64_t{1} << hi) - 1) & (~uint64_t{0} << lo);
            w[k] = taken ? w[k] | mask : w[k] & ~mask;
            if (!(stale[k / 64] >> (k % 64) & 1)) {
                stale[k / 64] |= uint64_t{1} << (k % 64);
                stale_leaves.push_back(k);
            }
        }
    }

    // Brings the tree up to date with the words that changed: from each changed leaf up
    // to the first node that stays as it was (nothing above it can change then), or the
    // whole tree anew when many did.
    void refresh() {
        if (stale_leaves.empty()) return;
        Runs* t = tree.data();
        for (uint32_t k : stale_leaves) {
            t[leaves + k] = of_word(words[k]);
            stale[k / 64] = 0;
        }
        if (stale_leaves.size() > leaves / 8) {
            uint32_t len = 64;
            for (size_t level = leaves / 2; level >= 1; level /= 2, len *= 2)
                for (size_t n = level; n < 2 * level; ++n) t[n] = joined(t[2 * n], t[2 * n + 1], len);
        } else {
            for (uint32_t k : stale_leaves) {
                uint32_t len = 64;
                for (size_t n = (leaves + k) / 2; n >= 1; n /= 2, len *= 2) {
                    Runs now = joined(t[2 * n], t[2 * n + 1], len);
                    if (now.best == t[n].best && now.head == t[n].head && now.tail == t[n].tail) break;
                    t[n] = now;
                }
            }
        }
        stale_leaves.clear();
    }

    // A node from its two children, each `len` paragraphs long.
    static Runs joined(const Runs& l, const Runs& r, uint32_t len) {
        Runs me;
        me.head = l.head == len ? len + r.head : l.head;
        me.tail = r.tail == len ? len + l.tail : r.tail;
        me.best = std::max(std::max(l.best, r.best), l.tail + r.head);
        return me;
    }
};

struct Arena {
    uint8_t* bytes = nullptr;
    uint32_t paragraphs = 0;
    // The blocks handed out: the size in paragraphs at each block's first paragraph, 0
    // elsewhere. Free memory is every gap between them.
    uint16_t* size_at = nullptr;
    uint32_t count = 0;  // blocks handed out
    uint32_t high = 0;   // no block reaches past this paragraph since the arena was emptied
    uint32_t calls48 = 0;
    Paragraphs map;
};
Arena arena;

uint8_t* at(uint32_t seg) { return arena.bytes + seg * 16u; }

// The free gap that starts at seg: up to the next block or the arena's end.
uint32_t gap_after(uint32_t seg) { return seg < arena.paragraphs ? arena.map.free_from(seg) : 0; }

// Every block in address order, gaps passed over a word of the map at a time.
template <typename F>
void for_each_block(F f) {
    for (uint32_t seg = first_block_segment; seg < arena.high;) {
        if (uint16_t len = arena.size_at[seg]) {
            f(seg, len);
            seg += len;
        } else {
            seg += std::max(1u, arena.map.free_from(seg));
        }
    }
}

void fail(REGS& r, uint16_t error, uint32_t largest) {
    r.x.cflag = 1;
    r.x.ax = error;
    r.x.bx = static_cast<uint16_t>(largest > 0xFFFF ? 0xFFFF : largest);
}

// 48h: BX paragraphs wanted; AX the segment of the block. First fit, like DOS.
void allocate(REGS& r) {
    ++arena.calls48;
    uint32_t want = r.x.bx;
    uint32_t found = 0;
    if (!arena.map.first_fit(want, found)) return fail(r, 8, largest_free());
    arena.map.take(found, found + want);
    arena.size_at[found] = static_cast<uint16_t>(want);
    ++arena.count;
    arena.high = std::max(arena.high, found + want);
    UNPOISON(at(found), want * 16u);
    r.x.cflag = 0;
    r.x.ax = static_cast<uint16_t>(found);
}

// The size of the block that starts at `seg`, 0 when none does.
uint32_t block_at(uint32_t seg) {
    return seg >= first_block_segment && seg < arena.paragraphs ? arena.size_at[seg] : 0;
}

// 49h: ES the block's segment.
void release(REGS& r, SREGS& s) {
    uint32_t seg = s.es, len = block_at(seg);
    if (!len) return fail(r, 9, 0);
    POISON(at(seg), len * 16u);
    arena.map.give(seg, seg + len);
    arena.size_at[seg] = 0;
    --arena.count;
    r.x.cflag = 0;
}

// 4Ah: ES the block, BX its new size. The block never moves: it may shrink, or grow
// into free paragraphs right after it; a used neighbour stops it.
void resize(REGS& r, SREGS& s) {
    uint32_t seg = s.es, have = block_at(seg);
    if (!have) return fail(r, 9, 0);
    uint32_t want = r.x.bx;
    uint32_t room = have + gap_after(seg + have);
    if (want > room) return fail(r, 8, room);
    if (want < have) {
        // Resized to nothing, the block is freed, as DOS does.
        POISON(at(seg + want), (have - want) * 16u);
        arena.map.give(seg + want, seg + have);
        if (want == 0) --arena.count;
    } else {
        UNPOISON(at(seg + have), (want - have) * 16u);
        arena.map.take(seg + have, seg + want);
        arena.high = std::max(arena.high, seg + want);
    }
    arena.size_at[seg] = static_cast<uint16_t>(want);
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
    std::free(arena.size_at);
    arena = Arena{};
    arena.paragraphs = bytes / 16u;
    if (arena.paragraphs < first_block_segment) arena.paragraphs = first_block_segment;
    arena.map.reset(first_block_segment, arena.paragraphs);
    arena.high = first_block_segment;
    // Zeroed by the host as its pages are first touched, so that memory no program
    // uses costs nothing. (The host's allocations are paragraph aligned.)
    arena.bytes = static_cast<uint8_t*>(std::calloc(arena.paragraphs, 16u));
    arena.size_at = static_cast<uint16_t*>(std::calloc(arena.paragraphs, sizeof(uint16_t)));
    // Memory nobody owns is poisoned, so an overrun from one block into the next
    // free paragraphs is reported, as it would be between heap blocks.
    POISON(at(first_block_segment), (arena.paragraphs - first_block_segment) * 16u);
}

void release_all() {
    for_each_block([](uint32_t seg, uint32_t len) {
        POISON(at(seg), len * 16u);
        arena.size_at[seg] = 0;
    });
    arena.map.give(first_block_segment, arena.high);
    arena.count = 0;
    arena.high = first_block_segment;
    arena.calls48 = 0;
}

uint8_t* linear(uint32_t address) {
    if (!arena.bytes || address >= arena.paragraphs * 16u) return nullptr;
    return arena.bytes + address;
}

uint32_t size() { return arena.paragraphs * 16u; }

uint32_t free_paragraphs() { return arena.map.free_count(); }
uint32_t largest_free() { return arena.map.largest(); }
uint32_t used_blocks() { return arena.count; }
uint32_t allocate_calls() { return arena.calls48; }

void install() { pc::hook_interrupt(0x21, int21); }
std::vector<Block> blocks() {
    std::vector<Block> out;
    for_each_block([&](uint32_t seg, uint32_t len) { out.push_back({seg, len}); });
    return out;
}
}  // namespace pc::mem
