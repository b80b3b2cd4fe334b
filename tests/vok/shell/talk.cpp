// A stand-in for the programs that run on the console:
//   talk ask FILE      prints "What is your name? ", reads a line, writes it to FILE
//   talk say WORDS     prints the words;  talk err WORDS  the same to standard error
//   talk quiet         prints nothing
//   talk wait          sleeps for 100 seconds
//   talk family FILE   starts a second process; both sleep for 100 seconds; both
//                      process ids are written to FILE
#include <unistd.h>

#include <cstdio>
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
    std::fprintf(stderr, "talk: what?\n");
    return 2;
}
