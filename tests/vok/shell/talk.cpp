// A stand-in for the programs that run on the console:
//   talk ask FILE      prints "What is your name? ", reads a line, writes it to FILE
//   talk say WORDS     prints the words;  talk err WORDS  the same to standard error
//   talk quiet         prints nothing
//   talk wait          sleeps for 100 seconds
//   talk family FILE   starts a second process; both sleep for 100 seconds; both
//                      process ids are written to FILE
//   talk lines N FILE  prints "line 1" to "line N" (line 5 in red), then reads a line
//                      into FILE; without FILE it ends after them
//   talk bracketed FILE  asks for bracketed paste, reads a line into FILE as it came
//   talk flood         prints "y" lines without end, as yes does
//   talk chatter FILE  prints a line every 10 ms while it waits for one to read into FILE
//   talk prompts N [LINES]  prints LINES lines of "flood" first (none without), then
//                      N times: a pause of 40 ms, then "prompt I" alone on a cleared
//                      screen, and a line read
//   talk deaf FILE     ignores hang-ups, starts a second process in a session of its
//                      own that ignores them too; both pause for ever; both process
//                      ids are written to FILE
//   talk find WORD FILE  waits (up to 20 s) until a process whose first argument is
//                      WORD runs, and writes the ids of all such to FILE, one a line
//   talk zombies FILE  waits (up to 20 s) until its parent has no child that has ended
//                      unreaped, and writes how many are left to FILE
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The ids of the processes of the host for which `is` holds, given the whole
// /proc/<id>/stat line and the command line (arguments NUL-separated).
template <typename Test>
static std::vector<int> processes(Test is) {
    std::vector<int> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* e = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
        std::string base = std::string("/proc/") + e->d_name, stat, cmdline;
        std::getline(std::ifstream(base + "/stat"), stat);
        std::ifstream args(base + "/cmdline");
        cmdline.assign(std::istreambuf_iterator<char>(args), std::istreambuf_iterator<char>());
        if (!stat.empty() && is(stat, cmdline)) found.push_back(std::atoi(e->d_name));
    }
    closedir(proc);
    return found;
}

// The state letter and the parent in a /proc/<id>/stat line.
static bool state_of(const std::string& stat, char& state, int& parent) {
    size_t close = stat.rfind(')');
    return close != std::string::npos && std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2;
}

static bool write_ids(const char* path, const std::vector<int>& ids) {
    FILE* f = std::fopen(path, "w");
    if (!f) return false;
    for (int id : ids) std::fprintf(f, "%d\n", id);
    return std::fclose(f) == 0;
}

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
    if (what == "lines" && (argc == 3 || argc == 4)) {
        for (int i = 1, n = std::atoi(argv[2]); i <= n; ++i)
            std::printf(i == 5 ? "\x1b[31mline %d\x1b[0m\n" : "line %d\n", i);
        std::fflush(stdout);
        return argc == 4 ? read_into(argv[3]) : 0;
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
    if (what == "prompts" && (argc == 3 || argc == 4)) {
        for (int i = 0, n = argc == 4 ? std::atoi(argv[3]) : 0; i < n; ++i) std::fputs("flood\n", stdout);
        for (int i = 1, n = std::atoi(argv[2]); i <= n; ++i) {
            usleep(40000);
            std::printf("\x1b[H\x1b[2Jprompt %d ", i);
            std::fflush(stdout);
            char line[256];
            if (!std::fgets(line, sizeof line, stdin)) return 1;
        }
        return 0;
    }
    if (what == "deaf" && argc == 3) {
        signal(SIGHUP, SIG_IGN);
        pid_t child = fork();
        if (child < 0) return 1;
        if (child == 0) {
            setsid();
            for (;;) pause();
        }
        if (!write_ids(argv[2], {int(getpid()), int(child)})) return 1;
        for (;;) pause();
    }
    if (what == "find" && argc == 4) {
        const std::string word = argv[2];
        std::vector<int> found;
        for (int i = 0; i < 200 && found.empty(); ++i) {
            found = processes([&](const std::string& stat, const std::string& cmdline) {
                size_t first = cmdline.find('\0');
                char state;
                int parent;
                return state_of(stat, state, parent) && state != 'Z' && first != std::string::npos &&
                       cmdline.compare(first + 1, std::string::npos, word + '\0') == 0;
            });
            if (found.empty()) usleep(100000);
        }
        return write_ids(argv[3], found) ? 0 : 1;
    }
    if (what == "zombies" && argc == 3) {
        const int pc = int(getppid());
        std::vector<int> left;
        for (int i = 0; i < 200; ++i) {
            left = processes([&](const std::string& stat, const std::string&) {
                char state;
                int parent;
                return state_of(stat, state, parent) && parent == pc && state == 'Z';
            });
            if (left.empty()) break;
            usleep(100000);
        }
        FILE* f = std::fopen(argv[2], "w");
        if (!f) return 1;
        std::fprintf(f, "%zu\n", left.size());
        return std::fclose(f) == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "talk: what?\n");
    return 2;
}
