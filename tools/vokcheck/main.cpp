// vokcheck [--format=text|json] [--all] [--tree] [FOLDER]: checks the shell's configuration in
// FOLDER (the current folder by default) and reports every mistake with its place.
// Exit status 0 without errors, 1 with errors, 2 when FOLDER or its VOK.INI cannot be
// read or on a usage error. It never writes a file and never starts a program.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/vokcheck/check.h"

namespace {
int Usage() {
    std::fprintf(stderr,
                 "usage: vokcheck [--format=text|json] [--all] [--tree] [FOLDER]\n"
                 "  Checks VOK.INI in FOLDER (default: the current folder) and every file it names.\n"
                 "  --all   lists every finding; without it, repeats of one kind in one file are one line\n"
                 "  --tree  lists the menu entries the shell shows instead of the findings\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    bool json = false, tree = false, all = false;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--format=json") {
            json = true;
        } else if (a == "--format=text") {
            json = false;
        } else if (a == "--all") {
            all = true;
        } else if (a == "--tree") {
            tree = true;
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (folder) {
            return Usage();
        } else {
            folder = argv[i];
        }
    }
    vokcheck::Check check;
    if (!vokcheck::CheckFolder(folder ? folder : ".", check)) return 2;
    std::string out;
    if (tree) {
        out = check.tree;
    } else if (json) {
        vokcheck::PrintJson(check, out, all);
    } else {
        vokcheck::PrintText(check, out, all);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return vokcheck::CountOf(check, vokcheck::Severity::error) ? 1 : 0;
}
