/*
 * Translates between 16-bit segment:offset pairs and host pointers. Segment A000 leads to the
 * display window, F000 and up to registered host buffers, and the rest to the arena. The way back
 * searches the arena, then the buffers, so a buffer has to be mapped before either direction can
 * name it.
 */
#include "pc/rt/farmem.h"

#include <vector>

#include "pc/memory/memory.h"

namespace pc {
namespace {
uint8_t* window_base = nullptr;
// Mapped host buffers: segment F000 + i names entry i.
struct Mapped {
    uint8_t* base;
    uint32_t size;
};
std::vector<Mapped>& mapped() {
    static std::vector<Mapped> m;
    return m;
}
constexpr uint16_t mapped_base = 0xF000;
}  // namespace

uint16_t far_map(void* buffer, uint32_t size) {
    auto& m = mapped();
    auto* p = static_cast<uint8_t*>(buffer);
    if (size > 65536) size = 65536;
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i].base == p) {
            // A base mapped again keeps its segment; only the size is replaced.
            m[i].size = size;
            return static_cast<uint16_t>(mapped_base + i);
        }
    if (m.size() >= 0x1000) return 0;  // no more segments to name host buffers
    m.push_back(Mapped{p, size});
    return static_cast<uint16_t>(mapped_base + m.size() - 1);
}

void set_display_window(uint8_t* base) { window_base = base; }
}  // namespace pc

void* MK_FP(uint16_t seg, uint16_t off) {
    if (seg == 0xA000) return pc::window_base ? pc::window_base + off : nullptr;
    if (seg >= pc::mapped_base) {
        size_t i = seg - pc::mapped_base;
        auto& m = pc::mapped();
        return i < m.size() && off < m[i].size ? m[i].base + off : nullptr;
    }
    return pc::mem::linear(static_cast<uint32_t>(seg) * 16u + off);
}

namespace pc {
void* far_span(uint16_t seg, uint16_t off, uint32_t length) {
    if (length == 0) return MK_FP(seg, off);
    // Held in 32 bits so that a carry shows: offset FFFF with length 2 ends at 10000 hex, which a
    // mapped segment refuses.
    uint32_t last = static_cast<uint32_t>(off) + length - 1;
    if (seg == 0xA000 || seg >= mapped_base) {
        // The window and a mapped buffer are each one segment: the span may not wrap.
        if (last > 0xFFFF || !MK_FP(seg, static_cast<uint16_t>(last))) return nullptr;
        return MK_FP(seg, off);
    }
    // The arena is one run of bytes from address 0, so its last byte being inside vouches for the
    // whole span.
    if (!mem::linear(static_cast<uint32_t>(seg) * 16u + last)) return nullptr;
    return MK_FP(seg, off);
}
}  // namespace pc

namespace {
bool split(const void* p, uint16_t& seg, uint16_t& off) {
    auto* b = static_cast<const uint8_t*>(p);
    uint8_t* base = pc::mem::linear(0);
    if (base && b >= base && b < base + pc::mem::size()) {
        uint32_t a = static_cast<uint32_t>(b - base);
        // The pair comes back normalised, with an offset of 0 to 15: 1000:0020 reads back as
        // 1002:0000, the same byte.
        seg = static_cast<uint16_t>(a >> 4);
        off = static_cast<uint16_t>(a & 15);
        return true;
    }
    auto& m = pc::mapped();
    for (size_t i = 0; i < m.size(); ++i) {
        if (b >= m[i].base && b < m[i].base + m[i].size) {
            seg = static_cast<uint16_t>(pc::mapped_base + i);
            off = static_cast<uint16_t>(b - m[i].base);
            return true;
        }
    }
    seg = off = 0;
    return false;
}
}  // namespace

// A pointer found in neither place gives 0 here and in FP_OFF.
uint16_t FP_SEG(const void* p) {
    uint16_t s, o;
    split(p, s, o);
    return s;
}

uint16_t FP_OFF(const void* p) {
    uint16_t s, o;
    split(p, s, o);
    return o;
}
