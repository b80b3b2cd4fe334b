// Screenshots of X windows in the X Window Dump format that xwd writes: the window's
// pixels as 8-bit red, green and blue.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tour_test {
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
// Reads a dump of a true-colour window (24 or 32 bits a pixel). On a file it cannot
// read, returns false with the reason in `error`.
bool ReadXwd(const std::string& bytes, Shot& shot, std::string& error);
}  // namespace tour_test
