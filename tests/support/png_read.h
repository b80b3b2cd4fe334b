// Snapshots read back with libpng, as a test sees them: the header's form, the palette
// and, for 8-bit images, one byte per pixel.
#pragma once
#include <png.h>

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

}  // namespace vok_test
