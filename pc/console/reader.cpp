#include "pc/console/reader.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace pc::console::reader {
namespace {
struct State {
    std::mutex lock;
    std::condition_variable room;  // the buffer was taken, or the thread is to stop
    std::condition_variable grown;  // `have` reached `want`, or the thread ended
    size_t want = 0;  // what a take waits for (0: none waits)
    std::unique_ptr<char[]> buf{new char[capacity]};  // not zero-filled: only reads fill it
    size_t have = 0;
    bool hung_up = false;    // the terminal has no writer left
    bool signalled = false;  // `ready` is readable
    bool stopping = false;
    bool done = false;  // the thread has ended of itself
    int fd = -1;
    int ready = -1, stop = -1;  // event counters: something to take; the thread to end
    std::thread thread;
};
// Made at the first start and never destroyed: a thread still reading as the process
// exits must find it there.
State* st = nullptr;

void signal_ready(State& s) {
    if (s.signalled) return;
    s.signalled = true;
    uint64_t one = 1;
    if (::write(s.ready, &one, sizeof one) < 0) {
        // Cannot fail while the counter is below its limit; the reader looks anyway.
    }
}

// Each read is taken under the lock, so that a take's own read comes after it.
void loop(State* s) {
    for (;;) {
        pollfd p[2] = {{s->fd, POLLIN, 0}, {s->stop, POLLIN, 0}};
        int r = ::poll(p, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        std::unique_lock<std::mutex> l(s->lock);
        if (r < 0 || (p[1].revents & POLLIN)) {
            s->done = r < 0;
            return;
        }
        s->room.wait(l, [s] { return s->have < capacity || s->stopping; });
        if (s->stopping) return;
        ssize_t n = ::read(s->fd, s->buf.get() + s->have, capacity - s->have);
        if (n > 0) {
            s->have += size_t(n);
            signal_ready(*s);
            if (s->want && s->have >= s->want) s->grown.notify_one();
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            s->hung_up = true;
            s->done = true;
            signal_ready(*s);
            s->grown.notify_one();
            return;
        }
    }
}
}  // namespace

bool start(int fd) {
    if (!st) st = new State;
    State& s = *st;
    if (s.thread.joinable()) return true;
    s.ready = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    s.stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.ready < 0 || s.stop < 0) {
        stop();
        return false;
    }
    s.fd = fd;
    s.have = 0;
    s.hung_up = s.signalled = s.stopping = s.done = false;
    // Signals go to the console's own thread, whose waits they are meant to end.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
        s.thread = std::thread(loop, &s);
    } catch (...) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!s.thread.joinable()) {
        stop();
        return false;
    }
    return true;
}

bool running() {
    if (!st || !st->thread.joinable()) return false;
    std::lock_guard<std::mutex> l(st->lock);
    return !st->done;
}

int ready_fd() { return st && st->thread.joinable() ? st->ready : -1; }

bool take(std::unique_ptr<char[]>& buf, size_t& have, size_t gather) {
    have = 0;
    if (!st) return true;
    State& s = *st;
    std::unique_lock<std::mutex> l(s.lock);
    if (gather && s.thread.joinable() && !s.done && s.have < gather) {
        s.want = std::min(gather, capacity);
        s.grown.wait_for(l, std::chrono::milliseconds(2), [&s] { return s.have >= s.want || s.done; });
        s.want = 0;
    }
    if (s.have == 0 && !s.thread.joinable()) return true;
    std::swap(buf, s.buf);
    have = s.have;
    s.have = 0;
    if (s.signalled) {
        uint64_t v;
        if (::read(s.ready, &v, sizeof v) < 0) {
            // Nothing counted yet: the next signal sets it again.
        }
        s.signalled = false;
    }
    s.room.notify_one();
    if (!s.thread.joinable()) return true;
    if (s.done || s.hung_up || have == capacity) return !s.hung_up;
    ssize_t n;
    do n = ::read(s.fd, buf.get() + have, capacity - have);
    while (n < 0 && errno == EINTR);
    if (n > 0)
        have += size_t(n);
    else if (n == 0 || errno != EAGAIN)
        s.hung_up = true;
    return !s.hung_up;
}

void stop() {
    if (!st) return;
    State& s = *st;
    if (s.thread.joinable()) {
        {
            std::lock_guard<std::mutex> l(s.lock);
            s.stopping = true;
        }
        s.room.notify_all();
        uint64_t one = 1;
        if (::write(s.stop, &one, sizeof one) < 0) {
            // The thread also ends at `stopping`, once it looks.
        }
        s.thread.join();
    }
    for (int* fd : {&s.ready, &s.stop})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    // Once stopped, the terminal is read directly again, and tells its hang-up itself.
    s.signalled = s.hung_up = s.done = false;
}
}  // namespace pc::console::reader
