// Output through the programs' console: cat of a 10 MB file run by the command
// interpreter, on its terminal, interpreted and drawn on the board, and copied to
// standard output as a headless run does (here into /dev/null), for each mix of output
// (plain, `ls --color`-like, 24-bit colour, random bytes). The aim is the fastest
// terminal's figure (bench/console/peer.sh times one on the same files). Other cases
// write text through the terminal emulator alone: 10 MB of plain text in 64 KiB
// pieces, and 100 MB of each mix in 4 KiB writes; and 100 MB of plain and of colour
// text through the console's guard alone.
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

#include "pc/machine/boot.h"
#include "pc/console/console.h"
#include "pc/console/guard.h"
#include "pc/console/screen.h"
#include "pc/machine/devices.h"
#include "pc/dos/dosfs.h"
#include "pc/rt/regs.h"
#include "pc/machine/settings.h"

namespace {
namespace fs = std::filesystem;
constexpr size_t text_bytes = 10u << 20;

// What a program writes: plain lines of words, a colour listing as `ls --color` writes
// it (a colour change around most names, 256-colour and 24-bit ones among them), text
// in 24-bit colour a word at a time (as a highlighter writes it, the colours reset at
// each line end), and random bytes (as from /dev/urandom).
enum class Mix { plain, colour, rgb, random };
const char* const mix_names[] = {"plain", "colour", "rgb", "random"};

// `bytes` of a mix, its lines ended by `line_end`.
std::string make_mix(Mix mix, size_t bytes, const char* line_end) {
    std::string s;
    s.reserve(bytes + 256);
    std::mt19937 rng(mix == Mix::plain ? 1 : 2);
    if (mix == Mix::random) {
        while (s.size() < bytes) {
            uint32_t v = rng();
            s.append(reinterpret_cast<const char*>(&v), 4);
        }
        s.resize(bytes);
        return s;
    }
    const char* words[] = {"console", "terminal", "program", "menu", "shell", "board", "a", "of", "window", "key"};
    const char* names[] = {"console", "terminal.txt", "program", "menu.cfg", "shell", "board.gif", "a", "window"};
    const char* colours[] = {"\x1b[01;34m", "\x1b[01;32m", "\x1b[00;36m", "\x1b[38;5;208m",
                             "\x1b[01;35m", "\x1b[38;2;255;128;0m", "", "\x1b[40;31;01m"};
    while (s.size() < bytes) {
        if (mix == Mix::plain) {
            int n = 2 + int(rng() % 12);
            for (int i = 0; i < n; ++i) s += std::string(i ? " " : "") + words[rng() % 10];
        } else if (mix == Mix::colour) {
            int n = 2 + int(rng() % 6);
            for (int i = 0; i < n; ++i) {
                unsigned k = rng() % 8;
                if (i) s += "  ";
                if (*colours[k]) {
                    s += colours[k];
                    s += names[rng() % 8];
                    s += "\x1b[0m";
                } else {
                    s += names[rng() % 8];
                }
            }
        } else {
            int n = 2 + int(rng() % 10);
            for (int i = 0; i < n; ++i) {
                uint32_t c = rng();
                s += i ? " \x1b[38;2;" : "\x1b[38;2;";
                s += std::to_string(c & 255) + ";" + std::to_string((c >> 8) & 255) + ";" + std::to_string((c >> 16) & 255);
                if (c >> 29 == 0) s += ";48;2;0;0;" + std::to_string((c >> 24) & 127);
                s += 'm';
                s += words[rng() % 10];
            }
            s += "\x1b[0m";
        }
        s += line_end;
    }
    return s;
}

// 10 MB of a mix as a file holds it.
const std::string& text(Mix mix = Mix::plain) {
    static std::string made[4];
    std::string& s = made[int(mix)];
    if (s.empty()) s = make_mix(mix, text_bytes, "\n");
    return s;
}

struct Machine {
    fs::path file = fs::temp_directory_path() / ("vok-console-bench-" + std::to_string(getpid()) + ".txt");
    explicit Machine(Mix mix = Mix::plain) {
        std::ofstream(file, std::ios::binary) << text(mix);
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

void CatThroughTheConsole(benchmark::State& state, Mix mix) {
    Machine m(mix);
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
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text(mix).size()));
}
void BM_CatThroughTheConsole(benchmark::State& state) { CatThroughTheConsole(state, Mix::plain); }
void BM_CatThroughTheConsoleColour(benchmark::State& state) { CatThroughTheConsole(state, Mix::colour); }
void BM_CatThroughTheConsoleRgb(benchmark::State& state) { CatThroughTheConsole(state, Mix::rgb); }
void BM_CatThroughTheConsoleRandom(benchmark::State& state) { CatThroughTheConsole(state, Mix::random); }
BENCHMARK(BM_CatThroughTheConsole)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatThroughTheConsoleColour)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatThroughTheConsoleRgb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatThroughTheConsoleRandom)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// 100 MB of a mix as the terminal gets it.
const std::string& big_output(Mix mix) {
    static std::string made[4];
    std::string& s = made[int(mix)];
    if (s.empty()) s = make_mix(mix, big_bytes, "\r\n");
    return s;
}

