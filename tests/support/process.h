// Programs started from the tests as a user would start them, each with a deadline, so
// that a program that hangs is ended and reported instead of stalling the test run.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vok_test {
namespace fs = std::filesystem;

struct Launch {
    std::vector<std::string> argv{};           // argv[0] without a slash is looked up on PATH
    std::map<std::string, std::string> env{};  // added to the test's environment
    fs::path cwd{};                            // empty: the test's own
    fs::path out{}, err{};                     // Start only: files for standard output and error; empty: /dev/null
    int fd3 = -1;                              // handed to the program as its descriptor 3
};

// Starts the program; -1 when it could not be started. Standard input is /dev/null. The
// environment is the test's own without the virtual PC's settings, the mode utility's
// log and any display, plus `env`.
pid_t Start(const Launch& l);

// Waits up to `seconds` for the program to end: its exit status, or -1 after ending
// it with SIGKILL when it did not end in time (or ended by a signal).
int Finish(pid_t pid, double seconds);

struct Ran {
    int status = -1;       // exit status; -1: not started, ended by a signal or by the deadline
    bool in_time = false;  // it ended (or failed to start) before the deadline
    std::string out, err;
};
// Runs a program to its end within `seconds`, capturing standard output and error.
Ran RunProgram(const Launch& l, double seconds);

// Whether the process `pid` is still there and not a zombie.
bool Running(pid_t pid);

}  // namespace vok_test
