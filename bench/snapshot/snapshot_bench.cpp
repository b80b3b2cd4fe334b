// One `snap` of a 640x480 screen holding the demo's background picture: the frame
// taken from the board, then written as an 8-bit indexed PNG. The aim is at most 1 ms of
// CPU time, the whole process's (so that work handed to other threads counts too). The
// peer: libpng writing the same frame at its fastest level, on one thread.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/times_reporter.h"
#include "pc/board/board.h"
#include "pc/machine/boot.h"
#include "pc/dos/dosfs.h"
#include "pc/frontend/frame.h"
#include "pc/machine/settings.h"
#include "vok/globals.h"
#include "vok/image.h"
#include "vokvga/vga.h"

namespace {

char exe_dir[] = "D:";
std::string out_path;

void SetUpScreen() {
    pc::settings().drives[3] = DEMO_DIR;
    pc::boot_core();
    pc::dosfs::select_drive(3);
    pc::board::install(pc::BoardKind::vesa, false);
    if (InitVga(1, 1) != 1) std::abort();
    KeepScreenSize();
    vok_str[EXE_PATH] = exe_dir;
    DisplayBackgroundImage("BACKDROP.GIF");
    out_path = "/tmp/vok-bench-snapshot-" + std::to_string(getpid()) + ".png";
}

void Snap(benchmark::State& state) {
    pc::frontend::Frame f;
    for (auto _ : state) {
        pc::frontend::capture(f);
        if (!pc::frontend::write_png(f, out_path.c_str())) state.SkipWithError("the snapshot was not written");
    }
}
BENCHMARK(Snap)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

bool WriteWithLibpng(const pc::frontend::Frame& f, const char* path) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, file);
        png_set_compression_level(png, 1);
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_IHDR(png, info, f.width, f.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color palette[256];
        for (int i = 0; i < f.colours; ++i) palette[i] = {f.palette[3 * i], f.palette[3 * i + 1], f.palette[3 * i + 2]};
        png_set_PLTE(png, info, palette, f.colours);
        png_write_info(png, info);
        for (int y = 0; y < f.height; ++y) png_write_row(png, &f.pixels[size_t(y) * f.width]);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

void Libpng(benchmark::State& state) {
    pc::frontend::Frame f;
    for (auto _ : state) {
        pc::frontend::capture(f);
        if (!WriteWithLibpng(f, out_path.c_str())) state.SkipWithError("libpng did not write the file");
    }
}
BENCHMARK(Libpng)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SetUpScreen();
    vok_bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // By the start of their names, whatever their time options add.
    for (const auto& [name, wall] : reporter.times) {
        const char* what = name.rfind("Snap", 0) == 0 ? "one snap" : "libpng, level 1, one thread";
        std::printf("%s: %.2f ms wall, %.2f ms CPU%s\n", what, wall, reporter.cpu_times[name],
                    what[0] == 'o' ? " (aim: at most 1 ms of CPU)" : "");
    }
    std::remove(out_path.c_str());
    benchmark::Shutdown();
    return 0;
}