// The terminal alone on 100 MB, in writes of 4 KiB, the changed cells drawn as the
// console draws them (at most once a display frame).
void Terminal100MB(benchmark::State& state, Mix mix) {
    Machine m;
    const std::string& t = big_output(mix);
    for (auto _ : state) {
        for (size_t at = 0; at < t.size(); at += 4096) {
            pc::console::screen::feed(t.data() + at, std::min<size_t>(4096, t.size() - at));
            pc::console::screen::draw(false);
        }
        pc::console::screen::draw(true);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size()));
}
void BM_Terminal100MBPlain(benchmark::State& state) { Terminal100MB(state, Mix::plain); }
void BM_Terminal100MBColour(benchmark::State& state) { Terminal100MB(state, Mix::colour); }
void BM_Terminal100MBRgb(benchmark::State& state) { Terminal100MB(state, Mix::rgb); }
void BM_Terminal100MBRandom(benchmark::State& state) { Terminal100MB(state, Mix::random); }
BENCHMARK(BM_Terminal100MBPlain)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Terminal100MBColour)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Terminal100MBRgb)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Terminal100MBRandom)->Unit(benchmark::kMillisecond)->Iterations(2);

// The console's guard alone on the same output, what it passes on dropped: its share
// of the terminal's cost above.
void Guard100MB(benchmark::State& state, Mix mix) {
    const std::string& t = big_output(mix);
    pc::console::guard::Guard guard(pc::console::screen::rows, pc::console::screen::cols);
    size_t passed = 0;
    pc::console::guard::Terminal sink{&passed, [](void* c, const char*, size_t n) { *static_cast<size_t*>(c) += n; },
                                      nullptr, nullptr};
    for (auto _ : state)
        for (size_t at = 0; at < t.size(); at += 4096) guard.feed(sink, t.data() + at, std::min<size_t>(4096, t.size() - at));
    benchmark::DoNotOptimize(passed);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size()));
}
void BM_Guard100MBPlain(benchmark::State& state) { Guard100MB(state, Mix::plain); }
void BM_Guard100MBColour(benchmark::State& state) { Guard100MB(state, Mix::colour); }
BENCHMARK(BM_Guard100MBPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Guard100MBColour)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

// With --write-mixes DIR, the 10 MB mixes are written there (plain.txt, colour.txt,
// rgb.txt, random.bin) for a peer terminal to be timed on, and nothing is measured.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-mixes") {
        for (int k = 0; k < 4; ++k)
            std::ofstream(fs::path(argv[2]) / (std::string(mix_names[k]) + (k == 3 ? ".bin" : ".txt")), std::ios::binary)
                << text(Mix(k));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
