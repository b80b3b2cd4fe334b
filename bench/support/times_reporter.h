// The console reporter that also keeps each benchmark's real and CPU time per iteration,
// by name and in the benchmark's own unit, so that a program can print its ratios or its
// goal at the end.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace vok_bench {
class TimesReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times, cpu_times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration) {
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
                cpu_times[r.benchmark_name()] = r.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace vok_bench
