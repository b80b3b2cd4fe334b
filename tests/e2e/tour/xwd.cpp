/*
 * Turns the bytes of a window dump into packed 8-bit red, green and blue. ReadXwd decodes the
 * header words with Big32 and checks them before it touches the Shot, so a refused dump leaves the
 * caller's Shot as it was. It then walks the rows, puts each pixel together in the byte order the
 * header names, and has Component cut the three colours out by the header's masks.
 */
#include "xwd.h"

#include <bit>

namespace tour_test {
namespace {
// Header fields, each a 32-bit number, most significant byte first.
enum Field {
    header_size, file_version, pixmap_format, pixmap_depth, pixmap_width, pixmap_height, xoffset, byte_order,
    bitmap_unit, bitmap_bit_order, bitmap_pad, bits_per_pixel, bytes_per_line, visual_class, red_mask,
    green_mask, blue_mask, bits_per_rgb, colormap_entries, ncolors, field_count = 25
};
constexpr uint32_t kZPixmap = 2, kTrueColor = 4, kDirectColor = 5;
constexpr size_t kColourEntry = 12;  // pixel, red, green, blue, flags, pad

// Each byte goes through uint8_t first: a plain char may be signed, and 0x80 or more would then
// spread ones over the higher bits. The caller makes sure that at + 3 lies inside b.
uint32_t Big32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}

// One component of a pixel under its mask, widened or narrowed to 8 bits.
uint8_t Component(uint32_t pixel, uint32_t mask) {
    // Without this an empty mask would shift by 32, which is undefined, and divide by zero below.
    if (!mask) return 0;
    uint32_t v = (pixel & mask) >> std::countr_zero(mask);
    int bits = std::popcount(mask);
    if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
    // Scales so that the largest value becomes 255: under a 5-bit mask 31 gives 255 and 16 gives
    // 4080 / 31 = 131.
    return static_cast<uint8_t>(v * 255 / ((1u << bits) - 1));
}
}  // namespace

bool ReadXwd(const std::string& b, Shot& shot, std::string& error) {
    if (b.size() < field_count * 4) {
        error = "shorter than the header";
        return false;
    }
    uint32_t h[field_count];
    for (int i = 0; i < field_count; ++i) h[i] = Big32(b, static_cast<size_t>(i) * 4);
    if (h[file_version] != 7 || h[pixmap_format] != kZPixmap) {
        error = "not a version 7 ZPixmap dump";
        return false;
    }
    if (h[visual_class] != kTrueColor && h[visual_class] != kDirectColor) {
        error = "not a true-colour window";
        return false;
    }
    const uint32_t bpp = h[bits_per_pixel];
    if (bpp != 24 && bpp != 32) {
        error = "pixels of " + std::to_string(bpp) + " bits";
        return false;
    }
    // The sums are made in 64 bits, since the 32-bit numbers of a damaged header could wrap and
    // pass the size check.
    const uint64_t start = uint64_t(h[header_size]) + uint64_t(h[ncolors]) * kColourEntry;
    const uint64_t w = h[pixmap_width], ht = h[pixmap_height], line = h[bytes_per_line];
    // A row may be longer than its pixels need, never shorter. The last row must be there with its
    // padding too.
    if (w == 0 || ht == 0 || w > 16384 || ht > 16384 || line < w * bpp / 8 || start + line * ht > b.size()) {
        error = "pixel data missing or cut short";
        return false;
    }
    shot.width = static_cast<int>(w);
    shot.height = static_cast<int>(ht);
    shot.rgb.assign(w * ht * 3, 0);
    const size_t bytes = bpp / 8;
    const bool lsb_first = h[byte_order] == 0;
    for (uint64_t y = 0; y < ht; ++y)
        for (uint64_t x = 0; x < w; ++x) {
            size_t at = static_cast<size_t>(start + y * line + x * bytes);
            uint32_t p = 0;
            for (size_t k = 0; k < bytes; ++k) {
                uint32_t byte = uint8_t(b[at + k]);
                // Bytes 11 22 33 (hex) make 0x332211 with the least significant byte first,
                // otherwise 0x112233.
                p |= lsb_first ? byte << (8 * k) : byte << (8 * (bytes - 1 - k));
            }
            uint8_t* out = &shot.rgb[(y * w + x) * 3];
            out[0] = Component(p, h[red_mask]);
            out[1] = Component(p, h[green_mask]);
            out[2] = Component(p, h[blue_mask]);
        }
    return true;
}
}  // namespace tour_test
