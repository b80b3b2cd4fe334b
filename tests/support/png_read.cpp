/*
 * Reads PNG files back through libpng into plain structs. Decode fills the header fields and the
 * palette, and the pixels only for 8-bit palette images. ReadIndexedPng builds on it, takes
 * missing pixels as failure and flattens the palette to bytes.
 */
#include "support/png_read.h"

#include <cstdio>
#include <utility>

namespace vok_test {

bool Decode(const std::string& path, Decoded& d) {
    d = Decoded{};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so a damaged file leaves d empty, not half
    // filled.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        d = Decoded{};
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    d.width = png_get_image_width(png, info);
    d.height = png_get_image_height(png, info);
    d.bit_depth = png_get_bit_depth(png, info);
    d.colour_type = png_get_color_type(png, info);
    png_colorp pal = nullptr;
    int n = 0;
    // pal points into libpng's own memory, so the entries are copied before the destroy below.
    if (png_get_PLTE(png, info, &pal, &n)) d.palette.assign(pal, pal + n);
    if (d.bit_depth == 8 && d.colour_type == PNG_COLOR_TYPE_PALETTE) {
        d.pixels.resize(size_t(d.width) * d.height);
        for (uint32_t y = 0; y < d.height; ++y) png_read_row(png, &d.pixels[size_t(y) * d.width], nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

Image ReadIndexedPng(const std::string& path) {
    Image im;
    Decoded d;
    if (!Decode(path, d) || d.pixels.empty()) return im;
    im.width = static_cast<int>(d.width);
    im.height = static_cast<int>(d.height);
    im.pixels = std::move(d.pixels);
    // Entry 2 lands in bytes 6 to 8; entries the file lacks stay zero.
    for (size_t i = 0; i < d.palette.size() && i < 256; ++i) {
        im.palette[i * 3] = d.palette[i].red;
        im.palette[i * 3 + 1] = d.palette[i].green;
        im.palette[i * 3 + 2] = d.palette[i].blue;
    }
    return im;
}

}  // namespace vok_test
