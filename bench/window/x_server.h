// A virtual X server for the benchmark, started when Xvfb is installed.
#pragma once
#include <string>

namespace bench_x {
// Starts Xvfb with one screen of `size` ("2560x1600"); its display (":5"), or empty
// when none could start.
std::string start(const char* size);
void stop();
}  // namespace bench_x
