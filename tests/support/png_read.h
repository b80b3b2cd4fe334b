// Snapshots read back with libpng, as a test sees them: the header's form, the palette
// and, for 8-bit images, one byte per pixel.
#pragma once
#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vok_test {

struct Decoded {
    uint32_t width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;
    std::vector<png_color> palette;
    std::vector<uint8_t> pixels;  // rows of `width` bytes (8-bit images)
};

// False when the file cannot be read as a PNG.
bool Decode(const std::string& path, Decoded& d);

// A snapshot as the end-to-end tests look at it: palette indices and the palette,
// 8 bits a component.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::array<uint8_t, 768> palette{};
    uint8_t at(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
    bool ok() const { return width > 0; }
};
// An 8-bit indexed PNG; an empty image when the file is missing or of another kind.
Image ReadIndexedPng(const std::string& path);

}  // namespace vok_test
