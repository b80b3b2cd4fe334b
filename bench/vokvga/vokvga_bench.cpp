// Rectangle transfers and fills of vokvga beside plain memcpy/memset of the same bytes:
// full-screen-wide strips of 640 x 100 pixels at 640x480, crossing a bank boundary
// (lines 100 to 199 hold the boundary at line 102). Prints each primitive's time as a
// ratio of its plain counterpart; the aim is within 1.5x.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/times_reporter.h"
#include "pc/board/board.h"
#include "pc/machine/boot.h"
#include "pc/machine/devices.h"
#include "pc/machine/settings.h"
#include "vokvga/vga.h"

namespace {
constexpr uint16_t strip_w = 640, strip_h = 100, strip_y = 100;
constexpr size_t strip_bytes = size_t(strip_w) * strip_h;

// One block, allocated on the first call, serves as the memory side of the four copy benchmarks,
// so a primitive and its plain counterpart use the same addresses.
std::vector<uint8_t>& buffer() {
    static std::vector<uint8_t> b(strip_bytes, 0x5A);
    return b;
}
// The plain copies treat the strip as one run of bytes from here. That holds only because the
// strip is as wide as a screen line, at one byte a pixel.
uint8_t* screen() { return pc::board::memory() + strip_y * strip_w; }

void BM_RdRect(benchmark::State& state) {
    for (auto _ : state) {
        RdRect(0, strip_y, strip_w, strip_h, buffer().data());
        // Makes the compiler assume that the memory is read here, so it cannot drop a copy whose
        // result nothing uses.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * strip_bytes);
}
void BM_memcpy_from_screen(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(buffer().data(), screen(), strip_bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * strip_bytes);
}
void BM_WrRect(benchmark::State& state) {
    for (auto _ : state) {
        WrRect(0, strip_y, strip_w, strip_h, buffer().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * strip_bytes);
}
void BM_memcpy_to_screen(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(screen(), buffer().data(), strip_bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * strip_bytes);
}
void BM_RepFRect(benchmark::State& state) {
    uint8_t v = 0;
    for (auto _ : state) {
        // The colour changes with each pass and wraps from 255 to 0, as in the memset counterpart.
        RepFRect(0, strip_y, strip_w, strip_h, ++v);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * strip_bytes);
}
void BM_memset_screen(benchmark::State& state) {
    uint8_t v = 0;
    for (auto _ : state) {
        std::memset(screen(), ++v, strip_bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * strip_bytes);
}
BENCHMARK(BM_RdRect);
BENCHMARK(BM_memcpy_from_screen);
BENCHMARK(BM_WrRect);
BENCHMARK(BM_memcpy_to_screen);
BENCHMARK(BM_RepFRect);
BENCHMARK(BM_memset_screen);

}  // namespace

int main(int argc, char** argv) {
    pc::settings().board = pc::BoardKind::vesa;
    pc::boot_core();
    pc::install_board();
    // The benchmarks address the screen as 640 bytes a line, so none may run unless this mode is
    // set.
    if (InitVga(1, 1) != 1) {
        std::fprintf(stderr, "no 640x480 mode\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    vok_bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names are the keys under which the reporter files its times. They must match the
    // registered function names, or the pair is silently left out.
    const char* pairs[][2] = {
        {"BM_RdRect", "BM_memcpy_from_screen"},
        {"BM_WrRect", "BM_memcpy_to_screen"},
        {"BM_RepFRect", "BM_memset_screen"},
    };
    for (auto& p : pairs) {
        auto a = reporter.times.find(p[0]), b = reporter.times.find(p[1]);
        // A benchmark that was filtered out on the command line or ended in error has no entry,
        // and a zero time cannot be a divisor. Times of 12,000 and 8,000 print as 1.50x.
        if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
        std::printf("%-12s %.2fx %s (aim: within 1.5x)\n", p[0], a->second / b->second, p[1]);
    }
    benchmark::Shutdown();
    return 0;
}
