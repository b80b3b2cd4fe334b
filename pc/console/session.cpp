// A program's run on the console: its output drawn (and copied headless), keys and
// event-script lines sent to its terminal, its process group ended with the run, and
// the hold afterwards.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pc/board/board.h"
#include "pc/console/console.h"
#include "pc/console/own_output.h"
#include "pc/console/processes.h"
#include "pc/console/reader.h"
#include "pc/console/screen.h"
#include "pc/console/waiting.h"
#include "pc/machine/devices.h"
#include "pc/input/input.h"
#include "pc/input/player.h"
#include "pc/machine/lifetime.h"
#include "pc/machine/settings.h"

extern char** environ;

namespace pc::console {
namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
// An event-script line goes to a program that waits for terminal input once its
// output has settled for this long; to one that does not tell, after this long quiet.
constexpr milliseconds settle{30}, quiet{500};
// A line that has waited this long, with output coming through the last half of it,
// goes anyway: a program that never stops writing (`yes`) must still get its Ctrl+C.
// (Output that only began late, as a run held up by the host's load reads it, is no
// stream that keeps the line back.)
constexpr milliseconds overdue{1000};
// After a key, the next line waits this long at most for the terminal's echo of it, the
// sign that the terminal has taken it in (and woken a program reading it).
constexpr milliseconds echo_wait{200};
constexpr milliseconds hang_up_grace{1000};

std::string hold_line = "Press a key to return.";

struct Run {
    pid_t pid = 0;
    int master = -1;
    std::string slave;
    bool tty = true;  // false: `master` is a pipe from the program's standard error
    bool active = false;
    bool wrote = false;
    bool ended = false;  // the leader has been waited for
    bool hung_up = false;  // ended from the front end
    bool key_sent = false;  // the last script line applied was a key
    int status = 0;
    bool cr_pending = false;  // a CR copied headless waits to see whether LF follows
    bool flooded = false;  // the terminal has been read on a thread of its own
    size_t last_taken = 0;  // what the last look at the terminal took
    Clock::time_point last_output, last_applied;
    Clock::time_point output_since;  // the first output after the last line applied
} run_now;

bool hold_active = false, hold_over = false;

// Pasted text that the terminal's input queue had no room for yet, sent as the program
// reads; keys typed meanwhile wait behind it.
std::string unsent;
constexpr size_t unsent_limit = 1 << 20;

// Writes what the program's terminal takes now; how much that was.
size_t write_some(const char* s, size_t n) {
    size_t done = 0;
    while (done < n && run_now.master >= 0) {
        ssize_t w = ::write(run_now.master, s + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += size_t(w);
    }
    return done;
}

void keep_unsent(const char* s, size_t n) {
    unsent.append(s, std::min(n, unsent_limit - std::min(unsent_limit, unsent.size())));
}

void write_master(const char* s, size_t n) {
    if (!run_now.tty) {
        // No terminal reads the keys; Ctrl+C and Ctrl+\ still reach the program's
        // group as its terminal would send them.
        for (size_t i = 0; i < n; ++i)
            if (s[i] == '\x03' || s[i] == '\x1c') kill(-run_now.pid, s[i] == '\x03' ? SIGINT : SIGQUIT);
        return;
    }
    if (!unsent.empty()) return keep_unsent(s, n);
    write_some(s, n);  // a full input queue loses the key, as a keyboard buffer does
}

void write_pasted(const char* s, size_t n) {
    size_t done = unsent.empty() ? write_some(s, n) : 0;
    keep_unsent(s + done, n - done);
}

void send_unsent() {
    if (unsent.empty()) return;
    unsent.erase(0, write_some(unsent.data(), unsent.size()));
}

// Headless, what programs write reaches the PC's standard output as they wrote it:
// the terminal's CR LF back to LF.
void copy_out(const char* s, size_t n) {
    if (settings().display == Display::window) return;
    if (n == 0) return;
    static std::vector<char> out;
    out.resize(n + 1);
    char* o = out.data();
    size_t i = 0;
    if (run_now.cr_pending) {
        run_now.cr_pending = false;
        if (s[0] != '\n') *o++ = '\r';
    }
    // From CR to CR: each is dropped before an LF, kept before anything else.
    while (i < n) {
        const char* cr = static_cast<const char*>(std::memchr(s + i, '\r', n - i));
        size_t end = cr ? size_t(cr - s) : n;
        std::memcpy(o, s + i, end - i);
        o += end - i;
        if (!cr) break;
        i = end + 1;
        if (i == n) {
            run_now.cr_pending = true;
            break;
        }
        if (s[i] != '\n') *o++ = '\r';
    }
    host_write(out.data(), size_t(o - out.data()));
}

void flush_copy() {
    if (run_now.cr_pending && settings().display != Display::window) host_write("\r", 1);
    run_now.cr_pending = false;
}

// A program that writes this much at once floods its terminal: from then on the
// terminal is read on a thread of its own.
constexpr size_t flood = 64u << 10;

// Takes what the program has written, all that is there at once, so that lines that
// would scroll away unseen need no drawing; false once its terminal has no writer left.
bool drain() {
    // Not zero-filled: only what a read fills is ever touched.
    static const size_t size = reader::capacity;
    static std::unique_ptr<char[]> buf(new char[size]);
    size_t have = 0;
    // What the thread has read, if it runs (or ran), comes first; while output streams
    // in, it is let grow to a piece worth taking.
    bool threaded = reader::running();
    bool open = reader::take(buf, have, threaded && run_now.last_taken >= 2048 ? flood : 0);
    ssize_t last = 0;
    for (; !threaded && have < size;) {
        ssize_t n = ::read(run_now.master, buf.get() + have, size - have);
        if (n > 0) {
            have += size_t(n);
            last = n;
            if (have == size) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        open = n < 0 && errno == EAGAIN;
        // A program that writes without pause fills the terminal's buffer at each read:
        // more is on its way within a moment, and taking it together saves drawing
        // what scrolls away.
        if (open && last >= 2048 && have < (256u << 10)) {
            pollfd p{run_now.master, POLLIN, 0};
            last = 0;
            if (::poll(&p, 1, 1) > 0) continue;
        }
        break;
    }
    if (!threaded && open && run_now.tty && !run_now.flooded && have >= flood) run_now.flooded = reader::start(run_now.master);
    run_now.last_taken = have;
    const char* got = buf.get();
    if (have > 0 && !run_now.tty) {
        // Through a pipe, lines end as the program wrote them: LF, which a terminal
        // would have passed on as CR LF.
        static std::string lines;
        lines.clear();
        for (size_t i = 0; i < have; ++i) {
            if (got[i] == '\n') lines += '\r';
            lines += got[i];
        }
        got = lines.data();
        have = lines.size();
    }
    if (have > 0) {
        screen::feed(got, have);
        copy_out(got, have);
        run_now.wrote = true;
        run_now.last_output = Clock::now();
        if (run_now.output_since < run_now.last_applied) run_now.output_since = run_now.last_output;
    }
    return open;
}

bool group_there(pid_t pgid) { return kill(-pgid, 0) == 0 || errno != ESRCH; }

void reap() {
    if (run_now.ended) return;
    if (waitpid(run_now.pid, &run_now.status, WNOHANG) == run_now.pid) run_now.ended = true;
}

// SIGHUP to what is left of the program's group, SIGKILL when it is still there a
// second later.
void end_group() {
    pid_t pgid = run_now.pid;
    reap();
    if (!group_there(pgid)) return;
    kill(-pgid, SIGHUP);
    kill(-pgid, SIGCONT);  // a stopped process hears the hang-up too
    Clock::time_point until = Clock::now() + hang_up_grace;
    while (Clock::now() < until) {
        reap();
        if (!group_there(pgid)) return;
        if (run_now.master >= 0) drain();
        usleep(5000);
    }
    kill(-pgid, SIGKILL);
    while (!run_now.ended && waitpid(run_now.pid, &run_now.status, 0) < 0 && errno == EINTR) {
    }
    run_now.ended = true;
}

void at_exit() {
    reader::stop();
    if (run_now.active) {
        end_group();
        run_now.active = false;
    }
}

// `always` holds after every program whose output is the console, silent or not; a
// program whose output goes to a file (the status program, the mode utility) holds
// only when it wrote to the console after all.
bool hold_due(bool wrote, bool output_on_console) {
    switch (hold_policy()) {
    case Hold::never: return false;
    case Hold::output: return wrote;
    case Hold::always: return wrote || output_on_console;
    }
    return false;
}

bool exiting = false;  // the program itself is ending: exit may not be called again

[[noreturn]] void script_ran_out() {
    input::player::report_run_out();
    at_exit();
    if (exiting) {
        std::fflush(nullptr);
        machine::end_programs();  // what runs at exit after this step is skipped
        _exit(3);
    }
    std::exit(3);
}

// Whether the next event-script line is due: the program waits for terminal input and
// its output has settled, or it has been quiet long; or the line has waited long and
// output still comes.
bool line_due() {
    Clock::time_point now = Clock::now();
    if (now - run_now.last_applied < settle) return false;
    if (now - run_now.last_output < settle)
        return now - run_now.last_applied >= overdue && run_now.output_since >= run_now.last_applied &&
               now - run_now.output_since >= overdue / 2;
    if (run_now.key_sent && run_now.last_output < run_now.last_applied && now - run_now.last_applied < echo_wait)
        return false;
    Clock::time_point seen = run_now.last_output;
    Activity a = session_activity(run_now.pid, run_now.slave);
    bool go = a == Activity::reading ||
              (a != Activity::busy && now - run_now.last_output >= quiet && now - run_now.last_applied >= quiet);
    if (!go) return false;
    // Reading the process table takes a while: output written meanwhile, just before
    // the program blocked to read, means it has not settled after all.
    drain();
    return run_now.last_output == seen;
}

// The next event-script line for the program, when it is due.
void step_script() {
    if (!line_due()) return;
    uint16_t code = 0;
    std::string text;
    run_now.key_sent = false;
    switch (input::player::terminal_step(code, text)) {
    case input::player::Step::none: script_ran_out();
    case input::player::Step::key:
        screen::send_key(code);
        run_now.key_sent = true;
        break;
    case input::player::Step::scroll_back: scroll(1); break;
    case input::player::Step::scroll_forward: scroll(-1); break;
    case input::player::Step::paste: paste(text.c_str()); break;
    default: break;
    }
    run_now.last_applied = Clock::now();
}

void hold() {
    if (board::picture().graphics) return;  // nothing of the console can be seen
    if (machine::ending_by_signal()) return;  // nobody is there to read it
    bool plain = screen::plain();
    int row, col;
    screen::cursor(row, col);
    if (row == screen::rows - 1 && col > 0) screen::feed("\r\n");
    screen::feed("\x1b" "7\x1b[?25l\x1b[" + std::to_string(screen::rows) + ";1H\x1b[0;30;47m\x1b[2K " + hold_line +
                 "\x1b[0m");
    screen::draw(true);
    hold_active = true;
    hold_over = false;
    while (!hold_over && !machine::ending_by_signal()) {
        if (input::player::active()) {
            uint16_t code = 0;
            std::string text;
            switch (input::player::terminal_step(code, text)) {
            case input::player::Step::none:
                hold_active = false;
                script_ran_out();
            case input::player::Step::key:
            case input::player::Step::press:
            case input::player::Step::paste: hold_over = true; break;
            case input::player::Step::scroll_back: scroll(1); break;
            case input::player::Step::scroll_forward: scroll(-1); break;
            default: break;
            }
        } else if (settings().display == Display::window) {
            frontend_pump(-1);  // nothing changes on the screen until a host event
        } else {
            break;
        }
    }
    hold_active = false;
    screen::feed("\x1b[" + std::to_string(screen::rows) + ";1H\x1b[2K\x1b" "8\x1b[?25h");
    screen::set_plain(plain);
    screen::draw(true);
}
}  // namespace

void install(const std::string& program) {
    size_t slash = program.find_last_of("\\/:");
    std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
    if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    hold_line = name.empty() ? "Press a key to return." : "Press a key to return to " + name + ".";
    screen::cleared();  // on the board just installed
    board::on_text_mode_set(screen::cleared);
    static bool registered = false;
    if (!registered) std::atexit(at_exit);
    registered = true;
}

bool open_terminal(Terminal& t) {
    t.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (t.master < 0) return false;
    char name[128];
    if (grantpt(t.master) != 0 || unlockpt(t.master) != 0 || ptsname_r(t.master, name, sizeof name) != 0) {
        ::close(t.master);
        t.master = -1;
        return false;
    }
    t.slave = name;
    winsize ws{};
    ws.ws_row = screen::rows;
    ws.ws_col = screen::cols;
    ioctl(t.master, TIOCSWINSZ, &ws);
    termios tio;
    if (tcgetattr(t.master, &tio) == 0) {
        tio.c_iflag |= IUTF8;
        tio.c_cc[VERASE] = 0x7F;
        // No job control on the PC's console: a stopped program would hold the shell
        // for ever, so Ctrl+Z reaches the program as a key.
        tio.c_cc[VSUSP] = _POSIX_VDISABLE;
        tcsetattr(t.master, TCSANOW, &tio);
    }
    return true;
}

char** program_environment() {
    static std::vector<std::string> owned;
    static std::vector<char*> env;
    owned.clear();
    env.clear();
    for (char** e = environ; *e; ++e) {
        if (!std::strncmp(*e, "TERM=", 5) || !std::strncmp(*e, "COLUMNS=", 8) || !std::strncmp(*e, "LINES=", 6))
            continue;
        owned.push_back(*e);
    }
    owned.push_back("TERM=xterm");
    for (auto& s : owned) env.push_back(s.data());
    env.push_back(nullptr);
    return env.data();
}

int run(pid_t pid, Terminal& t, bool output_on_console) {
    run_now = Run{};
    run_now.pid = pid;
    run_now.master = t.master;
    run_now.slave = t.slave;
    run_now.tty = !t.slave.empty();
    run_now.active = true;
    run_now.last_output = run_now.last_applied = Clock::now();
    unsent.clear();
    fcntl(t.master, F_SETFL, fcntl(t.master, F_GETFL) | O_NONBLOCK);
    screen::set_sink(write_master);
    bool hung = false;
    const unsigned signals_at_start = machine::signals_received();
    // The leader's end wakes the loop at once. Once its terminal has no writer left, the
    // terminal is only read, no longer waited on: it would report the hang-up at every
    // poll, and the loop would spin until the leader can be waited for.
    int ended_fd = int(syscall(SYS_pidfd_open, pid, 0));
    bool writers = true;
    while (!run_now.ended) {
        // A program that has long been quiet is looked at less often: it waits for a key.
        bool quiet_long = Clock::now() - run_now.last_output > std::chrono::seconds(1);
        // While a thread reads the terminal, the loop waits for its signal instead.
        int taken = reader::ready_fd();
        short want = short((taken < 0 ? POLLIN : 0) | (unsent.empty() ? 0 : POLLOUT));
        pollfd p[3] = {{writers && want ? t.master : -1, want, 0}, {ended_fd, POLLIN, 0}, {taken, POLLIN, 0}};
        ::poll(p, 3, quiet_long ? 20 : 5);
        send_unsent();
        if (!drain()) writers = false;
        screen::draw(false);
        frontend_pump(0);
        reap();
        machine::reap_adopted(pid);
        // A signal that asks the PC to end ends the program first (also one that came
        // as it was being started).
        if (machine::signals_received() != signals_at_start || input::leaving()) {
            machine::hang_up_programs(pid);
            hang_up();
        }
        if (run_now.hung_up) {
            hung = true;
            break;
        }
        if (!run_now.ended && run_now.tty && input::player::active()) step_script();
    }
    if (ended_fd >= 0) ::close(ended_fd);
    if (run_now.flooded) {
        // What the thread read is taken; from here on the terminal is read directly.
        reader::stop();
        drain();
    }
    if (!hung) {
        // The leader has ended: what is still on its way, then the rest of its group.
        Clock::time_point until = Clock::now() + milliseconds(50);
        while (Clock::now() < until) {
            pollfd p{t.master, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0 && !drain()) break;
        }
        end_group();
    }
    flush_copy();
    unsent.clear();
    screen::set_sink(nullptr);
    ::close(t.master);
    t.master = -1;
    run_now.master = -1;
    run_now.active = false;
    screen::draw(true);
    int st = run_now.status;
    if (!hung && hold_due(run_now.wrote, output_on_console)) hold();
    if (WIFEXITED(st)) return WEXITSTATUS(st);
    if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
    return -1;
}

void say(const std::string& line) {
    int row, col;
    screen::cursor(row, col);
    screen::feed((col > 0 ? "\r\n" : "") + line + "\r\n");
    if (settings().display != Display::window) {
        std::string out = line + "\n";
        host_write(out.data(), out.size());
    }
    screen::draw(true);
    if (hold_due(true, true)) hold();
}

void hold_at_exit() {
    if (!hold_due(true, true)) return;
    exiting = true;
    // The program is ending: the key closes it, and nothing is returned to.
    hold_line = "Press a key to close.";
    hold();
}

bool running() { return run_now.active; }
pid_t program() { return run_now.active && !run_now.ended ? run_now.pid : 0; }
bool holding() { return hold_active; }

// A key, text or click during a hold only ends it: it is not passed on.
static bool ends_hold() {
    if (!hold_active) return false;
    hold_over = true;
    return true;
}

bool key(uint16_t dos_code) {
    if (ends_hold()) return true;
    if (!run_now.active) return false;
    screen::send_key(dos_code);
    return true;
}

bool text(const char* utf8) {
    if (ends_hold()) return true;
    if (!run_now.active) return false;
    screen::send_text(utf8);
    return true;
}

bool click() {
    return ends_hold();
}

bool scroll(int pages) {
    if (!run_now.active && !hold_active) return false;
    screen::scroll_view(pages * (screen::rows / 2));
    screen::draw(true);
    return true;
}

bool paste(const char* utf8) {
    if (!run_now.active) return false;
    screen::set_sink(write_pasted);
    screen::send_paste(utf8 ? utf8 : "");
    screen::set_sink(write_master);
    return true;
}

void hang_up() {
    if (!run_now.active || run_now.hung_up) return;
    run_now.hung_up = true;
    end_group();
}
}  // namespace pc::console
