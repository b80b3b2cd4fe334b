// Starting a host program for the command interpreter, the cheapest way the host has:
// a child that shares the PC's memory until it has started the program (the PC waits
// meanwhile), and that puts back only the signals the PC does not leave at their
// default.
#pragma once
#include <sys/types.h>

#include <string>

namespace pc::cmd {
struct Start {
    const char* program = nullptr;  // host path
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    const char* folder = nullptr;  // the host folder it starts in
    // The terminal the program gets as its controlling terminal and its standard
    // streams; null for none: its standard input is then the null device.
    const char* terminal = nullptr;
    // Redirections, -1 for none; `error` may be the write end of the console's pipe.
    int input = -1, output = -1, error = -1;
    bool error_joins = false;  // standard error goes where standard output went
};

// Starts the program as the leader of a session of its own on its terminal (without
// one, of a process group of its own: nothing of the PC's hears its signals), with
// every signal at its default and none blocked. Its process id, or -1 with `error`
// the host's reason.
pid_t start(const Start& s, int& error);

// Whether the program file declares that it never reads a terminal (pc/rt/no_terminal.h).
bool needs_no_terminal(const std::string& host);
// The same from the file's first bytes (the first program_head_size of them, or all of
// a shorter file), read from `fd`, which is read further only for notes beyond them.
constexpr size_t program_head_size = 4096;
bool declares_no_terminal(int fd, const unsigned char* head, size_t size);
}  // namespace pc::cmd
