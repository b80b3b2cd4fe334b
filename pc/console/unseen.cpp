/*
 * Reads a write byte by byte without running the terminal library, either cutting it into lines
 * with their cell counts or refusing it. Refusal is the answer to anything but plain text, line
 * ends and SGRs, and both scanners find the end of an SGR with the same helper. The pen is
 * followed separately: a caller passes in the parameters of one SGR at a time, along with the pen
 * a reset gives. No state is kept here between calls, so the caller carries the pen and whether
 * the last write ended in CR.
 */
#include "pc/console/unseen.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace pc::console::unseen {
namespace {
constexpr unsigned char ESC = 0x1B;

constexpr std::array<bool, 256> text_table = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x7F; ++c) t[size_t(c)] = true;
    return t;
}();

// Whether any of the 8 bytes in w is outside printable ASCII (below 0x20, or above
// 0x7E).
inline bool any_special(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    // A borrow or carry can spill into a neighbouring byte only from a byte that is itself
    // special, so the answer for the whole word stays right. For example, 0x1B - 0x20 gives 0xFB,
    // and 0x7F + 1 gives 0x80, both with the high bit set.
    uint64_t below = (w - ones * 0x20) & ~w;
    uint64_t above = (w + ones * (127 - 0x7E)) | w;
    return ((below | above) & highs) != 0;
}

// The end of an SGR that begins at s[i] (its ESC), or 0 when none begins there.
size_t sgr_end(const char* s, size_t n, size_t i) {
    // The shortest SGR is three bytes, ESC [ m, so a real end is at least 3 and 0 is free to mean
    // none.
    if (i + 2 >= n || s[i + 1] != '[') return 0;
    size_t j = i + 2;
    while (j < n && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) ++j;
    return j < n && s[j] == 'm' ? j + 1 : 0;
}
}  // namespace

bool lines_of(const char* s, size_t n, bool last_was_cr, std::vector<Line>& out) {
    out.clear();
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    size_t begin = 0, cells = 0, i = 0;
    while (i < n) {
        size_t run = i;
        // Eight bytes at a time while all are printable ASCII, as most of a line is.
        for (uint64_t w; i + 8 <= n; i += 8) {
            std::memcpy(&w, u + i, 8);
            // The byte loop below then finds exactly which byte stopped the run.
            if (any_special(w)) break;
        }
        while (i < n && text_table[u[i]]) ++i;
        cells += i - run;
        if (i == n) break;
        unsigned char c = u[i];
        if (c == '\r') {
            // i stays on the CR, so the line pushed last ends before it.
            if (i + 1 == n) break;  // its LF comes with the next write
            if (s[i + 1] != '\n') return false;
            out.push_back({begin, i, cells});
            i += 2;
        } else if (c == '\n') {
            if (i != 0 || !last_was_cr) return false;
            out.push_back({0, 0, 0});
            i += 1;
        } else if (c == ESC) {
            size_t end = sgr_end(s, n, i);
            if (end == 0) return false;
            i = end;
            // Skips the reset of begin and cells below: an SGR belongs to its line's bytes but
            // takes no cells.
            continue;
        } else {
            return false;
        }
        begin = i;
        cells = 0;
    }
    out.push_back({begin, i, cells});
    return true;
}

bool keeps_only_the_pen(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ESC) {
            size_t end = sgr_end(s, n, i);
            if (end == 0) return false;
            // One short of the end, as the loop's ++i adds the last step.
            i = end - 1;
            continue;
        }
        if (c < 0x20 && c != '\r' && c != '\n' && c != '\t' && c != '\b' && c != 7) return false;
        if (c == 0x7F) return false;
    }
    return true;
}

Pen reset_pen(const VTermColor& fg, const VTermColor& bg) {
    Pen p;
    p.fg = fg;
    p.bg = bg;
    return p;
}

bool apply_sgr(Pen& pen, const Pen& reset, const char* s, size_t n) {
    // The numbers as the library reads them: a missing one counts as 0.
    uint32_t v[64];
    int count = 0;
    uint32_t current = 0;
    // The pass at i == n stores the last number, so empty parameters still give one 0 and v[0] is
    // set. "1;;4" gives 1, 0, 4.
    for (size_t i = 0; i <= n && count < 64; ++i) {
        if (i == n || s[i] == ';') {
            v[count++] = current;
            current = 0;
        } else {
            current = current * 10 + uint32_t(s[i] - '0');
        }
    }
    bool begins_with_reset = v[0] == 0;
    auto at = [&](int k) { return k < count ? v[k] : 0u; };
    for (int i = 0; i < count; ++i) {
        uint32_t p = v[i];
        if (p == 0) {
            pen = reset;
            continue;
        }
        // Cleared even for numbers ignored below; only a later 0 restores it, by copying the reset
        // pen.
        pen.reset = false;
        if (p >= 30 && p <= 37) {
            vterm_color_indexed(&pen.fg, uint8_t(p - 30));
        } else if (p >= 40 && p <= 47) {
            vterm_color_indexed(&pen.bg, uint8_t(p - 40));
        } else if (p >= 90 && p <= 97) {
            // Bright colours are indexes 8 to 15: 94 gives 12.
            vterm_color_indexed(&pen.fg, uint8_t(p - 90 + 8));
        } else if (p >= 100 && p <= 107) {
            vterm_color_indexed(&pen.bg, uint8_t(p - 100 + 8));
        } else if (p == 38 || p == 48) {
            // The guard passes only whole colours: 5;index or 2;red;green;blue.
            VTermColor& c = p == 38 ? pen.fg : pen.bg;
            if (at(i + 1) == 5) {
                vterm_color_indexed(&c, uint8_t(at(i + 2)));
                // Steps over the colour's own numbers, so that in 38;5;1 the 1 is not also taken
                // as bold.
                i += 2;
            } else if (at(i + 1) == 2) {
                vterm_color_rgb(&c, uint8_t(at(i + 2)), uint8_t(at(i + 3)), uint8_t(at(i + 4)));
                i += 4;
            }
        } else {
            switch (p) {
            case 1: pen.bold = true; break;
            case 4: pen.underline = 1; break;
            case 21: pen.underline = 2; break;
            case 22: pen.bold = false; break;
            case 24: pen.underline = 0; break;
            case 7: pen.reverse = true; break;
            case 27: pen.reverse = false; break;
            case 39: pen.fg = reset.fg; break;
            case 49: pen.bg = reset.bg; break;
            default: break;  // italic, blink, strike, fonts: nothing a drawn cell shows
            }
        }
    }
    return begins_with_reset;
}
}  // namespace pc::console::unseen
