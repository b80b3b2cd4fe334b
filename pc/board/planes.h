// The screen of the 16-colour modes (BIOS mode 0x10, and the text modes, which show
// the programs' console the same way): 640 x 350 pixels in four bit planes, as an EGA
// keeps them. Plane p lies at p * plane_size in display memory; each of its lines is
// 80 bytes, the most significant bit the leftmost pixel. A pixel's colour is the
// number its four plane bits make, plane 0 the lowest.
#pragma once
#include <cstdint>

namespace pc::board {
constexpr uint32_t plane_size = 0x10000;
constexpr uint16_t planar_width = 640, planar_height = 350, plane_pitch = 80;

// The sixteen colours of these modes: red, green, blue of 6 bits each. Black, blue,
// green, cyan, red, magenta, brown, light grey, then the bright eight.
constexpr uint8_t planar_palette[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// Row y of the screen as 640 colour numbers.
void planar_row(const uint8_t* memory, uint16_t y, uint8_t* out);
}  // namespace pc::board
