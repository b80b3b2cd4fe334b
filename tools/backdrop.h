// The demo's background picture: a smooth two-way gradient with a faint wave pattern,
// in a 256-colour palette whose first entries hold the configured colours exactly, so
// that the shell's nearest-colour match finds each of them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace voktools {

struct Rgb {
    uint8_t r, g, b;
};

struct Picture {
    int width = 0, height = 0;
    std::array<uint8_t, 768> palette{};
    std::vector<uint8_t> pixels;
    uint8_t background = 0;
};

// The colours of a VOK.INI text: every line of the form `key = R, G, B` (three whole
// numbers 0 to 255 after the equals sign).
std::vector<Rgb> ReadIniColours(const std::string& text);

// Palette entries compare as the display's 6-bit components (each 8-bit value shifted
// right by 2); reserved colours that are equal there share one entry. False when more
// than 64 distinct colours are to be reserved.
bool MakeBackdrop(int width, int height, const std::vector<Rgb>& reserved, Picture& out);

}  // namespace voktools
