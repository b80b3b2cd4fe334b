// Showing the background picture, file to screen, on a 640x480 board: a photo-like
// picture of the screen's size, and a 1.7 MB picture whose data expands to about
// 4 * 10^9 pixels (300 rows of the photo, then one string of 3,839 pixels over and
// over). Prints the second's time as a ratio of the first's; the aim is at most 2.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/times_reporter.h"
#include "pc/board/board.h"
#include "pc/machine/boot.h"
#include "pc/dos/dosfs.h"
#include "pc/machine/settings.h"
#include "tests/support/giflib.h"
#include "tests/vok/gif/lzw_writer.h"
#include "vok/globals.h"
#include "vok/image.h"
#include "vokvga/vga.h"

namespace {

std::string folder;
char exe_dir[] = "D:";

void Write(const char* name, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

std::vector<uint8_t> Table() {
    std::vector<uint8_t> t;
    for (const GifColorType& c : vok_test::Palette(256)) t.insert(t.end(), {c.Red, c.Green, c.Blue});
    return t;
}

void SetUpBoard() {
    char tmpl[] = "/tmp/vok-bench-picture-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    folder = tmpl;
    pc::settings().drives[3] = folder;
    pc::boot_core();
    pc::dosfs::select_drive(3);
    pc::board::install(pc::BoardKind::vesa, false);
    if (InitVga(1, 1) != 1) std::abort();
    KeepScreenSize();
    vok_str[EXE_PATH] = exe_dir;

    vok_test::GifPicture photo;
    photo.width = 640;
    photo.height = 480;
    photo.pixels = vok_test::PhotoPixels(640, 480);
    photo.global = vok_test::Palette(256);
    Write("PHOTO.GIF", vok_test::GiflibEncode(photo));
    // 1.13 million 12-bit codes of 3,839 pixels each.
    Write("BOMB.GIF", vok_test::GifContainer(640, 480, Table(),
                                             vok_test::LzwBomb(vok_test::PhotoPixels(640, 300), 1130000)));
}

void Show(benchmark::State& state, const char* name) {
    for (auto _ : state) DisplayBackgroundImage(name);
}
BENCHMARK_CAPTURE(Show, photo, "PHOTO.GIF")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Show, bomb, "BOMB.GIF")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SetUpBoard();
    vok_bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto photo = reporter.times.find("Show/photo"), bomb = reporter.times.find("Show/bomb");
    if (photo != reporter.times.end() && bomb != reporter.times.end())
        std::printf("bomb picture / normal picture = %.2f (aim <= 2)\n", bomb->second / photo->second);
    std::remove((folder + "/PHOTO.GIF").c_str());
    std::remove((folder + "/BOMB.GIF").c_str());
    rmdir(folder.c_str());
    benchmark::Shutdown();
    return 0;
}
