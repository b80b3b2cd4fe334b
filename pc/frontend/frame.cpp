#include "pc/frontend/frame.h"

#include <png.h>

#include <cstdio>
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
        for (int i = 0; i < 48; ++i) f.palette[i] = widen(board::planar_palette[i / 3][i % 3]);
        return;
    }
    f.colours = 256;
    const uint8_t* mem = board::memory();
    for (uint32_t y = 0; y < p.height; ++y) {
        uint32_t at = y * p.pitch;
        if (at + p.width > board::memory_size) break;
        std::memcpy(&f.pixels[size_t(y) * p.width], mem + at, p.width);
    }
    const uint8_t* dac = board::dac();
    for (int i = 0; i < 768; ++i) f.palette[i] = widen(dac[i] & 0x3F);
}

bool unchanged(const Frame& f) {
    board::Picture p = board::picture();
    if (f.width != p.width || f.height != p.height || f.colours != (p.graphics ? 256 : 16)) return false;
    if (!p.graphics) {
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

bool write_png(const Frame& f, const char* path) {
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(out);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        std::remove(path);
        return false;
    }
    png_init_io(png, out);
    // Snapshots are taken while a script runs, where time counts and size hardly does:
    // the fastest level takes about a third of the default's time.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, f.width, f.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < f.colours; ++i) colours[i] = png_color{f.palette[i * 3], f.palette[i * 3 + 1], f.palette[i * 3 + 2]};
    png_set_PLTE(png, info, colours, f.colours);
    png_write_info(png, info);
    for (uint16_t y = 0; y < f.height; ++y) png_write_row(png, &f.pixels[size_t(y) * f.width]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0;
}
}  // namespace pc::frontend
