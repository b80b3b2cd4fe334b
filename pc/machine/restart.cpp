#include "pc/machine/restart.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pc/input/input.h"
#include "pc/input/player.h"
#include "pc/machine/lifetime.h"

namespace pc::machine {
namespace {
bool armed = false;
std::vector<int> inherited;  // descriptors the PC was started with: the new start gets them too
// The standard input, output and error the PC was started with: the run may have put
// others in their place (the console catches what the program prints).
int standard[3] = {-1, -1, -1};

std::vector<int> open_descriptors() {
    std::vector<int> fds;
    if (DIR* d = opendir("/proc/self/fd")) {
        int own = dirfd(d);
        while (dirent* e = readdir(d)) {
            int fd = std::atoi(e->d_name);
            if (e->d_name[0] != '.' && fd != own) fds.push_back(fd);
        }
        closedir(d);
    }
    return fds;
}

// The command line the program was started with, as the kernel keeps it.
std::vector<std::string> start_command() {
    std::vector<std::string> args;
    int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return args;
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) all.append(buf, size_t(n));
    ::close(fd);
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\0', at);
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return args;
}

// Only the program's own ends start it again (Esc in its main menu, EXIT, Alt+Q: status
// 0, after it has asked for input). Any other status says the run was meant to end (a
// refused setting, an event script that ran out), and a program that ended without ever
// asking for input could not start: a new start would fail the same way, at once and
// for ever.
void restart(int status, void*) {
    if (!armed || ending_by_signal() || status != 0 || !input::asked_for_input()) return;
    std::vector<std::string> args = start_command();
    if (args.empty()) return;
    std::fflush(nullptr);
    if (input::player::active()) {
        std::string at = std::to_string(input::player::position());
        setenv("VOKPC_SCRIPT_RESUME", at.c_str(), 1);
    }
    for (int i = 0; i < 3; ++i)
        if (standard[i] >= 0) dup2(standard[i], i);
    // What the run opened is not the new start's.
    for (int fd : open_descriptors()) {
        bool keep = fd <= 2;
        for (int i : inherited) keep = keep || i == fd;
        if (!keep) ::close(fd);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "vokpc: the kiosk's program could not be started again: %s\n", std::strerror(errno));
}
}  // namespace

void arm_restart() {
    if (armed) return;
    armed = true;
    inherited = open_descriptors();
    for (int i = 0; i < 3; ++i) standard[i] = fcntl(i, F_DUPFD_CLOEXEC, 3);
    on_exit(restart, nullptr);
}
}  // namespace pc::machine
