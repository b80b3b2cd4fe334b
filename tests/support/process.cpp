/*
 * Launches programs with posix_spawn and holds them to deadlines. Start sends output to files and
 * RunProgram to pipes; both set up descriptors 1 and 2 first, then Spawn adds the remaining file
 * actions and the environment. A pid from Start has to go to Finish to be reaped, while RunProgram
 * drains the pipes and reaps the program itself. Both ways end in Wait, which polls for the exit
 * status.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace vok_test {
namespace {
using Clock = std::chrono::steady_clock;

Clock::time_point After(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Starts the program with the file actions for standard output and error in `fa`.
pid_t Spawn(const Launch& l, posix_spawn_file_actions_t* fa) {
    // The filter touches only inherited variables; l.env is added after it, so a test can still
    // set a VOKPC_ variable or a display of its own.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool drop = std::strncmp(*e, "VOKPC_", 6) == 0 || std::strncmp(*e, "DISPLAY=", 8) == 0 ||
                    std::strncmp(*e, "WAYLAND_DISPLAY=", 16) == 0 || std::strncmp(*e, "VMODE_LOG=", 10) == 0;
        if (!drop) env.push_back(*e);
    }
    for (auto& [k, v] : l.env) env.push_back(k + "=" + v);
    // The pointers are taken once env has stopped growing, as a reallocation would leave them
    // dangling.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = l.argv;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // File actions run in the order added: Start's output paths came earlier and so resolve
    // against the test's own folder, not l.cwd.
    if (!l.cwd.empty()) posix_spawn_file_actions_addchdir_np(fa, l.cwd.c_str());
    posix_spawn_file_actions_addopen(fa, 0, "/dev/null", O_RDONLY, 0);
    if (l.fd3 >= 0) posix_spawn_file_actions_adddup2(fa, l.fd3, 3);
    pid_t pid = -1;
    int rc = argv.size() > 1 ? posix_spawnp(&pid, argv[0], fa, nullptr, argv.data(), envp.data()) : -1;
    return rc == 0 ? pid : -1;
}

// Waits for the program until `deadline`, then ends it: its exit status, or -1.
int Wait(pid_t pid, Clock::time_point deadline, bool* in_time) {
    int status = 0;
    *in_time = true;
    for (;;) {
        // Asked before the deadline is looked at, so a program that has already ended gives its
        // status even when time is up.
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0) return -1;
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            *in_time = false;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
}  // namespace

pid_t Start(const Launch& l) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    std::string out = l.out.empty() ? "/dev/null" : l.out.string();
    std::string err = l.err.empty() ? "/dev/null" : l.err.string();
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = Spawn(l, &fa);
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

int Finish(pid_t pid, double seconds) {
    if (pid <= 0) return -1;
    bool in_time;
    return Wait(pid, After(seconds), &in_time);
}

Ran RunProgram(const Launch& l, double seconds) {
    Ran r;
    int out[2], err[2];
    // Close-on-exec keeps the original pipe ends out of the program; the copies dup2 makes as 1
    // and 2 stay open.
    if (pipe2(out, O_CLOEXEC) != 0) return r;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return r;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    pid_t pid = Spawn(l, &fa);
    posix_spawn_file_actions_destroy(&fa);
    // If the test kept a write end open itself, read would never report end of file.
    close(out[1]);
    close(err[1]);
    if (pid <= 0) {
        close(out[0]);
        close(err[0]);
        r.in_time = true;
        return r;
    }
    // Both pipes are read as the program writes, so that it never blocks on a full one.
    const Clock::time_point deadline = After(seconds);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open_pipes = 2;
    r.in_time = true;
    while (open_pipes > 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            r.in_time = false;
            break;
        }
        // The 200 ms limit brings a silent program back to the deadline check.
        if (poll(fds, 2, 200) <= 0) continue;
        for (auto& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t n = read(p.fd, buf, sizeof buf);
            if (n <= 0) {
                close(p.fd);
                // poll skips negative descriptors, so the finished pipe drops out while the other
                // is still read.
                p.fd = -1;
                --open_pipes;
            } else {
                (&p == &fds[0] ? r.out : r.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    for (auto& p : fds)
        if (p.fd >= 0) close(p.fd);
    // The pipes can close before the program ends (it may hand them on): it has the
    // rest of the time.
    if (r.in_time) r.status = Wait(pid, deadline, &r.in_time);
    else waitpid(pid, nullptr, 0);
    return r;
}

bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all;
    if (!std::getline(stat, all)) return false;
    // The program's name stands in brackets and may itself hold spaces or brackets, so the last
    // one is sought: in "7 (a b) S 1" it is at 6 and the state letter at 8.
    size_t close = all.rfind(')');
    return close != std::string::npos && close + 2 < all.size() && all[close + 2] != 'Z';
}

}  // namespace vok_test
