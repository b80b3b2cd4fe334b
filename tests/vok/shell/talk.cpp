// A stand-in for the programs that run on the console:
//   talk ask FILE      prints "What is your name? ", reads a line, writes it to FILE
//   talk say WORDS     prints the words;  talk err WORDS  the same to standard error
//   talk quiet         prints nothing
//   talk wait          sleeps for 100 seconds
//   talk family FILE   starts a second process; both sleep for 100 seconds; both
//                      process ids are written to FILE
//   talk lines N FILE  prints "line 1" to "line N" (line 5 in red), then reads a line
//                      into FILE
//   talk bracketed FILE  asks for bracketed paste, reads a line into FILE as it came
//   talk flood         prints "y" lines without end, as yes does
//   talk chatter FILE  prints a line every 10 ms while it waits for one to read into FILE
//   talk prompts N     N times: a pause of 40 ms, then "prompt I" alone on a cleared
//                      screen, and a line read
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static std::string words(int argc, char** argv) {
    std::string s;
    for (int i = 2; i < argc; ++i) s += (i > 2 ? " " : "") + std::string(argv[i]);
    return s;
}

int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "";
    if (what == "ask" && argc == 3) {
        std::fputs("What is your name? ", stdout);
        std::fflush(stdout);
        char line[256];
        if (!std::fgets(line, sizeof line, stdin)) return 1;
        FILE* f = std::fopen(argv[2], "w");
        if (!f) return 1;
        std::fputs(line, f);
        return std::fclose(f) == 0 ? 0 : 1;
    }
    if (what == "say") return std::printf("%s\n", words(argc, argv).c_str()) < 0;
    if (what == "err") return std::fprintf(stderr, "%s\n", words(argc, argv).c_str()) < 0;
    if (what == "quiet") return 0;
    if (what == "wait" || (what == "family" && argc == 3)) {
        if (what == "family") {
            pid_t child = fork();
            if (child < 0) return 1;
            if (child > 0) {
                FILE* f = std::fopen(argv[2], "w");
                if (!f) return 1;
                std::fprintf(f, "%d %d\n", int(getpid()), int(child));
                std::fclose(f);
            }
        }
        for (int i = 0; i < 100; ++i) sleep(1);
        return 0;
    }
    auto read_into = [](const char* path) {
        char line[256];
        if (!std::fgets(line, sizeof line, stdin)) return 1;
        FILE* f = std::fopen(path, "w");
        if (!f) return 1;
        std::fputs(line, f);
        return std::fclose(f) == 0 ? 0 : 1;
    };
    if (what == "lines" && argc == 4) {
        for (int i = 1, n = std::atoi(argv[2]); i <= n; ++i)
            std::printf(i == 5 ? "\x1b[31mline %d\x1b[0m\n" : "line %d\n", i);
        std::fflush(stdout);
        return read_into(argv[3]);
    }
    if (what == "bracketed" && argc == 3) {
        std::fputs("\x1b[?2004hPaste here: ", stdout);
        std::fflush(stdout);
        return read_into(argv[2]);
    }
    if (what == "flood") {
        for (;;)
            if (std::fputs("y\n", stdout) < 0) return 1;
    }
    if (what == "chatter" && argc == 3) {
        for (int i = 0;; ++i) {
            pollfd p{STDIN_FILENO, POLLIN, 0};
            if (poll(&p, 1, 10) > 0) return read_into(argv[2]);
            std::printf("tick %d\n", i);
            std::fflush(stdout);
        }
    }
    if (what == "prompts" && argc == 3) {
        for (int i = 1, n = std::atoi(argv[2]); i <= n; ++i) {
            usleep(40000);
            std::printf("\x1b[H\x1b[2Jprompt %d ", i);
            std::fflush(stdout);
            char line[256];
            if (!std::fgets(line, sizeof line, stdin)) return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "talk: what?\n");
    return 2;
}
