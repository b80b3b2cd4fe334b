// Running a program as a process of its own, its output thrown away, and timing it
// from outside: what the whole-process benchmarks share.
#pragma once
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vok_bench {
inline double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall and CPU time of a run in seconds (CPU: user and system, its children's included).
struct Times {
    double wall = -1, cpu = -1;
};

// Runs argv in `dir` with the environment `env`; its times, or negative ones when it
// could not be started, was killed, or ended with a status other than `expect` (any
// status when expect < 0).
inline Times TimeWithCpu(const std::vector<std::string>& argv, const std::string& dir,
                         const std::vector<std::string>& env, int expect = 0) {
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    Times t;
    double start = Now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(dir.c_str()) != 0) _exit(127);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    rusage use{};
    if (pid < 0 || wait4(pid, &status, 0, &use) != pid) return t;
    double wall = Now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return t;
    if (expect >= 0 && WEXITSTATUS(status) != expect) return t;
    auto seconds = [](const timeval& v) { return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) * 1e-6; };
    t.wall = wall;
    t.cpu = seconds(use.ru_utime) + seconds(use.ru_stime);
    return t;
}

// The wall time alone, as TimeWithCpu gives it.
inline double Time(const std::vector<std::string>& argv, const std::string& dir, const std::vector<std::string>& env,
                   int expect = 0) {
    return TimeWithCpu(argv, dir, env, expect).wall;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
}  // namespace vok_bench
