// crt::system: runs one DOS command line as a host process, started directly (never
// through a host shell), in the host folder of the current DOS directory, on the
// programs' console, and waits.
// (The run-time header first: the host's open flags are macros of the same names.)
#include "pc/rt/crt.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/cmd/command_line.h"
#include "pc/cmd/spawn.h"
#include "pc/console/console.h"
#include "pc/console/own_output.h"
#include "pc/dos/dosfs.h"
#include "pc/input/input.h"

namespace pc::cmd {
namespace {
// An executable regular file in a format the host starts by itself (a program image
// or a script naming its interpreter). Checked before anything is opened, so that a
// file that could never start leaves no redirection file behind.
// With `no_terminal`, also whether the program declares that it never reads a terminal,
// from the same read of its head.
bool runnable(const std::string& host, bool* no_terminal = nullptr) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(host.c_str(), X_OK) != 0) return false;
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char head[program_head_size];
    ssize_t n = ::pread(fd, head, no_terminal ? sizeof head : 4, 0);
    bool ok = (n >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) || (n >= 2 && head[0] == '#' && head[1] == '!');
    if (no_terminal) *no_terminal = ok && declares_no_terminal(fd, head, size_t(n));
    ::close(fd);
    return ok;
}

// The name as written and, for a .EXE, .COM or .BAT name, the name without it: the
// host's programs carry no such extension.
std::vector<std::string> spellings(const std::string& name) {
    std::vector<std::string> s{name};
    size_t dot = name.rfind('.');
    size_t sep = name.find_last_of("\\:");
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep) && dot > 0) {
        const char* ext = name.c_str() + dot;
        if (strcasecmp(ext, ".EXE") == 0 || strcasecmp(ext, ".COM") == 0 || strcasecmp(ext, ".BAT") == 0)
            s.push_back(name.substr(0, dot));
    }
    return s;
}

}  // namespace

namespace {
std::string find(const std::string& word, bool* no_terminal) {
    auto names = spellings(word);
    std::string h;
    // A DOS path, or a bare name taken relative to the current directory.
    for (auto& n : names)
        if (dosfs::to_host(n.c_str(), h) && !dosfs::is_nul(n.c_str()) && runnable(h, no_terminal)) return h;
    if (is_dos_path(word) || word.find('/') != std::string::npos) return {};
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string all = path;
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::string dir = all.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        for (auto& n : names) {
            std::string m = dosfs::match_name(dir, n);
            if (m.empty()) continue;
            std::string f = dir + "/" + m;
            if (runnable(f, no_terminal)) return f;
        }
    }
    return {};
}
}  // namespace

std::string find_program(const std::string& word) { return find(word, nullptr); }

namespace {
struct Redirection {
    int fd = -1;
    std::string host;
    bool created = false;  // this run made the file, so a failed start takes it away

    ~Redirection() {
        if (fd >= 0) ::close(fd);
    }
    void discard() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (created) ::unlink(host.c_str());
    }
};

// Redirections go through the file view: a folder, FIFO or device is no target.
bool open_input(const std::string& dos, Redirection& r) {
    r.fd = dosfs::open_file(dos.c_str(), O_RDONLY, r.host);
    return r.fd >= 0;
}

bool open_output(const std::string& dos, bool append, Redirection& r) {
    std::string host;
    struct stat st;
    // The null device is never made, nor taken away.
    bool existed = dosfs::is_nul(dos.c_str()) || (dosfs::to_host(dos.c_str(), host) && stat(host.c_str(), &st) == 0);
    r.fd = dosfs::open_file(dos.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), r.host);
    r.created = r.fd >= 0 && !existed;
    return r.fd >= 0;
}

int run(const char* command, const unsigned char* literal) {
    // The window was closed while the program ran: the user has asked to leave.
    if (input::leaving()) return -1;
    CommandLine cl;
    if (!parse(command, literal, cl)) return -1;
    bool no_terminal = false;
    std::string program = find(cl.words[0], &no_terminal);
    if (program.empty()) {
        console::say("Can not run " + cl.words[0] + ": no such program.");
        return -1;
    }

    std::vector<std::string> args{program};
    for (size_t i = 1; i < cl.words.size(); ++i) {
        std::string h;
        const std::string& w = cl.words[i];
        args.push_back(is_dos_path(w) && dosfs::to_host(w.c_str(), h) ? h : w);
    }

    // Standard error joins standard output when 2>&1 followed the same file.
    bool error_joins = cl.error_to_output && !cl.error.empty() && cl.error == cl.output;
    Redirection in, out, err;
    if (!cl.input.empty() && !open_input(cl.input, in)) {
        console::say("Can not read " + cl.input + " for the input of " + cl.words[0] + ".");
        return -1;
    }
    if (!cl.output.empty() && !open_output(cl.output, cl.append, out)) {
        in.discard();
        console::say("Can not write " + cl.output + " for the output of " + cl.words[0] + ".");
        return -1;
    }
    if (!cl.error.empty() && !error_joins && !open_output(cl.error, cl.error_append, err)) {
        in.discard();
        out.discard();
        console::say("Can not write " + cl.error + " for the errors of " + cl.words[0] + ".");
        return -1;
    }
    // A program that says it never reads a terminal, with its output going to a file,
    // gets none: its errors come to the console through a pipe.
    console::Terminal term;
    int error_pipe[2] = {-1, -1};
    bool terminal = cl.output.empty() || !no_terminal;
    if (terminal ? !console::open_terminal(term) : ::pipe2(error_pipe, O_CLOEXEC) != 0) {
        in.discard();
        out.discard();
        err.discard();
        console::say("Can not run " + cl.words[0] + ": the console has no terminal free.");
        return -1;
    }
    if (!terminal) term.master = error_pipe[0];

    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string cwd = dosfs::host_cwd();
    Start start;
    start.program = program.c_str();
    start.argv = argv.data();
    start.envp = console::program_environment();
    start.folder = cwd.c_str();
    start.terminal = terminal ? term.slave.c_str() : nullptr;
    start.input = in.fd;
    start.output = out.fd;
    start.error_joins = error_joins;
    start.error = err.fd >= 0 || terminal ? err.fd : error_pipe[1];

    // What the shell has written so far comes before what the program writes.
    std::fflush(stdout);
    std::fflush(stderr);
    console::take_own_output();
    int e = 0;
    pid_t pid = pc::cmd::start(start, e);
    if (error_pipe[1] >= 0) ::close(error_pipe[1]);
    if (pid < 0) {
        ::close(term.master);
        in.discard();
        out.discard();
        err.discard();
        console::say("Can not run " + cl.words[0] + ": " + std::strerror(e) + ".");
        return -1;
    }
    in.discard();
    out.created = false;
    out.discard();
    err.created = false;
    err.discard();
    return console::run(pid, term, cl.output.empty());
}
}  // namespace
}  // namespace pc::cmd

namespace crt {
int system(const char* command) { return pc::cmd::run(command, nullptr); }

int system_literal(const char* command, const unsigned char* literal) {
    return pc::cmd::run(command, literal);
}
}  // namespace crt
