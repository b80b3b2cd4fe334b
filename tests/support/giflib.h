// GIF files made and read back by giflib, in memory: the reference that the shell's
// reader and the tools' encoder are held against in the tests and the benchmark.
#pragma once
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vok_test {

struct GifPicture {
    bool gif89 = false;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;            // width * height indices, row after row
    std::vector<GifColorType> global;       // empty: no global table (a power of 2 long)
    std::vector<GifColorType> local;        // empty: no local table
    int background = 0;
    int left = 0, top = 0;
    std::vector<std::pair<int, std::string>> extensions;  // before the image: label, data
};

// 256 colours that differ in every component.
inline std::vector<GifColorType> Palette(int n, int seed = 0) {
    std::vector<GifColorType> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        p[static_cast<size_t>(i)].Red = static_cast<GifByteType>((i * 7 + seed * 31) & 0xFF);
        p[static_cast<size_t>(i)].Green = static_cast<GifByteType>((255 - i * 3 + seed * 17) & 0xFF);
        p[static_cast<size_t>(i)].Blue = static_cast<GifByteType>((i * 13 + 5 + seed) & 0xFF);
    }
    return p;
}

// Smooth shading with grain, as a scanned photograph has it: LZW finds few repeats.
inline std::vector<uint8_t> PhotoPixels(int w, int h, int colours = 256) {
    std::vector<uint8_t> v(static_cast<size_t>(w) * static_cast<size_t>(h));
    uint32_t x = 12345;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            x = x * 1664525u + 1013904223u;
            double s = 128 + 70 * std::sin(c / 37.0) * std::cos(r / 23.0) + 45 * std::sin((c + 2 * r) / 71.0);
            int val = static_cast<int>(s) + static_cast<int>((x >> 24) % 13) - 6;
            val = val < 0 ? 0 : val > 255 ? 255 : val;
            v[static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(c)] =
                static_cast<uint8_t>(val * colours / 256);
        }
    }
    return v;
}

// A few large areas of one colour each, with thin bars, as drawn artwork has them.
inline std::vector<uint8_t> FlatPixels(int w, int h) {
    std::vector<uint8_t> v(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            int colour = (r / 120) * 4 + (c / 160);
            if (r % 60 == 0 || c % 80 == 0) colour = 200;
            v[static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(c)] = static_cast<uint8_t>(colour);
        }
    return v;
}

inline int GiflibWrite(GifFileType* gif, const GifByteType* data, int len) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + len);
    return len;
}

inline ColorMapObject* MakeMap(const std::vector<GifColorType>& colours) {
    if (colours.empty()) return nullptr;
    return GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
}

// The file giflib's encoder makes of the picture; empty when it refuses.
inline std::vector<uint8_t> GiflibEncode(const GifPicture& p) {
    std::vector<uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, GiflibWrite, &err);
    if (!gif) return {};
    EGifSetGifVersion(gif, p.gif89);
    ColorMapObject* global = MakeMap(p.global);
    ColorMapObject* local = MakeMap(p.local);
    bool ok = EGifPutScreenDesc(gif, p.width, p.height, 8, p.background, global) == GIF_OK;
    for (const auto& [label, data] : p.extensions)
        ok = ok && EGifPutExtension(gif, label, static_cast<int>(data.size()), data.data()) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, p.left, p.top, p.width, p.height, false, local) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<size_t>(p.width));
    for (int r = 0; ok && r < p.height; ++r) {
        std::memcpy(line.data(), p.pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(p.width),
                    static_cast<size_t>(p.width));
        ok = EGifPutLine(gif, line.data(), p.width) == GIF_OK;
    }
    ok = EGifCloseFile(gif, &err) == GIF_OK && ok;
    if (global) GifFreeMapObject(global);
    if (local) GifFreeMapObject(local);
    if (!ok) return {};
    return out;
}

struct MemoryReader {
    const std::vector<uint8_t>* data;
    size_t pos;
};

