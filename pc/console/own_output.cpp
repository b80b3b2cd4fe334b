#include "pc/console/own_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/board/board.h"
#include "pc/console/screen.h"

namespace pc::console {
namespace {
int host_fd = STDOUT_FILENO;
int watched = -1;  // the reading end of the program's standard output
bool printed_before_graphics = false;
bool printed_after_graphics = false;  // on the text screen, once a picture had been shown

// A program that ends before it ever showed a picture has said why on the console; so
// has one that ends in failure after it said so on the text screen it went back to.
void at_exit(int status, void*) {
    take_own_output();
    bool before_any_picture = printed_before_graphics && !board::graphics_shown();
    if (before_any_picture || (status != 0 && printed_after_graphics)) hold_at_exit();
}
}  // namespace

void host_write(const char* s, size_t n) {
    if (watched < 0) std::fflush(stdout);  // what the program has written comes first
    while (n > 0) {
        ssize_t w = ::write(host_fd, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= size_t(w);
    }
}

void watch_own_output() {
    if (watched >= 0) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);  // room for far more than any message
    int saved = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    std::fflush(stdout);
    dup2(fds[1], STDOUT_FILENO);
    ::close(fds[1]);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    host_fd = saved;
    watched = fds[0];
    on_exit(at_exit, nullptr);
}

void take_own_output() {
    if (watched < 0) return;
    std::fflush(stdout);
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(watched, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        host_write(buf, size_t(n));
        if (!board::graphics_shown()) printed_before_graphics = true;
        else if (!board::picture().graphics) printed_after_graphics = true;
        // Not through a terminal's line discipline: each LF also returns the carriage.
        std::string shown;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') shown += '\r';
            shown += buf[i];
        }
        screen::feed(shown);
    }
    screen::draw(false);
}
}  // namespace pc::console
