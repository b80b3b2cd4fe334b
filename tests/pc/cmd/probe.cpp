// A program for the command interpreter to start: it appends what it was given
// (its path, each argument in brackets, its working folder) to the file named by
// PROBE_LOG, writes "out" to standard output (or, with PROBE_CAT=1, copies standard
// input there) and ends with the status PROBE_EXIT.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (const char* log = std::getenv("PROBE_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "%s\n", argv[0]);
            for (int i = 1; i < argc; ++i) std::fprintf(f, "[%s]\n", argv[i]);
            char cwd[PATH_MAX];
            std::fprintf(f, "cwd %s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
            std::fclose(f);
        }
    }
    const char* cat = std::getenv("PROBE_CAT");
    if (cat && std::strcmp(cat, "1") == 0) {
        int c;
        while ((c = std::getchar()) != EOF) std::putchar(c);
    } else {
        std::puts("out");
    }
    const char* status = std::getenv("PROBE_EXIT");
    return status ? std::atoi(status) : 0;
}
