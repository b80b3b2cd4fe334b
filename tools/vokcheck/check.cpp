// The whole check of one folder, and its two forms of output.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "pc/boot.h"
#include "pc/dosfs.h"
#include "pc/settings.h"
#include "tools/vokcheck/check.h"
#include "vok/globals.h"

namespace vokcheck {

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

void PrintText(const Check& c, std::string& out) {
    for (const Finding& f : c.findings)
        out += f.file + ":" + std::to_string(f.line) + ":" + std::to_string(f.column) + ": " + Name(f.severity) +
               ": " + f.message + "\n";
    int notes = CountOf(c, Severity::note);
    out += Counted(CountOf(c, Severity::error), "error") + ", " + Counted(CountOf(c, Severity::warning), "warning") +
           (notes ? ", " + Counted(notes, "note") : "") + "\n";
}

void PrintJson(const Check& c, std::string& out) {
    out += "{\"findings\": [";
    for (size_t i = 0; i < c.findings.size(); ++i) {
        const Finding& f = c.findings[i];
        out += std::string(i ? ",\n  " : "\n  ") + "{\"file\": " + Json(f.file) + ", \"line\": " +
               std::to_string(f.line) + ", \"column\": " + std::to_string(f.column) + ", \"severity\": \"" +
               Name(f.severity) + "\", \"message\": " + Json(f.message) + "}";
    }
    out += std::string(c.findings.empty() ? "" : "\n") + "], \"errors\": " + std::to_string(CountOf(c, Severity::error)) +
           ", \"warnings\": " + std::to_string(CountOf(c, Severity::warning)) +
           ", \"notes\": " + std::to_string(CountOf(c, Severity::note)) + "}\n";
}

}  // namespace vokcheck
