// Decoding a picture: our decoder, fed one byte at a time from memory as the picture
// reader feeds it from its file buffer, against giflib's DGifSlurp on the same file.
// Prints the ratio of the two times for each picture: photo-like and flat at 640x480,
// and photo-like at 160x120, where what a decode costs besides its codes shows most.
//   bench_gif [BENCHMARK OPTIONS]
//   bench_gif --write-small FILE: writes the 160x120 picture as a GIF file and exits
//   (for comparisons with other decoders).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/times_reporter.h"
#include "tests/support/giflib.h"
#include "vok/decoder.h"

namespace {

constexpr int W = 640, H = 480;
constexpr int SMALL_W = 160, SMALL_H = 120;

const uint8_t* src;
size_t src_pos, src_size;
uint8_t raster[W * H];
size_t raster_pos;

struct Picture {
    std::vector<uint8_t> file;
    int width, height;
};

// Where the raster data starts in a file with a 256-entry global table and no
// extensions (0 when the file is not laid out so, and the decode then fails).
size_t RasterStart(const std::vector<uint8_t>& file) {
    const size_t separator = 6 + 7 + 768;
    return file.size() > separator + 10 && file[separator] == 0x2C ? separator + 10 : 0;
}

Picture MakePicture(int width, int height, const std::vector<uint8_t>& pixels) {
    vok_test::GifPicture p;
    p.width = width;
    p.height = height;
    p.pixels = pixels;
    p.global = vok_test::Palette(256);
    return {vok_test::GiflibEncode(p), width, height};
}

const Picture& Photo() {
    static Picture p = MakePicture(W, H, vok_test::PhotoPixels(W, H));
    return p;
}
const Picture& Flat() {
    static Picture p = MakePicture(W, H, vok_test::FlatPixels(W, H));
    return p;
}
const Picture& SmallPhoto() {
    static Picture p = MakePicture(SMALL_W, SMALL_H, vok_test::PhotoPixels(SMALL_W, SMALL_H));
    return p;
}

void Ours(benchmark::State& state, const Picture& (*picture)()) {
    const Picture& p = picture();
    const std::vector<uint8_t>& f = p.file;
    const size_t pixels = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
    size_t start = RasterStart(f);
    for (auto _ : state) {
        src = f.data() + start;
        src_size = f.size() - start;
        src_pos = 0;
        raster_pos = 0;
        int16_t r = decoder(static_cast<int16_t>(p.width));
        if (r != 0 || raster_pos != pixels) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(raster);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pixels));
}

void Giflib(benchmark::State& state, const Picture& (*picture)()) {
    const Picture& p = picture();
    const std::vector<uint8_t>& f = p.file;
    for (auto _ : state) {
        vok_test::MemoryReader in{&f, 0};
        int err = 0;
        GifFileType* gif = DGifOpen(&in, vok_test::GiflibRead, &err);
        if (!gif || DGifSlurp(gif) != GIF_OK) state.SkipWithError("giflib failed");
        if (gif) {
            benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
            DGifCloseFile(gif, &err);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * p.width * p.height);
}

BENCHMARK_CAPTURE(Ours, photo, Photo);
BENCHMARK_CAPTURE(Giflib, photo, Photo);
BENCHMARK_CAPTURE(Ours, flat, Flat);
BENCHMARK_CAPTURE(Giflib, flat, Flat);
BENCHMARK_CAPTURE(Ours, small_photo, SmallPhoto);
BENCHMARK_CAPTURE(Giflib, small_photo, SmallPhoto);

}  // namespace

int16_t get_byte() {
    if (src_pos >= src_size) return -1;
    return src[src_pos++];
}

int16_t out_line(uint8_t* pixels, int16_t count) {
    if (raster_pos + static_cast<size_t>(count) > sizeof raster) return -1;
    std::memcpy(raster + raster_pos, pixels, static_cast<size_t>(count));
    raster_pos += static_cast<size_t>(count);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-small") == 0) {
        const std::vector<uint8_t>& f = SmallPhoto().file;
        FILE* out = std::fopen(argv[2], "wb");
        bool ok = out && std::fwrite(f.data(), 1, f.size(), out) == f.size();
        if (out) ok = std::fclose(out) == 0 && ok;
        return ok ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    vok_bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* pic : {"photo", "flat", "small_photo"}) {
        auto ours = reporter.times.find(std::string("Ours/") + pic);
        auto theirs = reporter.times.find(std::string("Giflib/") + pic);
        if (ours != reporter.times.end() && theirs != reporter.times.end())
            std::printf("%s: ours / giflib = %.2f\n", pic, ours->second / theirs->second);
    }
    benchmark::Shutdown();
    return 0;
}
