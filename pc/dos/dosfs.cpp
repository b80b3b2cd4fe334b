#include "pc/dos/dosfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <unordered_map>
#include <vector>

namespace pc::dosfs {
namespace {
struct State {
    std::array<std::string, 26> drives{};
    std::array<std::vector<std::string>, 26> cwd{};  // components below the drive's root
    int current = 2;
    // Held files by drive letter and upper-case components, as "D:\SUB\M.MNU".
    std::unordered_map<std::string, std::shared_ptr<const std::string>> held;
    bool held_only = false;
};
State state;

bool is_sep(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (is_sep(c)) {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// Applies . and .. to a component list; .. at the root stays at the root, as in DOS.
void normalise(std::vector<std::string>& parts) {
    std::vector<std::string> out;
    for (auto& p : parts) {
        if (p == ".") continue;
        if (p == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(p);
    }
    parts.swap(out);
}

std::string match(const std::string& folder, const std::string& name) {
    struct stat st;
    std::string exact = folder == "/" ? "/" + name : folder + "/" + name;
    if (lstat(exact.c_str(), &st) == 0) return name;
    DIR* d = opendir(folder.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

std::string join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Splits a DOS path into its drive and normalised components.
bool parse(const char* dos_path, int& drive, std::vector<std::string>& parts) {
    if (!dos_path || !*dos_path) return false;
    std::string p = dos_path;
    drive = state.current;
    if (p.size() >= 2 && p[1] == ':') {
        unsigned char l = static_cast<unsigned char>(p[0]);
        if (!std::isalpha(l)) return false;
        drive = std::toupper(l) - 'A';
        p = p.substr(2);
    }
    if (drive < 0 || drive >= 26 || state.drives[drive].empty()) return false;
    if (!p.empty() && is_sep(p[0])) {
        parts = split(p);
    } else {
        parts = state.cwd[drive];
        for (auto& c : split(p)) parts.push_back(c);
    }
    normalise(parts);
    return true;
}

// The host path of a drive's components. `seen`, when given, gets what the one look
// at the whole path found, or a mode of 0 when that look did not find it.
std::string host_of(int drive, const std::vector<std::string>& parts, struct stat* seen = nullptr) {
    std::string h = state.drives[drive];
    if (seen) seen->st_mode = 0;
    // Most paths are written as the host spells them: when the whole path is there as
    // written, every component matches itself, and one look does for all of them.
    if (!parts.empty()) {
        std::string exact = h;
        for (auto& c : parts) exact = join(exact, c);
        struct stat st;
        if (lstat(exact.c_str(), &st) == 0) {
            if (seen) *seen = st;
            return exact;
        }
    }
    bool exists = true;
    for (auto& c : parts) {
        std::string m = exists ? match(h, c) : std::string{};
        if (m.empty()) exists = false;
        h = join(h, m.empty() ? c : m);
    }
    return h;
}
}  // namespace

namespace {
// The key of a held file: the path resolved as any other, its drive and components
// upper-cased, as "D:\SUB\M.MNU".
bool held_key(const char* dos_path, std::string& key) {
    int drive;
    std::vector<std::string> parts;
    if (is_nul(dos_path) || !parse(dos_path, drive, parts)) return false;
    key.assign(1, static_cast<char>('A' + drive));
    key += ':';
    for (const auto& part : parts) {
        key += '\\';
        for (char c : part) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return true;
}
}  // namespace

void hold(const char* dos_path, const void* bytes, size_t size) {
    std::string key;
    if (!held_key(dos_path, key)) return;
    state.held[key] = std::make_shared<const std::string>(static_cast<const char*>(bytes), size);
}

std::shared_ptr<const std::string> held(const char* dos_path) {
    if (state.held.empty()) return nullptr;  // the shell's own case: nothing is held
    std::string key;
    if (!held_key(dos_path, key)) return nullptr;
    auto it = state.held.find(key);
    return it == state.held.end() ? nullptr : it->second;
}

void hold_only(bool only) { state.held_only = only; }

void reset(const std::array<std::string, 26>& drives) {
    state = State{};
    state.drives = drives;
    state.current = 2;
    char buf[4096];
    std::string dos;
    if (getcwd(buf, sizeof buf) && to_dos(buf, dos)) {
        state.current = std::toupper(static_cast<unsigned char>(dos[0])) - 'A';
        state.cwd[state.current] = split(dos.substr(2));
    } else {
        for (int i = 0; i < 26; ++i)
            if (!drives[i].empty()) {
                state.current = i;
                break;
            }
    }
}

bool is_nul(const char* dos_path) {
    if (!dos_path) return false;
    const char* base = dos_path;
    for (const char* c = dos_path; *c; ++c)
        if (is_sep(*c) || *c == ':') base = c + 1;
    // The device name wins whatever follows its dot: NUL, nul.txt, NUL.LST.
    return strncasecmp(base, "NUL", 3) == 0 && (base[3] == 0 || base[3] == '.');
}

namespace {
bool resolve(const char* dos_path, std::string& host, struct stat* seen) {
    if (seen) seen->st_mode = 0;
    if (is_nul(dos_path)) {
        host = "/dev/null";
        return true;
    }
    int drive;
    std::vector<std::string> parts;
    if (!parse(dos_path, drive, parts)) return false;
    host = host_of(drive, parts, seen);
    return true;
}
}  // namespace

bool to_host(const char* dos_path, std::string& host) { return resolve(dos_path, host, nullptr); }

int open_file(const char* dos_path, int flags, std::string& host) {
    struct stat st;
    if ((state.held_only && !is_nul(dos_path)) || !resolve(dos_path, host, &st)) {
        errno = ENOENT;
        return -1;
    }
    const bool device = is_nul(dos_path);
    auto wanted = [device](const struct stat& st) { return device ? S_ISCHR(st.st_mode) : S_ISREG(st.st_mode); };
    // What is there already is looked at before it is opened: opening some devices
    // does something by itself. A regular file (no link) found as the path was
    // resolved has been looked at already.
    if (!S_ISREG(st.st_mode) && stat(host.c_str(), &st) == 0 && !wanted(st)) {
        errno = ENOENT;
        return -1;
    }
    // A file is emptied by hand, once it is known to be one: truncating a file that is
    // empty already would make some file systems (ext4) write it out at its close, as
    // for a file replaced in place; a temporary report would then cost a disk write
    // and its discard. An empty file only gets the times the truncation gives it.
    const bool truncate = !device && (flags & O_TRUNC);
    // Without waiting, in case a FIFO took the file's place meanwhile.
    int fd = ::open(host.c_str(), (truncate ? flags & ~O_TRUNC : flags) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !wanted(st)) {
        ::close(fd);
        errno = ENOENT;
        return -1;
    }
    if (truncate && st.st_size > 0 && ftruncate(fd, 0) != 0) {
        int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    if (truncate && st.st_size == 0) {
        static const struct timespec changed_now[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        futimens(fd, changed_now);
    }
    // The status flags as asked, without the O_NONBLOCK of the open: no need to read
    // them back first.
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool to_dos(const std::string& host, std::string& dos) {
    int best = -1;
    size_t best_len = 0;
    for (int i = 0; i < 26; ++i) {
        const std::string& f = state.drives[i];
        if (f.empty()) continue;
        bool inside = f == "/" ? host.rfind('/', 0) == 0
                               : host.compare(0, f.size(), f) == 0 &&
                                     (host.size() == f.size() || host[f.size()] == '/');
        if (inside && (best < 0 || f.size() > best_len)) {
            best = i;
            best_len = f.size();
        }
    }
    if (best < 0) return false;
    std::string rest = state.drives[best] == "/" ? host : host.substr(best_len);
    // A host name holding a backslash has no DOS spelling: it would read back as two
    // names, another file.
    if (rest.find('\\') != std::string::npos) return false;
    auto parts = split(rest);
    normalise(parts);
    dos = std::string(1, static_cast<char>('A' + best)) + ":";
    if (parts.empty()) dos += "\\";
    for (auto& c : parts) dos += "\\" + c;
    return true;
}

std::string match_name(const std::string& folder, const std::string& name) { return match(folder, name); }

int current_drive() { return state.current; }

bool is_mapped(int drive) { return drive >= 0 && drive < 26 && !state.drives[drive].empty(); }

bool select_drive(int drive) {
    if (!is_mapped(drive)) return false;
    state.current = drive;
    return true;
}

std::string current_directory(int drive) {
    if (drive < 0 || drive >= 26) return "\\";
    std::string d;
    for (auto& c : state.cwd[drive]) d += "\\" + c;
    return d.empty() ? "\\" : d;
}

bool change_directory(const char* dos_path) {
    int drive;
    std::vector<std::string> parts;
    if (!parse(dos_path, drive, parts)) return false;
    // Store the names as the host spells them, so the current directory reads back
    // the way the folders are really called.
    std::string h = state.drives[drive];
    std::vector<std::string> real;
    for (auto& c : parts) {
        std::string m = match(h, c);
        if (m.empty()) return false;
        h = join(h, m);
        real.push_back(m);
    }
    struct stat st;
    if (stat(h.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    state.cwd[drive] = real;
    return true;
}

std::string host_cwd() { return host_of(state.current, state.cwd[state.current]); }
}  // namespace pc::dosfs
