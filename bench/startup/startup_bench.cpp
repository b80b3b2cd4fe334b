// Start-up of the shell to its exit, headless, in a copy of the staged demo with the
// event script "key Alt+Q", against a process that only decodes the demo picture with
// giflib; and what each phase of the start-up costs. Every program is run as its own
// process, all of them in turn in each round, and the medians are reported:
//   startup_bench STAGED_DEMO PROBE GIF_ONLY [ROUNDS]
// PROBE is startup_probe (the start-up in stages), GIF_ONLY the giflib program. The
// phases are differences of the probe's stages; the status program and the mode
// utility are timed alone, as the shell starts them (once, and twice). Prints one line
// "startup_ratio R" for scripts; exits 1 when a program fails.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/processes.h"

namespace fs = std::filesystem;
using vok_bench::Median;

namespace {
struct Run {
    std::string name;
    std::vector<std::string> argv;
};
}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s STAGED_DEMO PROBE GIF_ONLY [ROUNDS]\n", argv[0]);
        return 2;
    }
    const fs::path stage = fs::absolute(argv[1]);
    const fs::path probe = fs::absolute(argv[2]);
    const fs::path gif_only = fs::absolute(argv[3]);
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 60;

    // A copy of the demo, with the probe beside the shell so that both find the
    // configuration in their own folder.
    char tmpl[] = "/tmp/vok-startup-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    const fs::path dir = tmpl;
    fs::copy(stage, dir, fs::copy_options::recursive);
    fs::copy_file(probe, dir / "startup_probe");
    std::ofstream(dir / "QUIT.SCR") << "key Alt+Q\n";
    const std::vector<std::string> env = {"PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
                                          "VOKPC_DISPLAY=headless", "VOKPC_SCRIPT=" + (dir / "QUIT.SCR").string()};

    const std::string here = dir.string() + "/";
    const std::vector<Run> runs = {
        {"vok", {here + "vok"}},
        {"main", {here + "startup_probe", "main"}},
        {"boot", {here + "startup_probe", "boot"}},
        {"picture", {here + "startup_probe", "picture"}},
        {"boardstat", {here + "boardstat"}},
        {"vmode", {here + "vmode", "VGA"}},
        {"gif_only", {gif_only.string(), here + "BACKDROP.GIF"}},
    };
    // Each phase's cost is taken within a round, whose programs ran close together in
    // time, and the medians of the rounds are reported.
    const std::vector<std::string> phases = {"exec to main (load, relocate, exit)",
                                             "boot of the virtual PC",
                                             "640x480 mode and the background picture",
                                             "status program (boardstat), once",
                                             "mode utility (vmode), twice",
                                             "the rest (configuration, menus, exit)",
                                             "whole start-up to exit",
                                             "giflib-only process"};
    std::map<std::string, std::vector<double>> costs;
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        std::map<std::string, double> t;
        for (size_t k = 0; k < runs.size(); ++k) {
            const Run& run = runs[(k + static_cast<size_t>(r)) % runs.size()];
            t[run.name] = vok_bench::Time(run.argv, dir, env);
            if (t[run.name] < 0) {
                std::fprintf(stderr, "%s failed in %s\n", run.name.c_str(), dir.c_str());
                return 1;
            }
        }
        const double children = t["boardstat"] + 2 * t["vmode"];
        const double values[] = {t["main"],         t["boot"] - t["main"], t["picture"] - t["boot"],
                                 t["boardstat"],    2 * t["vmode"],        t["vok"] - t["picture"] - children,
                                 t["vok"],          t["gif_only"]};
        for (size_t i = 0; i < phases.size(); ++i) costs[phases[i]].push_back(values[i]);
        ratios.push_back(t["vok"] / t["gif_only"]);
    }
    fs::remove_all(dir);

    std::printf("start-up phases, medians of %d rounds (ms)\n", rounds);
    for (const std::string& phase : phases) std::printf("  %-46s %7.2f\n", phase.c_str(), Median(costs[phase]) * 1e3);
    std::printf("start-up / giflib-only: %.2f (median of the rounds' ratios; goal <= 1.5)\n", Median(ratios));
    std::printf("startup_ratio %.2f\n", Median(ratios));
    return 0;
}
