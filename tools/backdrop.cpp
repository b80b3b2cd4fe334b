#include "tools/backdrop.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace voktools {
namespace {

struct Colour {
    double r, g, b;
};

Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Corners of the gradient: night blue at the top, a deep plum to teal band below.
constexpr Colour kTopLeft{8, 12, 38}, kTopRight{14, 34, 74};
constexpr Colour kBottomLeft{46, 20, 78}, kBottomRight{16, 92, 116};

// An 8x8 ordered-dither threshold in [0, 1).
double Bayer(int x, int y) {
    int v = 0;
    for (int bit = 0; bit < 3; ++bit) {
        int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
        v |= ((xb ^ yb) << (5 - 2 * bit)) | (yb << (4 - 2 * bit));
    }
    return (v + 0.5) / 64.0;
}

// One gradient coordinate in [0, 1] taken to a grid level 0..levels-1, dithered.
int Level(double t, int levels, double threshold) {
    double s = std::clamp(t, 0.0, 1.0) * (levels - 1);
    int base = int(s);
    if (base >= levels - 1) return levels - 1;
    return base + (s - base > threshold ? 1 : 0);
}

uint8_t Six(double v) { return uint8_t(std::clamp(int(std::lround(v)) >> 2, 0, 63)); }
uint8_t Eight(uint8_t six) { return uint8_t(six << 2 | six >> 4); }

}  // namespace

std::vector<Rgb> ReadIniColours(const std::string& text) {
    std::vector<Rgb> colours;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string rest = line.substr(eq + 1);
        std::replace(rest.begin(), rest.end(), ',', ' ');
        std::istringstream vs(rest);
        int v[4], n = 0;
        while (n < 4 && vs >> v[n]) ++n;
        std::string tail;
        if (n != 3 || (vs.clear(), vs >> tail)) continue;
        if (std::any_of(v, v + 3, [](int c) { return c < 0 || c > 255; })) continue;
        colours.push_back({uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2])});
    }
    return colours;
}

bool MakeBackdrop(int width, int height, const std::vector<Rgb>& reserved, Picture& out) {
    out = Picture{};
    out.width = width;
    out.height = height;

    // Reserved colours first, one entry per distinct 6-bit colour, stored as given.
    int used = 0;
    for (const Rgb& c : reserved) {
        bool seen = false;
        for (int i = 0; i < used && !seen; ++i)
            seen = out.palette[i * 3] >> 2 == c.r >> 2 && out.palette[i * 3 + 1] >> 2 == c.g >> 2 &&
                   out.palette[i * 3 + 2] >> 2 == c.b >> 2;
        if (seen) continue;
        if (used == 64) return false;
        out.palette[used * 3] = c.r;
        out.palette[used * 3 + 1] = c.g;
        out.palette[used * 3 + 2] = c.b;
        ++used;
    }

    // The gradient: a grid of columns (left to right colour) by rows (top to bottom).
    const int cols = 16, rows = (256 - used) / cols;
    const int first = 256 - cols * rows;
    for (int v = 0; v < rows; ++v)
        for (int u = 0; u < cols; ++u) {
            double tu = double(u) / (cols - 1), tv = double(v) / (rows - 1);
            Colour c = Mix(Mix(kTopLeft, kTopRight, tu), Mix(kBottomLeft, kBottomRight, tu), tv);
            int i = first + v * cols + u;
            out.palette[i * 3] = Eight(Six(c.r));
            out.palette[i * 3 + 1] = Eight(Six(c.g));
            out.palette[i * 3 + 2] = Eight(Six(c.b));
        }
    // Entries between the reserved ones and the grid (at most 15) repeat the darkest.
    for (int i = used; i < first; ++i)
        std::copy_n(&out.palette[first * 3], 3, &out.palette[i * 3]);

    out.pixels.resize(size_t(width) * height);
    const double pi = 3.14159265358979;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double fx = double(x) / std::max(1, width - 1), fy = double(y) / std::max(1, height - 1);
            // Soft ribbons running from the lower left to the upper right, a glow
            // rising from below the middle of the screen, and a faint diagonal lattice.
            double ribbon = std::sin(2 * pi * (1.3 * fx - 1.9 * fy) + 1.6 * std::sin(2 * pi * 0.55 * fx + 0.8));
            double band = std::exp(-std::pow((fy - 0.55 - 0.18 * std::sin(2 * pi * (0.9 * fx + 0.1))) / 0.09, 2));
            double dx = fx - 0.68, dy = fy - 1.1;
            double glow = std::exp(-(dx * dx * 2.0 + dy * dy * 2.6));
            int da = (x + y) % 48, db = (x - y + 4800) % 48;
            double lattice = (da == 0 || db == 0) ? 1.0 : 0.0;
            double tu = fx * 0.75 + 0.25 * glow + 0.06 * ribbon + 0.25 * band;
            double tv = fy * 0.7 + 0.22 * glow + 0.07 * ribbon + 0.22 * band + 0.035 * lattice;
            int u = Level(tu, cols, Bayer(x, y));
            int v = Level(tv, rows, Bayer(x + 3, y + 5));
            out.pixels[size_t(y) * width + x] = uint8_t(first + v * cols + u);
        }
    out.background = uint8_t(first);
    return true;
}

}  // namespace voktools
