/*
 * Works out picture placement and blends pixels in integer arithmetic. sample_axis prepares, once
 * per axis, the source index and blend share of every output pixel; scale_row applies such a table
 * across a row, and mix_rows blends two finished rows with the same lane arithmetic.
 */
#include "pc/frontend/window_scale.h"

#include <algorithm>

namespace pc::frontend::window {
namespace {
constexpr int base_width = 640, base_height = 480;

// Two lanes are blended per multiplication, each with 16 bits of room: 255 * 256 still fits, so
// nothing carries into a neighbour. With share 64, lanes of 200 and 100 give (200 * 192 + 100 *
// 64) >> 8 = 175.
inline uint32_t mix(uint32_t a, uint32_t b, unsigned share) {
    unsigned keep = 256 - share;
    uint32_t even = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * share) >> 8) & 0x00FF00FFu;
    uint32_t odd = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * share) & 0xFF00FF00u;
    return even | odd;
}
}  // namespace

Place place_picture(int out_w, int out_h, int w, int h, bool whole_scales) {
    Place r;
    if (w <= 0 || h <= 0 || out_w <= 0 || out_h <= 0) return r;
    int s = std::min(out_w / w, out_h / h);
    if (whole_scales && s >= 1) {
        r.w = w * s;
        r.h = h * s;
    } else if (int64_t(out_w) * h <= int64_t(out_h) * w) {
        r.w = out_w;
        // Rounded to the nearest pixel: 640 x 480 in 1000 x 1000 becomes 1000 x 750.
        r.h = static_cast<int>((2 * int64_t(out_w) * h + w) / (2 * int64_t(w)));
    } else {
        r.h = out_h;
        r.w = static_cast<int>((2 * int64_t(out_h) * w + h) / (2 * int64_t(h)));
    }
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

Axis sample_axis(int source, int out, bool smooth) {
    Axis a;
    if (source <= 0 || out <= 0) return a;
    a.from.resize(size_t(out));
    a.mix.assign(size_t(out), 0);
    const int64_t n = source, big = 2 * int64_t(out);
    const int64_t k = std::max<int64_t>(1, (out + n - 1) / n);  // the whole scale enlarged to
    for (int64_t i = 0; i < out; ++i) {
        if (!smooth) {
            a.from[size_t(i)] = static_cast<uint16_t>(std::min(n - 1, (2 * i + 1) * n / big));
            continue;
        }
        // The output pixel's centre on the enlarged picture, in its pixels, less half
        // a pixel: the two pixels of that picture it lies between, and how far.
        int64_t at = (2 * i + 1) * k * n - out;
        int64_t first = at <= 0 ? 0 : at / big;
        int64_t part = at <= 0 ? 0 : (at % big) * 256 / big;
        // The last enlarged pixel has no neighbour, so its share must be 0; scale_row relies on
        // this when it reads from + 1.
        if (first >= k * n - 1) {
            first = k * n - 1;
            part = 0;
        }
        int64_t from = first / k;
        a.from[size_t(i)] = static_cast<uint16_t>(from);
        // Neighbours enlarged from the same source pixel need no mixing. For source 2 and output
        // 3, k is 2 and only the middle pixel mixes, with share 128.
        if ((first + 1) / k != from) a.mix[size_t(i)] = static_cast<uint8_t>(part);
    }
    return a;
}

void scale_row(const uint8_t* row, const uint32_t* colour, const Axis& x, uint32_t* out) {
    const size_t n = x.from.size();
    const uint16_t* from = x.from.data();
    const uint8_t* share = x.mix.data();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = colour[row[from[i]]];
        out[i] = share[i] ? mix(c, colour[row[from[i] + 1]], share[i]) : c;
    }
}

void mix_rows(const uint32_t* a, const uint32_t* b, int n, unsigned share, uint32_t* out) {
    for (int i = 0; i < n; ++i) out[i] = mix(a[i], b[i], share);
}

Size window_size(int scale, int free_w, int free_h, bool whole_scales) {
    auto fits = [&](int s) { return base_width * s <= free_w && base_height * s <= free_h; };
    if (scale > 0 && fits(scale)) return {base_width * scale, base_height * scale};
    int s = scale > 0 ? scale : 16;
    while (s > 1 && !fits(s)) --s;
    Size whole{base_width * s, base_height * s};
    if (whole_scales || scale <= 0) return whole;
    // Asked for scale 3 in 1500 x 1000, the whole scale is 1280 x 960, but this gives 1333 x 1000.
    Place p = place_picture(free_w, free_h, base_width, base_height, false);
    return p.w > whole.w ? Size{p.w, p.h} : whole;
}
}  // namespace pc::frontend::window
