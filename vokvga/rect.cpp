// Rectangles: transfers to and from buffers, fills and outlines.
#include "vokvga/asm.h"

void RdRect(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint16_t delta_y, uint8_t* buffer) {
    AsmRect(x_pos, y_pos, delta_x, delta_y, [&](uint8_t* screen, uint32_t n) {
        std::memcpy(buffer, screen, n);
        buffer += n;
    });
}

void WrRect(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint16_t delta_y, const uint8_t* buffer) {
    AsmRect(x_pos, y_pos, delta_x, delta_y, [&](uint8_t* screen, uint32_t n) {
        std::memcpy(screen, buffer, n);
        buffer += n;
    });
}

void SwRect(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint16_t delta_y, uint8_t* buffer) {
    AsmRect(x_pos, y_pos, delta_x, delta_y, [&](uint8_t* screen, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t t = screen[i];
            screen[i] = buffer[i];
            buffer[i] = t;
        }
        buffer += n;
    });
}

void RepFRect(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint16_t delta_y, uint8_t value) {
    AsmRect(x_pos, y_pos, delta_x, delta_y, [&](uint8_t* screen, uint32_t n) { std::memset(screen, value, n); });
}

void XorFRect(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint16_t delta_y, uint8_t value) {
    AsmRect(x_pos, y_pos, delta_x, delta_y, [&](uint8_t* screen, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) screen[i] ^= value;
    });
}

void RepURect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t value) {
    int16_t dx = static_cast<int16_t>(x1 - x0 + 1);
    int16_t dy = static_cast<int16_t>(y1 - y0 + 1);
    // Corners given the wrong way round draw nothing; a rectangle one or two pixels
    // high is just its top and bottom edges (no sides, which would run on downwards).
    if (dx < 1 || dy < 1) return;
    RepHLine(x0, y0, dx, value);
    if (dy >= 2) RepHLine(x0, static_cast<uint16_t>(y0 + dy - 1), dx, value);
    if (dy >= 3) {
        RepVLine(x0, static_cast<uint16_t>(y0 + 1), static_cast<uint16_t>(dy - 2), value);
        RepVLine(static_cast<uint16_t>(x0 + dx - 1), static_cast<uint16_t>(y0 + 1), static_cast<uint16_t>(dy - 2), value);
    }
}
