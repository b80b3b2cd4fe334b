// Scaling the board's picture to the window: where the picture lies, which board
// pixels (and how much of each) make each window pixel, and the window's own size.
// Pixels are 32-bit words of four 8-bit lanes, in whatever order the window keeps
// them. No window library here.
#pragma once
#include <cstdint>
#include <vector>

namespace pc::frontend::window {
struct Place {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Place&) const = default;
};

// Where a picture of w x h lies in an output of out_w x out_h, centred with its
// aspect kept: filling the output along one side, or with whole_scales at the
// largest whole scale that fits (filling it only when not even scale 1 fits).
Place place_picture(int out_w, int out_h, int w, int h, bool whole_scales);

// For each output pixel along one axis: the source pixel it is made of, and the share
// (in 256ths) of the next source pixel mixed into it.
struct Axis {
    std::vector<uint16_t> from;
    std::vector<uint8_t> mix;
};
// Smooth: the source enlarged by nearest neighbour to the first whole scale at least
// as large as the output, then brought to the output's size by linear steps, in one
// pass; a source pixel's edge is then blurred over at most one output pixel, and a
// whole scale comes out exact. Else nearest neighbour.
Axis sample_axis(int source, int out, bool smooth);

// One row of palette indexes to `x.from.size()` pixels of `colour`.
void scale_row(const uint8_t* row, const uint32_t* colour, const Axis& x, uint32_t* out);
// Each lane of `a` with `share` 256ths of `b`'s mixed in; `out` may be `a`.
void mix_rows(const uint32_t* a, const uint32_t* b, int n, unsigned share, uint32_t* out);

struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};
// The window for a picture of 640 x 480 on a free area of free_w x free_h: at `scale`
// when that fits (0: the largest whole scale that fits, up to 16). A scale that does
// not fit gives the largest whole scale that does with whole_scales, else the largest
// window of the picture's aspect that does; never less than scale 1.
Size window_size(int scale, int free_w, int free_h, bool whole_scales);
}  // namespace pc::frontend::window
