#include "pc/console/processes.h"

#include "pc/console/console.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace pc::console {
namespace {
// A small file of /proc, read whole; empty when it cannot be read.
std::string read_small(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string s;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, size_t(n));
    ::close(fd);
    return s;
}

void numbers(const std::string& text, std::vector<pid_t>& out) {
    const char* p = text.c_str();
    while (*p) {
        char* end;
        long v = std::strtol(p, &end, 10);
        if (end == p) {
            ++p;
            continue;
        }
        if (v > 0) out.push_back(static_cast<pid_t>(v));
        p = end;
    }
}

// The fields after the command's name in /proc/PID/stat (the name, in parentheses, may
// hold blanks and parentheses itself): field 4 is the parent, field 22 the start time.
bool stat_of(pid_t pid, pid_t& parent, unsigned long long& start) {
    std::string s = read_small("/proc/" + std::to_string(pid) + "/stat");
    size_t close = s.rfind(')');
    if (close == std::string::npos) return false;
    const char* p = s.c_str() + close + 1;
    char* end;
    for (int field = 3; field <= 22; ++field) {
        while (*p == ' ') ++p;
        if (field == 3) {
            if (*p == 'Z') return false;  // a zombie has nothing of its own any more
            ++p;
            continue;
        }
        unsigned long long v = std::strtoull(p, &end, 10);
        if (end == p) return false;
        if (field == 4) parent = static_cast<pid_t>(v);
        if (field == 22) start = v;
        p = end;
    }
    return true;
}

// The children of `pid`, over all its threads; false when the host does not list them.
bool children_of(pid_t pid, std::vector<pid_t>& out) {
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(tasks.c_str());
    if (!d) return false;
    bool listed = false;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::string text = read_small(tasks + "/" + e->d_name + "/children");
        if (!text.empty() || access((tasks + "/" + e->d_name + "/children").c_str(), R_OK) == 0) listed = true;
        numbers(text, out);
    }
    closedir(d);
    return listed;
}

// Every process's parent, from a walk of all of /proc, where children are not listed.
std::vector<std::pair<pid_t, pid_t>> all_parents() {
    std::vector<std::pair<pid_t, pid_t>> all;
    if (DIR* d = opendir("/proc")) {
        while (dirent* e = readdir(d)) {
            pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
            pid_t parent;
            unsigned long long start;
            if (pid > 0 && stat_of(pid, parent, start)) all.push_back({pid, parent});
        }
        closedir(d);
    }
    return all;
}
}  // namespace

std::vector<pid_t> program_processes() {
    pid_t leader = program();
    if (!leader) return {};
    return process_tree(leader, getpid());
}

std::vector<pid_t> process_tree(pid_t root, pid_t reaper) {
    std::vector<pid_t> found;
    pid_t parent;
    unsigned long long root_start;
    if (root <= 0 || !stat_of(root, parent, root_start)) return found;
    found.push_back(root);
    if (reaper > 0) {
        std::vector<pid_t> own;
        children_of(reaper, own);
        for (pid_t c : own) {
            unsigned long long start;
            if (c != root && stat_of(c, parent, start) && start >= root_start) found.push_back(c);
        }
    }
    bool listed = true;
    std::vector<std::pair<pid_t, pid_t>> parents;
    for (size_t i = 0; i < found.size(); ++i) {
        std::vector<pid_t> kids;
        if (listed && !children_of(found[i], kids)) {
            listed = false;
            parents = all_parents();
        }
        if (!listed)
            for (auto [pid, up] : parents)
                if (up == found[i]) kids.push_back(pid);
        for (pid_t k : kids)
            if (std::find(found.begin(), found.end(), k) == found.end()) found.push_back(k);
    }
    return found;
}
}  // namespace pc::console