inline int GiflibRead(GifFileType* gif, GifByteType* buf, int len) {
    auto* in = static_cast<MemoryReader*>(gif->UserData);
    size_t n = std::min(static_cast<size_t>(len), in->data->size() - in->pos);
    std::memcpy(buf, in->data->data() + in->pos, n);
    in->pos += n;
    return static_cast<int>(n);
}

// What giflib decodes of a file's first image.
struct GiflibImage {
    bool ok = false;
    int width = 0, height = 0;
    int rows = 0;                   // rows decoded completely
    std::vector<uint8_t> pixels;    // rows * width
    std::vector<GifColorType> table;   // the colour table in force for the image
    std::vector<GifColorType> global;  // the file's global table; empty: none
    int background = 0;
};

// A colour table as red, green, blue bytes per entry.
inline std::vector<uint8_t> Rgb(const std::vector<GifColorType>& table) {
    std::vector<uint8_t> out;
    for (const GifColorType& c : table) out.insert(out.end(), {c.Red, c.Green, c.Blue});
    return out;
}

// The whole file through DGifSlurp.
inline GiflibImage GiflibSlurp(const std::vector<uint8_t>& file) {
    GiflibImage img;
    MemoryReader in{&file, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&in, GiflibRead, &err);
    if (!gif) return img;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& s = gif->SavedImages[0];
        img.ok = true;
        img.width = s.ImageDesc.Width;
        img.height = s.ImageDesc.Height;
        img.rows = img.height;
        img.pixels.assign(s.RasterBits, s.RasterBits + static_cast<size_t>(img.width) * static_cast<size_t>(img.height));
        const ColorMapObject* map = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : gif->SColorMap;
        if (map) img.table.assign(map->Colors, map->Colors + map->ColorCount);
        if (gif->SColorMap) img.global.assign(gif->SColorMap->Colors, gif->SColorMap->Colors + gif->SColorMap->ColorCount);
        img.background = gif->SBackGroundColor;
    }
    DGifCloseFile(gif, &err);
    return img;
}

// Row by row, keeping the rows decoded before the data fails (a truncated file).
inline GiflibImage GiflibRows(const std::vector<uint8_t>& file) {
    GiflibImage img;
    MemoryReader in{&file, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&in, GiflibRead, &err);
    if (!gif) return img;
    img.background = gif->SBackGroundColor;
    if (gif->SColorMap) img.global.assign(gif->SColorMap->Colors, gif->SColorMap->Colors + gif->SColorMap->ColorCount);
    GifRecordType type;
    while (DGifGetRecordType(gif, &type) == GIF_OK) {
        if (type == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* ext;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK) break;
            while (ext && DGifGetExtensionNext(gif, &ext) == GIF_OK) {
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) break;
        img.ok = true;
        img.width = gif->Image.Width;
        img.height = gif->Image.Height;
        const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
        if (map) img.table.assign(map->Colors, map->Colors + map->ColorCount);
        std::vector<GifPixelType> line(static_cast<size_t>(img.width));
        for (int r = 0; r < img.height; ++r) {
            if (DGifGetLine(gif, line.data(), img.width) != GIF_OK) break;
            img.pixels.insert(img.pixels.end(), line.begin(), line.end());
            ++img.rows;
        }
        break;
    }
    DGifCloseFile(gif, &err);
    return img;
}

// Makes a file's smaller global table a 256-entry one (the rest filled in), keeping
// the raster data and its code size as they are.
inline std::vector<uint8_t> WidenGlobalTable(const std::vector<uint8_t>& file) {
    if (file.size() < 13 || !(file[10] & 0x80)) return file;
    size_t entries = size_t{2} << (file[10] & 7);
    std::vector<uint8_t> out(file.begin(), file.begin() + 13);
    out[10] = static_cast<uint8_t>(out[10] | 7);
    out.insert(out.end(), file.begin() + 13, file.begin() + 13 + static_cast<long>(3 * entries));
    for (size_t i = entries; i < 256; ++i) {
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(static_cast<uint8_t>(255 - i));
        out.push_back(static_cast<uint8_t>(i * 5));
    }
    out.insert(out.end(), file.begin() + 13 + static_cast<long>(3 * entries), file.end());
    return out;
}

}  // namespace vok_test
