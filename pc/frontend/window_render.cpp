#include "pc/frontend/window_render.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <vector>

#include "pc/board/planes.h"
#include "pc/frontend/frame.h"

namespace pc::frontend::window {
namespace {
const Machine* m = nullptr;
SDL_Window* win = nullptr;

// The screen as the window shows it, to tell the rows that really changed.
struct Shown {
    bool valid = false;
    bool graphics = false;
    uint16_t width = 0, height = 0, mode = 0;
    uint32_t generation = 0;
    std::vector<uint8_t> pixels;
    std::array<uint8_t, 768> dac{};
    std::array<uint32_t, 256> rgb{};  // 0xRRGGBB of each index
};
Shown shown;

// The board rows drawn since the last present, or the whole window.
int dirty_lo = 0, dirty_hi = 0;
bool dirty_all = true;

// How the picture is laid on the window's pixels, for the surface it was made for.
struct Layout {
    int out_w = 0, out_h = 0;
    Uint32 format = 0;
    uint16_t width = 0, height = 0;  // the picture's
    Place place;
    Axis x, y;
};
Layout lay;
std::array<uint32_t, 256> colour{};  // each index in the window's pixels
// Each board row scaled across, place.w pixels a row; the window's rows are made of
// these, two mixed where they meet.
std::vector<uint32_t> across;
// The picture in 32-bit words of 8-bit lanes, when the window's own pixels are not:
// drawn here, then converted by SDL into the window.
SDL_Surface* shadow = nullptr;

int present_count = 0;
long long last_present_ns = 0;

bool lanes_of_8(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && !f->Rloss && !f->Gloss && !f->Bloss && f->Rshift % 8 == 0 && f->Gshift % 8 == 0 &&
           f->Bshift % 8 == 0;
}

// The surface the picture is drawn on: the window's, or the shadow of it.
SDL_Surface* target(SDL_Surface* window_surface) { return shadow ? shadow : window_surface; }

void map_colours(const SDL_PixelFormat* f) {
    for (int i = 0; i < 256; ++i) {
        uint32_t c = shown.rgb[size_t(i)];
        colour[size_t(i)] = SDL_MapRGB(f, Uint8(c >> 16), Uint8(c >> 8), Uint8(c));
    }
}

// Lays the picture out anew when the window's surface or the picture's shape is not
// the one it was laid out for; true when it did (all is then to be drawn).
bool lay_out(SDL_Surface* s) {
    uint16_t w = shown.width ? shown.width : 640, h = shown.height ? shown.height : 480;
    if (lay.out_w == s->w && lay.out_h == s->h && lay.format == s->format->format && lay.width == w &&
        lay.height == h)
        return false;
    if (lay.format != s->format->format || lay.out_w != s->w || lay.out_h != s->h) {
        if (shadow) SDL_FreeSurface(shadow);
        shadow = lanes_of_8(s->format) ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_XRGB8888);
    }
    lay.out_w = s->w;
    lay.out_h = s->h;
    lay.format = s->format->format;
    lay.width = w;
    lay.height = h;
    lay.place = place_picture(s->w, s->h, w, h, m->whole_scales);
    // Below scale 1 whole scales give no exact pixels: nearest neighbour then, as ever.
    bool smooth = !m->whole_scales;
    lay.x = sample_axis(w, lay.place.w, smooth);
    lay.y = sample_axis(h, lay.place.h, smooth);
    across.assign(size_t(lay.place.w) * h, 0);
    map_colours(target(s)->format);
    return true;
}

// Draws board rows [lo, hi) into the surface; the rectangle of the window they changed.
SDL_Rect draw_rows(SDL_Surface* s, int lo, int hi) {
    const Place& p = lay.place;
    SDL_Rect r{p.x, p.y, p.w, 0};
    if (lo >= hi || p.w <= 0 || p.h <= 0 || shown.pixels.size() < size_t(shown.width) * shown.height) return r;
    for (int y = lo; y < hi; ++y)
        scale_row(&shown.pixels[size_t(y) * shown.width], colour.data(), lay.x, &across[size_t(y) * p.w]);
    // The window rows made of them: each of a board row, or of two mixed.
    int first = 0, end = p.h;
    while (first < end && lay.y.from[size_t(first)] + (lay.y.mix[size_t(first)] ? 1 : 0) < lo) ++first;
    while (end > first && lay.y.from[size_t(end - 1)] >= hi) --end;
    SDL_Surface* t = target(s);
    for (int i = first; i < end; ++i) {
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(t->pixels) + size_t(p.y + i) * t->pitch) + p.x;
        const uint32_t* a = &across[size_t(lay.y.from[size_t(i)]) * p.w];
        if (unsigned share = lay.y.mix[size_t(i)]) mix_rows(a, a + p.w, p.w, share, out);
        else std::memcpy(out, a, size_t(p.w) * 4);
    }
    r.y = p.y + first;
    r.h = end - first;
    return r;
}

void presented() {
    ++present_count;
    last_present_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
}

// Draws what changed since the last present and hands it to the display.
void present() {
    SDL_Surface* s = SDL_GetWindowSurface(win);
    if (!s) return;
    if (lay_out(s)) dirty_all = true;
    SDL_Surface* t = target(s);
    if (SDL_MUSTLOCK(t) && SDL_LockSurface(t) != 0) return;
    if (dirty_all) {
        SDL_FillRect(t, nullptr, SDL_MapRGB(t->format, 0, 0, 0));
        draw_rows(s, 0, shown.height);
    }
    SDL_Rect r = dirty_all ? SDL_Rect{0, 0, s->w, s->h} : draw_rows(s, dirty_lo, dirty_hi);
    if (SDL_MUSTLOCK(t)) SDL_UnlockSurface(t);
    dirty_all = false;
    dirty_lo = dirty_hi = 0;
    if (r.w <= 0 || r.h <= 0) return;
    if (shadow) SDL_BlitSurface(shadow, &r, s, &r);
    SDL_UpdateWindowSurfaceRects(win, &r, 1);
    presented();
}

