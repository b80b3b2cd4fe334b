// A small GIF encoder for 8-bit indexed pictures.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace voktools {

// Encodes a picture of width x height palette indices (row after row) as a GIF87a
// file: the logical screen of the picture's size with a global 256-entry colour table
// (red, green, blue per entry), the image descriptor straight after the table with no
// extension blocks between, LZW raster data with code size 8 in sub-blocks of up to
// 255 bytes, and the trailer.
std::vector<uint8_t> EncodeGif(int width, int height, const std::array<uint8_t, 768>& palette,
                               const std::vector<uint8_t>& pixels, uint8_t background);

}  // namespace voktools
