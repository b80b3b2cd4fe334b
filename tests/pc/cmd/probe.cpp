// A program for the command interpreter to start: it appends what it was given
// (its path, each argument in brackets, its working folder) to the file named by
// PROBE_LOG, writes "out" to standard output (or, with PROBE_CAT=1, copies standard
// input there) and ends with the status PROBE_EXIT. With PROBE_ERR=1 it also writes
// "err" to standard error; with PROBE_TTY=1 it logs what it has for a terminal; with
// PROBE_READ=1 it logs the line it reads from standard input ("eof" for none); with
// PROBE_SIGNALS=1 the signals it has ignored and blocked. Built with PROBE_NO_TERMINAL,
// its file says that it never reads a terminal.
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef PROBE_NO_TERMINAL
#include "pc/rt/no_terminal.h"
VOKPC_NO_TERMINAL;
#endif

static bool on(const char* name) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, "1") == 0;
}

int main(int argc, char** argv) {
    FILE* log = nullptr;
    if (const char* path = std::getenv("PROBE_LOG")) log = std::fopen(path, "a");
    if (log) {
        std::fprintf(log, "%s\n", argv[0]);
        for (int i = 1; i < argc; ++i) std::fprintf(log, "[%s]\n", argv[i]);
        char cwd[PATH_MAX];
        std::fprintf(log, "cwd %s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
        std::fflush(log);
    }
    if (log && on("PROBE_TTY")) {
        winsize ws{};
        ioctl(STDIN_FILENO, TIOCGWINSZ, &ws);
        const char* term = std::getenv("TERM");
        std::fprintf(log, "tty %d%d%d size %dx%d term %s leader %d foreground %d\n", isatty(0), isatty(1), isatty(2),
                     ws.ws_col, ws.ws_row, term ? term : "-", getsid(0) == getpid(), tcgetpgrp(0) == getpgrp());
    }
    if (log && on("PROBE_SIGNALS")) {
        // As the process table has them: "SigIgn:\t<hex>" and "SigBlk:\t<hex>".
        FILE* status = std::fopen("/proc/self/status", "r");
        char line[256];
        std::string ignored = "?", blocked = "?";
        while (status && std::fgets(line, sizeof line, status)) {
            line[std::strcspn(line, "\n")] = 0;
            if (std::strncmp(line, "SigIgn:\t", 8) == 0) ignored = line + 8;
            if (std::strncmp(line, "SigBlk:\t", 8) == 0) blocked = line + 8;
        }
        if (status) std::fclose(status);
        std::fprintf(log, "ignored %s blocked %s\n", ignored.c_str(), blocked.c_str());
    }
    if (on("PROBE_READ")) {
        char line[256];
        bool got = std::fgets(line, sizeof line, stdin) != nullptr;
        if (log) std::fprintf(log, "read %s", got ? line : "eof\n");
    }
    if (on("PROBE_CAT")) {
        int c;
        while ((c = std::getchar()) != EOF) std::putchar(c);
    } else {
        std::puts("out");
    }
    std::fflush(stdout);
    if (on("PROBE_ERR")) std::fputs("err\n", stderr);
    if (log) std::fclose(log);
    const char* status = std::getenv("PROBE_EXIT");
    return status ? std::atoi(status) : 0;
}
