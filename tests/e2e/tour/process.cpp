/*
 * Runs child programs for the tests: spawns them with a filtered environment and redirected
 * output, waits under a time limit and reads back what they wrote. Start returns a pid or -1 and
 * Finish accepts both, so a failed spawn surfaces in RunFor as status -1. A started child needs
 * one Finish, which also reaps it.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace tour_test {

pid_t Start(const Launch& l) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // The child sees these names only when l.env supplies them, whatever the surrounding
        // session has set.
        bool drop = std::strncmp(*e, "VOKPC_", 6) == 0 || std::strncmp(*e, "DISPLAY=", 8) == 0 ||
                    std::strncmp(*e, "WAYLAND_DISPLAY=", 16) == 0 || std::strncmp(*e, "VMODE_LOG=", 10) == 0;
        if (!drop) env.push_back(*e);
    }
    for (auto& [k, v] : l.env) env.push_back(k + "=" + v);
    std::vector<char*> envp;
    // envp points into env's strings, so env must not change from here until the spawn.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = l.argv;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child performs these actions in order: with the directory changed first, relative output
    // paths resolve against l.cwd.
    if (!l.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, l.cwd.c_str());
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    std::string out = l.out.empty() ? "/dev/null" : l.out.string();
    std::string err = l.err.empty() ? "/dev/null" : l.err.string();
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (l.fd3 >= 0) posix_spawn_file_actions_adddup2(&fa, l.fd3, 3);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

int Finish(pid_t pid, double seconds) {
    if (pid <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
        // Polling before the deadline check lets a child that has already exited give its status
        // even with 0 seconds; death by a signal gives -1.
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Ran RunFor(const fs::path& scratch, Launch l, double seconds) {
    static int runs = 0;
    fs::path out = scratch / ("run-" + std::to_string(++runs) + ".out");
    l.out = out;
    Ran r;
    r.status = Finish(Start(l), seconds);
    r.out = ReadText(out);
    fs::remove(out);
    return r;
}

std::string ReadText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
}  // namespace tour_test
