#include "pc/machine/lifetime.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "pc/machine/devices.h"

// Under LeakSanitizer the check that would run at the end of exit, run before the
// status is changed.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace pc::machine {
namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
constexpr milliseconds hang_up_grace{1000};  // between SIGHUP and SIGKILL
constexpr milliseconds kill_wait{1000};      // for what SIGKILL ended to be gone
constexpr int sigint_status = 130;           // as a shell reports a run Ctrl+C ended

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);
std::atomic<int> leave_signal{0};
std::atomic<unsigned> leave_signals{0};
std::atomic<bool> child_ended{false};
int wake_fd = -1;       // the write end of the waker's pipe
int wake_read_fd = -1;  // its read end, the waker's once it runs

void on_signal(int sig) {
    int saved = errno;
    if (sig == SIGCHLD) {
        child_ended.store(true);
    } else {
        int none = 0;
        leave_signal.compare_exchange_strong(none, sig);
        leave_signals.fetch_add(1);
    }
    if (wake_fd >= 0) {
        char b = 0;
        ssize_t r = ::write(wake_fd, &b, 1);  // a full pipe has a wake on its way already
        (void)r;
    }
    errno = saved;
}

// A front end that sleeps in its own wait (the window's) is woken from here: nothing a
// signal handler may call could wake it.
void wake_loop(int fd) {
    char buf[64];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) frontend_wake();
        else if (n == 0 || errno != EINTR) return;
    }
}

struct Proc {
    pid_t pid, parent, group;
    bool zombie;
};

// Every process of the host, with its parent, as /proc tells.
std::vector<Proc> processes() {
    std::vector<Proc> all;
    DIR* proc = opendir("/proc");
    if (!proc) return all;
    while (dirent* e = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
        char path[sizeof e->d_name + 16], stat[512];
        std::snprintf(path, sizeof path, "/proc/%s/stat", e->d_name);
        int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ssize_t n = ::read(fd, stat, sizeof stat - 1);
        ::close(fd);
        if (n <= 0) continue;
        stat[n] = 0;
        // The name in parentheses may hold anything, parentheses too.
        const char* close = std::strrchr(stat, ')');
        char state = 0;
        int parent = 0, group = 0;
        if (!close || std::sscanf(close + 1, " %c %d %d", &state, &parent, &group) != 3) continue;
        all.push_back(Proc{pid_t(std::atol(e->d_name)), pid_t(parent), pid_t(group), state == 'Z' || state == 'X'});
    }
    closedir(proc);
    return all;
}

// The PC's descendants that still run, but those of process group `skip`. As the
// reaper of all it starts, every one of them has the PC at the top of its chain of
// parents.
std::vector<pid_t> descendants(pid_t skip = 0) {
    std::vector<Proc> all = processes();
    std::vector<pid_t> found, level{getpid()};
    while (!level.empty()) {
        std::vector<pid_t> next;
        for (const Proc& p : all)
            for (pid_t parent : level)
                if (p.parent == parent && p.pid != parent) {
                    next.push_back(p.pid);
                    if (!p.zombie && (skip == 0 || p.group != skip)) found.push_back(p.pid);
                    break;
                }
        level = std::move(next);
    }
    return found;
}

void reap_all() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// As the reaper of all it starts, the PC has descendants only while it has children:
// one look, where the process table would take a read of every process.
bool no_children() {
    siginfo_t si{};
    return waitid(P_ALL, 0, &si, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
}

// Hung up ahead of the rest of the ending, and when.
std::vector<pid_t> hung_up;
Clock::time_point hung_up_at;

void hang_up(const std::vector<pid_t>& pids) {
    for (pid_t p : pids) {
        kill(p, SIGHUP);
        kill(p, SIGCONT);  // a stopped process hears the hang-up too
    }
}

// Until none of the PC's descendants runs, or the time is up: whether none does.
bool gone_until(Clock::time_point until) {
    for (;;) {
        reap_all();
        if (no_children() || descendants().empty()) return true;
        if (Clock::now() >= until) return false;
        usleep(10000);
    }
}

void at_exit(int status, void*) {
    end_programs();
    if (leave_signal.load() != SIGINT || status == sigint_status) return;
    std::fflush(nullptr);
    if (__lsan_do_leak_check) __lsan_do_leak_check();
    _exit(sigint_status);
}
}  // namespace

void take_signals() {
    static bool taken = false;
    if (taken) return;
    taken = true;
    int fds[2];
    // The handlers never wait on a full pipe; the waker, once it runs, waits on its end.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wake_fd = fds[1];
        wake_read_fd = fds[0];
    }
    struct sigaction sa{};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        // A signal ignored from the start (nohup, a background job) stays ignored.
        struct sigaction was{};
        if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
        sigaction(sig, &sa, nullptr);
    }
    sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &sa, nullptr);
}

void start_waker() {
    static bool started = false;
    if (started || wake_read_fd < 0) return;
    started = true;
    fcntl(wake_read_fd, F_SETFL, fcntl(wake_read_fd, F_GETFL) & ~O_NONBLOCK);
    // The waker takes no signal itself: they go to the threads that wait. What the
    // handlers wrote before it ran waits in the pipe.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    std::thread(wake_loop, wake_read_fd).detach();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void watch_programs() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    on_exit(at_exit, nullptr);
}

int ending_by_signal() { return leave_signal.load(); }
unsigned signals_received() { return leave_signals.load(); }

void reap_adopted(pid_t keep) {
    if (!child_ended.exchange(false)) return;
    for (;;) {
        siginfo_t si{};
        if (waitid(P_ALL, 0, &si, WEXITED | WNOHANG | WNOWAIT) != 0 || si.si_pid == 0) return;
        if (si.si_pid == keep) {
            // Its waiter takes it; the others are looked at again after that.
            child_ended.store(true);
            return;
        }
        waitpid(si.si_pid, nullptr, WNOHANG);
    }
}

void hang_up_programs(pid_t except_group) {
    if (no_children()) return;
    std::vector<pid_t> now = descendants(except_group);
    hang_up(now);
    hung_up.insert(hung_up.end(), now.begin(), now.end());
    hung_up_at = Clock::now();
}

void end_programs() {
    reap_all();
    if (no_children()) return;
    std::vector<pid_t> left = descendants(), fresh;
    for (pid_t p : left)
        if (std::find(hung_up.begin(), hung_up.end(), p) == hung_up.end()) fresh.push_back(p);
    // The grace of those hung up already runs from then.
    Clock::time_point since = fresh.empty() && !hung_up.empty() ? hung_up_at : Clock::now();
    hung_up.clear();
    if (left.empty()) return;
    hang_up(fresh);
    if (gone_until(since + hang_up_grace)) return;
    // What a process started meanwhile is ended with it.
    for (pid_t p : descendants()) kill(p, SIGKILL);
    gone_until(Clock::now() + kill_wait);
}
}  // namespace pc::machine
