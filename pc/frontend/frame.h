// The board's picture as the front ends show it: palette indices and 8-bit colours.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace pc::frontend {
struct Frame {
    uint16_t width = 0, height = 0;
    std::vector<uint8_t> pixels;        // width * height palette indices
    std::array<uint8_t, 768> palette{}; // red, green, blue per index, 8 bits each
    uint16_t colours = 0;               // palette entries in use: 256, or 16 for the console's screen
};

// A 6-bit DAC value widened to 8 bits, so that 63 becomes 255.
constexpr uint8_t widen(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// The screen as it is now.
void capture(Frame& f);
// True when the screen now is exactly `f`: compared in place, without a copy, since an
// idle window asks this at every wait of the program.
bool unchanged(const Frame& f);
// Writes the frame as an 8-bit indexed PNG; false when the file could not be written.
bool write_png(const Frame& f, const char* path);
}  // namespace pc::frontend
