#include "pc/console/waiting.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace pc::console {
namespace {
bool read_line(const std::string& path, std::string& out) {
    std::ifstream f(path);
    return static_cast<bool>(std::getline(f, out));
}

bool is_terminal(pid_t pid, long fd, const std::string& terminal) {
    char link[PATH_MAX];
    std::string p = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    ssize_t n = readlink(p.c_str(), link, sizeof link - 1);
    if (n <= 0) return false;
    link[n] = 0;
    return terminal == link || std::strcmp(link, "/dev/tty") == 0;
}

enum class Wait { reading, other, unknown };

// What the sleeping process `pid` waits in.
Wait waits_in(pid_t pid, const std::string& terminal) {
    std::string line;
    if (!read_line("/proc/" + std::to_string(pid) + "/syscall", line)) return Wait::unknown;
    std::istringstream in(line);
    long nr = -1;
    std::string fd_hex;
    if (!(in >> nr >> fd_hex)) return Wait::unknown;  // "running" or nothing to tell
    long fd = std::strtol(fd_hex.c_str(), nullptr, 16);
    switch (nr) {
    case SYS_read:
    case SYS_readv:
        return is_terminal(pid, fd, terminal) ? Wait::reading : Wait::other;
#ifdef SYS_poll
    case SYS_poll:
#endif
#ifdef SYS_select
    case SYS_select:
#endif
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
#endif
    case SYS_ppoll:
    case SYS_pselect6:
    case SYS_epoll_pwait:
        // Which files it watches is not told; one with the terminal as its input waits for it.
        return is_terminal(pid, 0, terminal) ? Wait::reading : Wait::other;
    default:
        return Wait::other;
    }
}
// The state letter and session of process `pid`; false when it is gone.
bool state_of(const std::string& pid, char& state, int& sid) {
    std::string stat;
    if (!read_line("/proc/" + pid + "/stat", stat)) return false;
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return false;
    int ppid = 0, pgrp = 0;
    return std::sscanf(stat.c_str() + close + 1, " %c %d %d %d", &state, &ppid, &pgrp, &sid) == 4;
}
}  // namespace

Activity session_activity(pid_t session, const std::string& terminal) {
    // While the program works its leader mostly runs, and that alone tells: no need to
    // read every process of the host.
    char state = 0;
    int sid = 0;
    if (state_of(std::to_string(session), state, sid) && sid == session && state == 'R') return Activity::busy;
    DIR* proc = opendir("/proc");
    if (!proc) return Activity::unknown;
    bool reading = false, unknown = false, any = false;
    while (dirent* e = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
        pid_t pid = static_cast<pid_t>(std::atol(e->d_name));
        if (!state_of(e->d_name, state, sid)) continue;
        if (sid != session || state == 'Z' || state == 'X') continue;
        any = true;
        if (state == 'R') {
            closedir(proc);
            return Activity::busy;
        }
        switch (waits_in(pid, terminal)) {
        case Wait::reading: reading = true; break;
        case Wait::unknown: unknown = true; break;
        case Wait::other: break;
        }
    }
    closedir(proc);
    if (reading) return Activity::reading;
    if (unknown || !any) return Activity::unknown;
    return Activity::idle;
}
}  // namespace pc::console
