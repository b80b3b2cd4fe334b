#include "pc/cmd/spawn.h"

#include <elf.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/rt/no_terminal.h"

namespace pc::cmd {
namespace {
struct Child {
    const Start* start;
    uint64_t reset;  // the signals to put back to their default (bit n-1 for signal n)
    int error = 0;   // written by the child when it could not start the program
};

// The child runs on its own stack in the PC's memory until the program replaces it:
// it makes system calls only, and writes nothing of the PC's but `Child::error` (and
// the errno of the thread that waits for it).
__attribute__((no_sanitize("address", "undefined"))) long sys(long n, long a = 0, long b = 0, long c = 0, long d = 0) {
    long r = syscall(n, a, b, c, d);
    return r < 0 ? -errno : r;
}

__attribute__((no_sanitize("address", "undefined"))) bool move_fd(int from, int to) {
    // dup2 to itself keeps close-on-exec set; the program must inherit the stream.
    if (from == to) return sys(SYS_fcntl, to, F_SETFD, 0) >= 0;
    return sys(SYS_dup3, from, to, 0) >= 0;
}

__attribute__((no_sanitize("address", "undefined"))) int child(void* arg) {
    Child* c = static_cast<Child*>(arg);
    const Start& s = *c->start;
    // The kernel's form of a sigaction: handler, flags, restorer, mask.
    struct {
        unsigned long handler, flags, restorer, mask;
    } dfl = {reinterpret_cast<unsigned long>(SIG_DFL), 0, 0, 0};
    for (int sig = 1; sig <= 64; ++sig)
        if (c->reset >> (sig - 1) & 1) sys(SYS_rt_sigaction, sig, reinterpret_cast<long>(&dfl), 0, 8);
    // A program with a terminal leads a session of its own on it; one without needs only
    // a process group of its own (a new session costs the host a scheduling group).
    long r = s.terminal ? sys(SYS_setsid) : sys(SYS_setpgid, 0, 0);
    if (r >= 0) r = sys(SYS_chdir, reinterpret_cast<long>(s.folder));
    if (r >= 0) {
        // Opened by the session leader, the terminal becomes its controlling terminal.
        sys(SYS_close, STDIN_FILENO);
        r = sys(SYS_openat, AT_FDCWD, reinterpret_cast<long>(s.terminal ? s.terminal : "/dev/null"), O_RDWR);
        if (r >= 0 && r != STDIN_FILENO) r = move_fd(int(r), STDIN_FILENO) ? 0 : -EBADF;
    }
    bool ok = r >= 0;
    if (ok && s.terminal) ok = move_fd(STDIN_FILENO, STDOUT_FILENO) && move_fd(STDIN_FILENO, STDERR_FILENO);
    if (ok && s.input >= 0) ok = move_fd(s.input, STDIN_FILENO);
    if (ok && s.output >= 0) ok = move_fd(s.output, STDOUT_FILENO);
    if (ok && s.error_joins) ok = move_fd(STDOUT_FILENO, STDERR_FILENO);
    else if (ok && s.error >= 0) ok = move_fd(s.error, STDERR_FILENO);
    if (!ok && r >= 0) r = -EBADF;
    if (r >= 0) {
        uint64_t none = 0;
        sys(SYS_rt_sigprocmask, SIG_SETMASK, reinterpret_cast<long>(&none), 0, 8);
        r = sys(SYS_execve, reinterpret_cast<long>(s.program), reinterpret_cast<long>(s.argv),
                reinterpret_cast<long>(s.envp));
    }
    c->error = int(-r);
    syscall(SYS_exit, 127);
    return 127;
}

// The signals the PC ignores or catches, from the process table (one read instead of a
// look at each signal); every signal when the table cannot be read.
uint64_t signals_not_default() {
    int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ~uint64_t(0);
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return ~uint64_t(0);
    buf[n] = 0;
    uint64_t set = 0;
    int found = 0;
    for (const char* key : {"\nSigIgn:", "\nSigCgt:"}) {
        const char* p = std::strstr(buf, key);
        if (!p) continue;
        set |= std::strtoull(p + std::strlen(key), nullptr, 16);
        ++found;
    }
    return found == 2 ? set : ~uint64_t(0);
}
}  // namespace

pid_t start(const Start& s, int& error) {
    // No handler of the PC's may run in the child: every signal waits until the
    // program has replaced it, or the child has put it back to its default.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    Child c{&s, signals_not_default()};
    alignas(16) static thread_local char stack[32 * 1024];
    pid_t pid = clone(child, stack + sizeof stack, CLONE_VM | CLONE_VFORK | SIGCHLD, &c);
    int e = errno;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (pid < 0) {
        error = e;
        return -1;
    }
    if (c.error) {
        // The child ended without starting the program.
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        error = c.error;
        return -1;
    }
    return pid;
}

bool needs_no_terminal(const std::string& host) {
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char head[program_head_size];
    ssize_t n = ::pread(fd, head, sizeof head, 0);
    bool found = n > 0 && declares_no_terminal(fd, head, size_t(n));
    ::close(fd);
    return found;
}

bool declares_no_terminal(int fd, const unsigned char* head, size_t size) {
    const ssize_t n = ssize_t(std::min(size, program_head_size));
    bool found = false;
    Elf64_Ehdr eh;
    if (n >= ssize_t(sizeof eh)) std::memcpy(&eh, head, sizeof eh);
    bool elf = n >= ssize_t(sizeof eh) && std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
               eh.e_ident[EI_CLASS] == ELFCLASS64 && eh.e_phentsize == sizeof(Elf64_Phdr) &&
               eh.e_phoff + uint64_t(eh.e_phnum) * sizeof(Elf64_Phdr) <= uint64_t(n);
    for (int i = 0; elf && !found && i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        std::memcpy(&ph, head + eh.e_phoff + uint64_t(i) * sizeof ph, sizeof ph);
        if (ph.p_type != PT_NOTE || ph.p_filesz > program_head_size) continue;
        // The notes lie at the start of the file, within the head already read.
        unsigned char spare[program_head_size];
        const unsigned char* notes = spare;
        ssize_t m = ssize_t(ph.p_filesz);
        if (ph.p_offset + ph.p_filesz <= uint64_t(n)) notes = head + ph.p_offset;
        else m = ::pread(fd, spare, ph.p_filesz, off_t(ph.p_offset));
        if (m != ssize_t(ph.p_filesz)) continue;
        // Each note: name size, description size, type, then the name and the
        // description, each padded to four bytes.
        for (size_t at = 0; !found && at + 12 <= size_t(m);) {
            uint32_t word[3];
            std::memcpy(word, notes + at, sizeof word);
            size_t name = at + 12, desc = name + ((word[0] + 3u) & ~3u), next = desc + ((word[1] + 3u) & ~3u);
            if (next > size_t(m)) break;
            found = word[2] == VOKPC_NOTE_NO_TERMINAL && word[0] == sizeof VOKPC_NOTE_NAME &&
                    std::memcmp(notes + name, VOKPC_NOTE_NAME, sizeof VOKPC_NOTE_NAME) == 0;
            at = next;
        }
    }
    return found;
}
}  // namespace pc::cmd
