// vokcheck over the staged demo (goal: at most 50 ms) and over a folder whose main menu
// has 10,000 entries (goal: at most 1 s).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/vokcheck/check.h"

namespace {

void CheckOnce(benchmark::State& state, const std::string& folder) {
    for (auto _ : state) {
        vokcheck::Check check;
        if (!vokcheck::CheckFolder(folder, check)) {
            state.SkipWithError("the folder cannot be read");
            return;
        }
        benchmark::DoNotOptimize(check.findings.size());
    }
}

void BM_Demo(benchmark::State& state) { CheckOnce(state, DEMO_STAGE); }
BENCHMARK(BM_Demo)->Unit(benchmark::kMillisecond);

// The demo's configuration with a main menu of 10,000 entries, each with a help file
// and two actions.
struct BigFolder {
    std::filesystem::path dir;
    BigFolder() {
        char tmpl[] = "/tmp/vokcheck-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::copy(DEMO_STAGE, dir, std::filesystem::copy_options::recursive);
        std::ofstream menu(dir / "MAIN.MNU", std::ios::binary | std::ios::trunc);
        menu << "LABEL \"Ten thousand\"\n";
        for (int i = 0; i < 10000; ++i)
            menu << "ENTRY \"Entry number " << i << "\", HELP\\ABOUT.HLP\n    INPUT \"Value:\", NUMBER, %V" << i
                 << "\n    CALL echo %V" << i << " > %Exe_Path\\OUTPUT.TXT\nEND\n";
    }
    ~BigFolder() { std::filesystem::remove_all(dir); }
};

void BM_TenThousandEntries(benchmark::State& state) {
    static BigFolder folder;
    CheckOnce(state, folder.dir.string());
}
BENCHMARK(BM_TenThousandEntries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
