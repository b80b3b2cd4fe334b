// GIF files decoded by giflib, the reference the encoder is checked against.
#pragma once
#include <gif_lib.h>

#include <cstring>
#include <vector>

namespace tools_test {

// Decodes a GIF held in memory by giving giflib a read callback, then copies the result into plain
// vectors. The input is read in place through a pointer, so it must outlive the call but no
// longer. A file that fails to decode, or has no image or no global table, leaves ok false and the
// other fields at their defaults.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0, colours = 0, background = 0;
    std::vector<uint8_t> palette;  // red, green, blue per entry of the global table
    std::vector<uint8_t> pixels;   // of the first image
};

inline Decoded DecodeWithGiflib(const std::vector<uint8_t>& file) {
    struct Reader {
        const std::vector<uint8_t>* data;
        size_t pos;
    } reader{&file, 0};
    auto read = [](GifFileType* gif, GifByteType* buf, int n) -> int {
        auto* r = static_cast<Reader*>(gif->UserData);
        // Caps the read at the bytes left: asked for 10 with 4 left, it hands over 4, a short read
        // to giflib.
        size_t take = std::min(size_t(n), r->data->size() - r->pos);
        std::memcpy(buf, r->data->data() + r->pos, take);
        r->pos += take;
        return int(take);
    };
    Decoded d;
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, read, &error);
    if (!gif) return d;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1 && gif->SColorMap) {
        d.ok = true;
        d.width = gif->SWidth;
        d.height = gif->SHeight;
        d.background = gif->SBackGroundColor;
        d.colours = gif->SColorMap->ColorCount;
        for (int i = 0; i < d.colours; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            d.palette.insert(d.palette.end(), {c.Red, c.Green, c.Blue});
        }
        const SavedImage& img = gif->SavedImages[0];
        size_t n = size_t(img.ImageDesc.Width) * img.ImageDesc.Height;
        // RasterBits is giflib's memory and goes with DGifCloseFile, so the pixels are copied
        // before it.
        d.pixels.assign(img.RasterBits, img.RasterBits + n);
    }
    DGifCloseFile(gif, &error);
    return d;
}

}  // namespace tools_test
