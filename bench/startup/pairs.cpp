// Whole-process start-up of one or more staged shells, each headless to its exit on
// Alt+Q, taking turns with a process that only decodes the demo picture with giflib:
//   startup_pairs GIF_ONLY ROUNDS STAGE...
// Every round runs each shell and the giflib program once, in an order that moves on
// by one each round. Reported per shell: the medians of its wall time, of its CPU time
// (user and system, its children's included), and of the rounds' ratios of both to the
// giflib program's. A second opinion beside startup_bench, and the way to compare two
// builds side by side: stage each in a folder of its own.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/processes.h"

namespace fs = std::filesystem;
using vok_bench::Median;
using vok_bench::Now;

using vok_bench::Times;
using vok_bench::TimeWithCpu;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s GIF_ONLY ROUNDS STAGE...\n", argv[0]);
        return 2;
    }
    const std::string gif_only = fs::absolute(argv[1]).string();
    const int rounds = std::atoi(argv[2]);
    std::vector<fs::path> stages;
    for (int i = 3; i < argc; ++i) stages.push_back(fs::absolute(argv[i]));

    // A copy of each stage with the script, so that the stages themselves stay as built.
    char tmpl[] = "/tmp/vok-pairs-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    const fs::path root = tmpl;
    std::vector<fs::path> dirs;
    for (size_t i = 0; i < stages.size(); ++i) {
        fs::path d = root / std::to_string(i);
        fs::copy(stages[i], d, fs::copy_options::recursive);
        std::ofstream(d / "QUIT.SCR") << "key Alt+Q\n";
        dirs.push_back(d);
    }
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";

    const size_t n = dirs.size() + 1;  // the last one is the giflib program
    std::vector<std::vector<double>> wall(n), cpu(n), wall_ratio(dirs.size()), cpu_ratio(dirs.size());
    for (int r = 0; r < rounds; ++r) {
        std::vector<Times> t(n);
        for (size_t k = 0; k < n; ++k) {
            size_t i = (k + static_cast<size_t>(r)) % n;
            if (i == dirs.size())
                t[i] = TimeWithCpu({gif_only, (dirs[0] / "BACKDROP.GIF").string()}, dirs[0].string(), {});
            else
                t[i] = TimeWithCpu({(dirs[i] / "vok").string()}, dirs[i].string(),
                           {"PATH=" + path, "VOKPC_DISPLAY=headless", "VOKPC_SCRIPT=" + (dirs[i] / "QUIT.SCR").string()});
            if (t[i].wall < 0) {
                std::fprintf(stderr, "%s failed\n", i == dirs.size() ? gif_only.c_str() : stages[i].c_str());
                fs::remove_all(root);
                return 1;
            }
            wall[i].push_back(t[i].wall);
            cpu[i].push_back(t[i].cpu);
        }
        for (size_t i = 0; i < dirs.size(); ++i) {
            wall_ratio[i].push_back(t[i].wall / t[dirs.size()].wall);
            if (t[dirs.size()].cpu > 0) cpu_ratio[i].push_back(t[i].cpu / t[dirs.size()].cpu);
        }
    }
    fs::remove_all(root);

    std::printf("medians of %d rounds: wall ms, CPU ms, and the rounds' ratios to the giflib-only process\n", rounds);
    for (size_t i = 0; i < dirs.size(); ++i)
        std::printf("  %-48s wall %6.2f  CPU %6.2f  ratio wall %.2f  CPU %.2f\n", stages[i].c_str(), Median(wall[i]) * 1e3,
                    Median(cpu[i]) * 1e3, Median(wall_ratio[i]), Median(cpu_ratio[i]));
    std::printf("  %-48s wall %6.2f  CPU %6.2f\n", "giflib-only process", Median(wall[dirs.size()]) * 1e3,
                Median(cpu[dirs.size()]) * 1e3);
    return 0;
}
