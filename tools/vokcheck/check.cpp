// The whole check of one folder, and its two forms of output.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "pc/machine/boot.h"
#include "pc/dos/dosfs.h"
#include "pc/machine/settings.h"
#include "tools/vokcheck/check.h"
#include "vok/globals.h"

namespace vokcheck {

namespace {
// The drives the shell's PC maps, from the environment as it reads VOKPC_DRIVE_<L>
// (C: is the host's root unless set; a folder's name is taken as it stands, blanks
// and all); a value that names no folder is a finding, and its drive is left out.
std::array<std::string, 26> EnvironmentDrives(Check& c) {
    std::array<std::string, 26> drives{};
    drives[2].assign(1, '/');
    for (int i = 0; i < 26; ++i) {
        std::string name = std::string("VOKPC_DRIVE_") + static_cast<char>('A' + i);
        const char* v = std::getenv(name.c_str());
        if (!v) continue;
        std::string folder = v;
        drives[static_cast<size_t>(i)].clear();  // empty: no such drive
        if (folder.empty()) continue;
        struct stat st;
        std::string why;
        if (folder[0] != '/')
            why = "is not an absolute host folder";
        else if (stat(folder.c_str(), &st) != 0)
            why = "does not exist";
        else if (!S_ISDIR(st.st_mode))
            why = "is a file, not a folder";
        if (!why.empty()) {
            AddAt(c, name, -1, 0, 0, Severity::error,
                  name + " names " + Quote(folder) + ", which " + why + "; the shell's PC refuses to start with it");
            continue;
        }
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        drives[static_cast<size_t>(i)] = folder;
    }
    return drives;
}

// The shell's folder as the shell names it (its program directory), by the drives of
// the environment; a folder that no drive holds, or whose path is too long to open
// VOK.INI by, is a finding and leaves the name empty.
void NameShellFolder(Check& c) {
    pc::dosfs::reset(EnvironmentDrives(c));
    std::string dos;
    if (!pc::dosfs::to_dos(c.folder, dos)) {
        AddAt(c, "VOK.INI", 0, 1, 1, Severity::error,
              c.folder.find('\\') != std::string::npos
                  ? "the folder's path holds a backslash, which no path of the shell's PC can name; the shell "
                    "does not start"
                  : "the folder lies on no drive of the shell's PC (C: is the host's root unless VOKPC_DRIVE_C "
                    "says otherwise); the shell does not start");
        return;
    }
    if (dos.size() > 2 && dos.back() == '\\') dos.pop_back();  // the root: "C:" and a backslash per name
    c.dos_folder = dos;
    // The shell leaves room in its paths for a name of 8.3 and its backslash.
    constexpr size_t NAME_ROOM = 1 + 12;
    if (dos.size() + NAME_ROOM > PC_PATH_LIMIT) {
        AddAt(c, "VOK.INI", 0, 1, 1, Severity::error,
              "the folder's path as the shell names it has " + std::to_string(dos.size()) +
                  " characters, more than the " + std::to_string(PC_PATH_LIMIT - NAME_ROOM) +
                  " that the PC's paths of " + std::to_string(PC_PATH_LIMIT) +
                  " characters leave beside a file name of 8.3; the shell stops at start. Move the folder to a "
                  "shorter path or make it a drive of its own with VOKPC_DRIVE_<L> (its files are checked as if "
                  "it were)");
        c.dos_folder.clear();
    }
}
}  // namespace

bool CheckFolder(const std::string& folder, Check& c) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(folder, ec).lexically_normal();
    std::string d = dir.string();
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    struct stat st;
    if (ec || stat(d.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "vokcheck: %s is not a folder that can be read\n", folder.c_str());
        return false;
    }
    c.folder = d;
    NameShellFolder(c);
    // The shell's folder is drive D:, its program directory and current directory; C: is
    // the host's root, where the shell's users name host folders.
    pc::Settings& s = pc::settings();
    s = pc::Settings{};
    s.drives[2].assign(1, '/');  // not = "/": GCC 12 warns falsely (-Wrestrict) on it optimised
    s.drives[3] = d;
    pc::boot_core();
    pc::dosfs::select_drive(3);
    pc::dosfs::change_directory("D:\\");
    static char exe_path[] = "D:";
    vok_str[EXE_PATH] = exe_path;