void mark_rows(int lo, int hi) {
    if (lo >= hi) return;
    if (dirty_lo >= dirty_hi) {
        dirty_lo = lo;
        dirty_hi = hi;
    } else {
        dirty_lo = std::min(dirty_lo, lo);
        dirty_hi = std::max(dirty_hi, hi);
    }
}

void set_colours(const std::array<uint32_t, 256>& rgb) {
    shown.rgb = rgb;
    if (SDL_Surface* s = SDL_GetWindowSurface(win); s && lay.format) map_colours(target(s)->format);
    dirty_all = true;
}

// Takes in what changed on the board since the last look; true when anything did. The
// board names the memory the program can have written, and only those rows are
// compared; a new generation (palette, mode, the PC's own drawing) means a full look.
bool take_changes() {
    board::Picture p = m->picture();
    uint32_t g = m->generation();
    board::Span written = m->take_written();
    bool same_shape = shown.valid && shown.graphics == p.graphics && shown.width == p.width &&
                      shown.height == p.height && shown.mode == p.mode;
    const uint8_t* mem = m->memory();
    int lo = p.height, hi = 0;
    auto look_at_rows = [&](uint32_t from_row, uint32_t to_row) {
        for (uint32_t y = from_row; y < to_row; ++y) {
            uint32_t at = y * p.pitch;
            uint8_t* row = &shown.pixels[size_t(y) * p.width];
            if (at + p.width > board::memory_size || std::memcmp(row, mem + at, p.width) == 0) continue;
            std::memcpy(row, mem + at, p.width);
            lo = std::min(lo, int(y));
            hi = std::max(hi, int(y) + 1);
        }
    };

    if (!same_shape) {
        shown.valid = true;
        shown.graphics = p.graphics;
        shown.width = p.width;
        shown.height = p.height;
        shown.mode = p.mode;
        shown.generation = g - 1;  // everything is looked at below
        shown.pixels.assign(size_t(p.width) * p.height, 0);
        shown.dac.fill(0xFF);
        dirty_all = true;
    }
    if (!p.graphics) {  // the console's screen: four planes of sixteen colours
        // Only the PC draws there, and it marks what it drew.
        if (same_shape && g == shown.generation) return false;
        shown.generation = g;
        if (!same_shape) {
            std::array<uint32_t, 256> rgb{};
            for (int i = 0; i < 256; ++i) {
                const uint8_t* c = board::planar_palette[i & 15];
                rgb[size_t(i)] = (uint32_t(widen(c[0])) << 16) | (uint32_t(widen(c[1])) << 8) | widen(c[2]);
            }
            set_colours(rgb);
        }
        uint8_t row[board::planar_width];
        for (uint16_t y = 0; y < p.height && p.width <= board::planar_width; ++y) {
            board::planar_row(mem, y, row);
            uint8_t* was = &shown.pixels[size_t(y) * p.width];
            if (std::memcmp(was, row, p.width) == 0) continue;
            std::memcpy(was, row, p.width);
            lo = std::min(lo, int(y));
            hi = std::max(hi, int(y) + 1);
        }
        mark_rows(lo, hi);
        return lo < hi || !same_shape;
    }
    bool full = !same_shape || g != shown.generation;
    shown.generation = g;
    bool colours = false;
    if (full) {
        const uint8_t* dac = m->dac();
        for (int i = 0; i < 768; ++i) {
            uint8_t v = dac[i] & 0x3F;
            if (shown.dac[size_t(i)] != v) colours = true;
            shown.dac[size_t(i)] = v;
        }
        if (colours) {
            std::array<uint32_t, 256> rgb{};
            for (size_t i = 0; i < 256; ++i)
                rgb[i] = (uint32_t(widen(shown.dac[i * 3])) << 16) | (uint32_t(widen(shown.dac[i * 3 + 1])) << 8) |
                         widen(shown.dac[i * 3 + 2]);
            set_colours(rgb);
        }
        look_at_rows(0, p.height);
    } else if (written.to > written.from && p.pitch) {
        look_at_rows(std::min<uint32_t>(written.from / p.pitch, p.height),
                     std::min<uint32_t>((written.to + p.pitch - 1) / p.pitch, p.height));
    }
    mark_rows(lo, hi);
    return colours || lo < hi || !same_shape;
}
}  // namespace

void render_start(SDL_Window* w, const Machine* machine) {
    win = w;
    m = machine;
    shown = Shown{};
    lay = Layout{};
    dirty_all = true;
    dirty_lo = dirty_hi = 0;
    present_count = 0;
}

void render_stop() {
    if (shadow) SDL_FreeSurface(shadow);
    shadow = nullptr;
    across = {};
    win = nullptr;
}

bool show_changes() {
    if (!take_changes()) return false;
    present();
    return true;
}

void show_all() {
    dirty_all = true;
    present();
}

void output_size(int& w, int& h) {
    if (SDL_Surface* s = SDL_GetWindowSurface(win)) {
        w = s->w;
        h = s->h;
    } else {
        SDL_GetWindowSizeInPixels(win, &w, &h);
    }
}

Place place_for(int w, int h) {
    int ow = 0, oh = 0;
    output_size(ow, oh);
    return place_picture(ow, oh, w, h, m->whole_scales);
}

int presents() { return present_count; }
long long presented_ns() { return last_present_ns; }
Place place() { return lay.place; }
}  // namespace pc::frontend::window
