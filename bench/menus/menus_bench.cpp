// Start-up to exit (headless, "key Alt+Q") of copies of the staged demo whose main menu
// has one more submenu, of N entries, each with a help file and a CALL:
//   menus_bench STAGED_DEMO [ROUNDS]
// With 10, 1,000 and 3,600 entries the menus fit in memory (the main menu is shown and
// the shell ends with status 0): reading them must take time that grows with N, so the
// 3,600-entry start-up is at most twice the 10-entry one.
// With 10,000 entries conventional memory runs out while they are read, and where the
// last gap is as large as an action's record (the program folder's name decides that:
// its length moves the blocks after it), each entry lost takes the gap and gives it
// back. That start-up must stay short whatever the folder's name. All runs of a round
// are taken in turn and the medians reported. Prints "menus_ratio R" (3,600 / 10,
// median of the rounds' ratios) and "menus_exhausted_ms T" (the slowest folder's
// median) for scripts; exits 1 when a run fails.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/processes.h"

namespace fs = std::filesystem;
using vok_bench::Median;

namespace {
struct Case {
    std::string name;
    fs::path dir;
    int expect;  // exit status; the exhausted shell cannot show its main menu
    std::vector<double> times;
};

// A copy of the demo in `dir` whose main menu ends with a submenu of `entries` entries.
void Stage(const fs::path& stage, const fs::path& dir, int entries) {
    fs::create_directories(dir.parent_path());
    fs::copy(stage, dir, fs::copy_options::recursive);
    std::ofstream(dir / "MAIN.MNU", std::ios::app) << "SUBMENU \"Many\", HELP\\ABOUT.HLP, , MANY.MNU\n";
    std::ofstream many(dir / "MANY.MNU");
    many << "LABEL \"" << entries << " entries\"\n";
    for (int i = 0; i < entries; ++i)
        many << "ENTRY \"Entry " << i << "\", HELP\\ABOUT.HLP\n    CALL echo " << i << "\nEND\n";
    std::ofstream(dir / "QUIT.SCR") << "key Alt+Q\n";
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s STAGED_DEMO [ROUNDS]\n", argv[0]);
        return 2;
    }
    const fs::path stage = fs::absolute(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
    char tmpl[] = "/tmp/vok-menus-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    const fs::path root = tmpl;

    std::vector<Case> cases;
    for (int n : {10, 1000, 3600}) {
        cases.push_back({std::to_string(n) + " entries", root / ("n" + std::to_string(n)), 0, {}});
        Stage(stage, cases.back().dir, n);
    }
    const size_t first_exhausted = cases.size();
    // Each 16 characters more move the blocks after the name by a paragraph: these take
    // the last gap through every size an entry's blocks leave.
    for (size_t len = 1; len <= 177; len += 16) {
        std::string folder(len, 'f');
        cases.push_back({"10000 entries, folder name of " + std::to_string(len), root / "x" / folder, -1, {}});
        Stage(stage, cases.back().dir, 10000);
    }

    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        for (size_t k = 0; k < cases.size(); ++k) {
            Case& c = cases[(k + static_cast<size_t>(r)) % cases.size()];
            const std::vector<std::string> env = {"PATH=" + path, "VOKPC_DISPLAY=headless",
                                                  "VOKPC_SCRIPT=" + (c.dir / "QUIT.SCR").string()};
            double t = vok_bench::Time({(c.dir / "vok").string()}, c.dir.string(), env, c.expect);
            if (t < 0) {
                std::fprintf(stderr, "%s failed in %s\n", c.name.c_str(), c.dir.c_str());
                return 1;
            }
            c.times.push_back(t);
        }
        ratios.push_back(cases[2].times.back() / cases[0].times.back());
    }
    fs::remove_all(root);

    std::printf("start-up with a submenu of N entries, medians of %d rounds (ms)\n", rounds);
    double slowest = 0;
    for (size_t k = 0; k < cases.size(); ++k) {
        double m = Median(cases[k].times) * 1e3;
        if (k >= first_exhausted && m > slowest) slowest = m;
        std::printf("  %-40s %8.2f\n", cases[k].name.c_str(), m);
    }
    std::printf("3600 entries / 10 entries: %.2f (median of the rounds' ratios; goal <= 2.0)\n", Median(ratios));
    std::printf("10000 entries, memory out, slowest folder: %.2f ms (goal <= 50)\n", slowest);
    std::printf("menus_ratio %.2f\n", Median(ratios));
    std::printf("menus_exhausted_ms %.2f\n", slowest);
    return 0;
}
