// Output through the programs' console: cat of a 10 MB text file run by the command
// interpreter, on its terminal, interpreted and drawn on the board, and copied to
// standard output as a headless run does (here into /dev/null). The aim is at least
// 20 MB/s. A second case writes the same text through the terminal emulator alone; two
// more write 100 MB of plain and of colour-heavy text through it, and two more through
// the console's guard alone.
// (The run-time header first: the host's open flags are macros of the same names.)
#include "pc/rt/crt.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "pc/boot.h"
#include "pc/console/console.h"
#include "pc/console/guard.h"
#include "pc/console/screen.h"
#include "pc/devices.h"
#include "pc/dosfs.h"
#include "pc/rt/regs.h"
#include "pc/settings.h"

namespace {
namespace fs = std::filesystem;
constexpr size_t text_bytes = 10u << 20;

// Lines of words of varying length, as a log or a listing has them.
const std::string& text() {
    static const std::string t = [] {
        const char* words[] = {"console", "terminal", "program", "menu", "shell", "board", "a", "of", "window", "key"};
        std::mt19937 rng(1);
        std::string s;
        while (s.size() < text_bytes) {
            int n = 2 + int(rng() % 12);
            for (int i = 0; i < n; ++i) s += std::string(i ? " " : "") + words[rng() % 10];
            s += '\n';
        }
        return s;
    }();
    return t;
}

struct Machine {
    fs::path file = fs::temp_directory_path() / ("vok-console-bench-" + std::to_string(getpid()) + ".txt");
    Machine() {
        std::ofstream(file, std::ios::binary) << text();
        pc::Settings& s = pc::settings();
        s = pc::Settings{};
        s.display = pc::Display::headless;
        s.drives[2].assign(1, '/');  // not = "/": GCC 12 warns falsely (-Wrestrict) on it optimised
        pc::boot_core();
        pc::dosfs::select_drive(2);
        pc::dosfs::change_directory("C:\\TMP");
        pc::install_board();
        pc::console::install("C:\\VOK\\VOK");
        REGS r{};
        r.x.ax = 0x0010;
        int86(0x10, &r, &r);
    }
    ~Machine() { fs::remove(file); }
};

void BM_CatThroughTheConsole(benchmark::State& state) {
    Machine m;
    std::string command = "C:" + m.file.string();
    for (char& c : command)
        if (c == '/') c = '\\';
    command = "cat " + command;
    int saved = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    for (auto _ : state) {
        dup2(null, STDOUT_FILENO);
        int rc = crt::system(command.c_str());
        dup2(saved, STDOUT_FILENO);
        if (rc != 0) {
            std::fprintf(stderr, "%s: %d\n", command.c_str(), rc);
            state.SkipWithError("cat did not run");
        }
    }
    close(null);
    close(saved);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}
BENCHMARK(BM_CatThroughTheConsole)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cost of starting a program on the console and seeing it end: a program that
// does nothing, its output to NUL as the shell runs its helpers.
void BM_StartAndEndAProgram(benchmark::State& state) {
    Machine m;
    for (auto _ : state)
        if (crt::system("true > NUL") != 0) state.SkipWithError("true did not run");
}
BENCHMARK(BM_StartAndEndAProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TerminalAlone(benchmark::State& state) {
    Machine m;
    const std::string& t = text();
    for (auto _ : state) {
        // In pieces of 64 KiB with the terminal's line ends, as the console reads them.
        for (size_t at = 0; at < t.size(); at += 1 << 16) {
            std::string piece;
            for (char c : t.substr(at, 1 << 16)) {
                if (c == '\n') piece += '\r';
                piece += c;
            }
            pc::console::screen::feed(piece);
            pc::console::screen::draw(false);
        }
        pc::console::screen::draw(true);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size()));
}
BENCHMARK(BM_TerminalAlone)->Unit(benchmark::kMillisecond);

constexpr size_t big_bytes = 100u << 20;

// 100 MB of terminal output: plain lines, or a colour listing as `ls --color` writes it
// (a colour change around most names, 256-colour and 24-bit ones among them).
const std::string& big_output(bool colour) {
    static std::string made[2];
    std::string& s = made[colour];
    if (!s.empty()) return s;
    const char* names[] = {"console", "terminal.txt", "program", "menu.cfg", "shell", "board.gif", "a", "window"};
    const char* colours[] = {"\x1b[01;34m", "\x1b[01;32m", "\x1b[00;36m", "\x1b[38;5;208m",
                             "\x1b[01;35m", "\x1b[38;2;255;128;0m", "", "\x1b[40;31;01m"};
    std::mt19937 rng(2);
    s.reserve(big_bytes + 256);
    while (s.size() < big_bytes) {
        int n = 2 + int(rng() % 6);
        for (int i = 0; i < n; ++i) {
            unsigned k = rng() % 8;
            if (i) s += "  ";
            if (colour && *colours[k]) {
                s += colours[k];
                s += names[rng() % 8];
                s += "\x1b[0m";
            } else {
                s += names[rng() % 8];
            }
        }
        s += "\r\n";
    }
    return s;
}

// The terminal alone on 100 MB, in writes of 4 KiB, the changed cells drawn as the
// console draws them (at most once a display frame).
void Terminal100MB(benchmark::State& state, bool colour) {
    Machine m;
    const std::string& t = big_output(colour);
    for (auto _ : state) {
        for (size_t at = 0; at < t.size(); at += 4096) {
            pc::console::screen::feed(t.data() + at, std::min<size_t>(4096, t.size() - at));
            pc::console::screen::draw(false);
        }
        pc::console::screen::draw(true);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size()));
}
void BM_Terminal100MBPlain(benchmark::State& state) { Terminal100MB(state, false); }
void BM_Terminal100MBColour(benchmark::State& state) { Terminal100MB(state, true); }
BENCHMARK(BM_Terminal100MBPlain)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Terminal100MBColour)->Unit(benchmark::kMillisecond)->Iterations(2);

// The console's guard alone on the same output, what it passes on dropped: its share
// of the terminal's cost above.
void Guard100MB(benchmark::State& state, bool colour) {
    const std::string& t = big_output(colour);
    pc::console::guard::Guard guard(pc::console::screen::rows, pc::console::screen::cols);
    size_t passed = 0;
    pc::console::guard::Terminal sink{&passed, [](void* c, const char*, size_t n) { *static_cast<size_t*>(c) += n; },
                                      nullptr, nullptr};
    for (auto _ : state)
        for (size_t at = 0; at < t.size(); at += 4096) guard.feed(sink, t.data() + at, std::min<size_t>(4096, t.size() - at));
    benchmark::DoNotOptimize(passed);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size()));
}
void BM_Guard100MBPlain(benchmark::State& state) { Guard100MB(state, false); }
void BM_Guard100MBColour(benchmark::State& state) { Guard100MB(state, true); }
BENCHMARK(BM_Guard100MBPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Guard100MBColour)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
