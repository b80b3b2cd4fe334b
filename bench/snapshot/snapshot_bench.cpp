// One `snap` of a 640x480 screen holding the demo's background picture: the frame
// taken from the board, then written as an 8-bit indexed PNG. The aim is at most 1 ms of
// CPU time, the whole process's (so that work handed to other threads counts too).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/times_reporter.h"
#include "pc/board/board.h"
#include "pc/boot.h"
#include "pc/dosfs.h"
#include "pc/frontend/frame.h"
#include "pc/settings.h"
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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SetUpScreen();
    vok_bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The one benchmark, whatever the name its time options give it.
    if (!reporter.times.empty())
        std::printf("one snap: %.2f ms wall, %.2f ms CPU (aim: at most 1 ms of CPU)\n", reporter.times.begin()->second,
                    reporter.cpu_times.begin()->second);
    std::remove(out_path.c_str());
    benchmark::Shutdown();
    return 0;
}