    std::string host, why;
    if (!ResolveName("VOK.INI", host) || !(c.ini = LoadSource(c, host, &why))) {
        std::fprintf(stderr, "vokcheck: %s/VOK.INI %s\n", folder.c_str(), why.empty() ? "cannot be read" : why.c_str());
        return false;
    }
    CheckIni(c);
    CheckFiles(c);
    CheckMenus(c);
    std::stable_sort(c.findings.begin(), c.findings.end(), [](const Finding& a, const Finding& b) {
        if (a.file_order != b.file_order) return a.file_order < b.file_order;
        if (a.line != b.line) return a.line < b.line;
        return a.column < b.column;
    });
    return true;
}

namespace {
const char* Name(Severity s) { return s == Severity::error ? "error" : s == Severity::warning ? "warning" : "note"; }

std::string Counted(int n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string Json(const std::string& s) {
    std::string out = "\"";
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}
}  // namespace

int CountOf(const Check& c, Severity sev) {
    return static_cast<int>(std::count_if(c.findings.begin(), c.findings.end(),
                                          [sev](const Finding& f) { return f.severity == sev; }));
}

namespace {
// What is listed: each finding, or for a group of repeats its first one and how many
// the group holds.
struct Listed {
    const Finding* f;
    int count;
};

std::vector<Listed> Listing(const Check& c, bool all) {
    std::vector<Listed> out;
    std::map<std::string, size_t> groups;  // file, severity and group text: its place in out
    for (const Finding& f : c.findings) {
        if (!all && !f.group.empty()) {
            std::string key = f.file + '\n' + Name(f.severity) + '\n' + f.group;
            auto [it, fresh] = groups.emplace(key, out.size());
            if (!fresh) {
                ++out[it->second].count;
                continue;
            }
        }
        out.push_back({&f, 1});
    }
    return out;
}

std::string Message(const Listed& l) {
    return l.count == 1 ? l.f->message : std::to_string(l.count) + " " + l.f->group + " (first here)";
}

// A finding of the environment names the variable and no place.
std::string Place(const Finding& f) {
    return f.line == 0 ? f.file : f.file + ":" + std::to_string(f.line) + ":" + std::to_string(f.column);
}
}  // namespace

void PrintText(const Check& c, std::string& out, bool all) {
    for (const Listed& l : Listing(c, all))
        out += Place(*l.f) + ": " + Name(l.f->severity) + ": " + Message(l) + "\n";
    int notes = CountOf(c, Severity::note);
    out += Counted(CountOf(c, Severity::error), "error") + ", " + Counted(CountOf(c, Severity::warning), "warning") +
           (notes ? ", " + Counted(notes, "note") : "") + "\n";
}

void PrintJson(const Check& c, std::string& out, bool all) {
    out += "{\"findings\": [";
    std::vector<Listed> listed = Listing(c, all);
    for (size_t i = 0; i < listed.size(); ++i) {
        const Finding& f = *listed[i].f;
        out += std::string(i ? ",\n  " : "\n  ") + "{\"file\": " + Json(f.file) + ", \"line\": " +
               std::to_string(f.line) + ", \"column\": " + std::to_string(f.column) + ", \"severity\": \"" +
               Name(f.severity) + "\", \"message\": " + Json(Message(listed[i])) +
               (listed[i].count > 1 ? ", \"count\": " + std::to_string(listed[i].count) : std::string()) + "}";
    }
    out += std::string(listed.empty() ? "" : "\n") + "], \"errors\": " + std::to_string(CountOf(c, Severity::error)) +
           ", \"warnings\": " + std::to_string(CountOf(c, Severity::warning)) +
           ", \"notes\": " + std::to_string(CountOf(c, Severity::note)) + "}\n";
}

}  // namespace vokcheck
