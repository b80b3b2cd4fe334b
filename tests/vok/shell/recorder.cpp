// A stand-in for the programs the shell starts (the mode utility, the programs of
// CALL actions): it appends one line to "<its own path>.log" holding its working
// folder and then each argument, separated by '|', and prints the same line.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    char cwd[PATH_MAX];
    std::string line = getcwd(cwd, sizeof cwd) ? cwd : "?";
    for (int i = 1; i < argc; ++i) line += std::string("|") + argv[i];
    std::string log = std::string(argv[0]) + ".log";
    if (FILE* f = std::fopen(log.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
    std::printf("%s\n", line.c_str());
    return 0;
}
