/*
 * Copies the board's picture into a Frame and tells whether an earlier copy still matches the
 * board. Both functions branch on the same graphics flag and must read pixels and colours alike,
 * or an idle screen would compare as changed.
 */
#include "pc/frontend/frame.h"

#include <cstring>

#include "pc/board/board.h"
#include "pc/board/planes.h"

namespace pc::frontend {
void capture(Frame& f) {
    board::Picture p = board::picture();
    f.width = p.width;
    f.height = p.height;
    f.pixels.assign(size_t(p.width) * p.height, 0);
    f.palette.fill(0);
    if (!p.graphics) {  // the console's screen of sixteen colours
        f.colours = 16;
        for (uint16_t y = 0; y < p.height; ++y) board::planar_row(board::memory(), y, &f.pixels[size_t(y) * p.width]);
        // Three bytes per entry: i = 47 is entry 15, blue.
        for (int i = 0; i < 48; ++i) f.palette[i] = widen(board::planar_palette[i / 3][i % 3]);
        return;
    }
    f.colours = 256;
    const uint8_t* mem = board::memory();
    for (uint32_t y = 0; y < p.height; ++y) {
        uint32_t at = y * p.pitch;
        // A row that would run past board memory ends the copy; it and those below keep the zeros
        // from assign.
        if (at + p.width > board::memory_size) break;
        std::memcpy(&f.pixels[size_t(y) * p.width], mem + at, p.width);
    }
    const uint8_t* dac = board::dac();
    // The mask keeps stray high bits out of widen: 32 becomes 128 | 2 = 130.
    for (int i = 0; i < 768; ++i) f.palette[i] = widen(dac[i] & 0x3F);
}

bool unchanged(const Frame& f) {
    board::Picture p = board::picture();
    // Equal sizes also keep the row offsets below inside f.pixels.
    if (f.width != p.width || f.height != p.height || f.colours != (p.graphics ? 256 : 16)) return false;
    if (!p.graphics) {
        // Holds one decoded row, so p.width must not exceed planar_width here.
        uint8_t row[board::planar_width];
        for (uint16_t y = 0; y < p.height; ++y) {
            board::planar_row(board::memory(), y, row);
            if (std::memcmp(&f.pixels[size_t(y) * p.width], row, p.width) != 0) return false;
        }
        return true;
    }
    const uint8_t* dac = board::dac();
    for (int i = 0; i < 768; ++i)
        if (f.palette[i] != widen(dac[i] & 0x3F)) return false;
    const uint8_t* mem = board::memory();
    for (uint32_t y = 0; y < p.height; ++y) {
        uint32_t at = y * p.pitch;
        if (at + p.width > board::memory_size) break;  // capture leaves such rows zero
        if (std::memcmp(&f.pixels[size_t(y) * p.width], mem + at, p.width) != 0) return false;
    }
    return true;
}
}  // namespace pc::frontend
