/*
 * Runs Xvfb as a child process and learns its display number through a pipe. The process id kept
 * here links start to stop, so there is room for one server at a time, and a second start without
 * a stop would lose the first.
 */
#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench_x {
namespace {
pid_t server = -1;
}

std::string start(const char* size) {
    // The server picks a display no other holds and writes its number on fd 3.
    int fds[2];
    // Both ends close when the child executes; only the copy made on fd 3 stays open in the
    // server.
    if (pipe2(fds, O_CLOEXEC) != 0) return "";
    posix_spawn_file_actions_t acts;
    posix_spawn_file_actions_init(&acts);
    posix_spawn_file_actions_adddup2(&acts, fds[1], 3);
    posix_spawn_file_actions_addopen(&acts, 2, "/dev/null", O_WRONLY, 0);
    std::string screen = std::string(size) + "x24";
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset", nullptr};
    int failed = posix_spawnp(&server, "Xvfb", &acts, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&acts);
    // With the parent's write end closed, a server that exits early ends the read below at once
    // instead of using up the timeout.
    close(fds[1]);
    if (failed) {
        server = -1;
        close(fds[0]);
        return "";
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may arrive in pieces, so reading goes on until the newline; each wait lasts at
    // most 10 seconds.
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buf[16];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        stop();
        return "";
    }
    std::string display(1, ':');
    display.append(number, 0, number.find('\n'));
    return display;
}

void stop() {
    if (server <= 0) return;
    kill(server, SIGTERM);
    // Collects the ended child so that no zombie remains; the reset id then makes another stop
    // harmless.
    waitpid(server, nullptr, 0);
    server = -1;
}
}  // namespace bench_x
