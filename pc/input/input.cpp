// The input side of the virtual PC: fitting the devices at boot, the front end's feed,
// and the poll through which the devices let the host run while the program waits.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/console/console.h"
#include "pc/console/own_output.h"
#include "pc/machine/devices.h"
#include "pc/dos/dosfs.h"
#include "pc/input/input.h"
#include "pc/rt/event_files.h"
#include "pc/input/keys.h"
#include "pc/input/player.h"
#include "pc/input/script.h"
#include "pc/input/service.h"
#include "pc/machine/lifetime.h"
#include "pc/machine/settings.h"

namespace pc {
namespace input {
namespace {
// After this many device calls in a row with nothing new the program is idle: nothing
// but a host event can change what it does, so the poll sleeps until one comes.
constexpr int idle_calls = 32;
int quiet_calls = 0;

OpenEventFile record_opener = nullptr;
OpenEventFile play_opener = nullptr;

[[noreturn]] void refuse(const std::string& why) {
    std::fprintf(stderr, "vokpc: %s\n", why.c_str());
    std::exit(2);
}

// A file named by a setting is read only when it is a regular file (also through a
// symbolic link): a FIFO with no writer would hold the start-up, a device such as
// /dev/zero never ends, a folder reads as nothing. Anything else is not opened at all;
// the open cannot wait, and what was opened is looked at again in case it changed.
enum class Opened { file, unreadable, not_regular };

Opened open_regular(const std::string& path, int& fd) {
    fd = -1;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return Opened::unreadable;
    if (!S_ISREG(st.st_mode)) return Opened::not_regular;
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Opened::unreadable;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
        return Opened::not_regular;
    }
    return Opened::file;
}

void load_script(const std::string& path) {
    const std::string bad = "bad setting VOKPC_SCRIPT='" + path + "': ";
    int fd;
    switch (open_regular(path, fd)) {
        case Opened::unreadable: refuse(bad + "the file cannot be read");
        case Opened::not_regular: refuse(bad + "not a regular file");
        case Opened::file: break;
    }
    // Read without a stream: the first stream of a run sets up the C++ locales, a cost
    // paid at every start.
    std::string text;
    char buf[8192];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    if (n < 0) refuse(bad + "the file cannot be read");
    std::vector<Happening> steps;
    std::string error;
    if (!read_script(text, steps, error)) refuse("event script " + path + ", " + error);
    std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    player::start(std::move(steps), folder.string(), path);
    // A kiosk's new start goes on where its last run left the script.
    if (const char* at = std::getenv("VOKPC_SCRIPT_RESUME")) {
        player::resume_at(std::strtoul(at, nullptr, 10));
        unsetenv("VOKPC_SCRIPT_RESUME");
    }
}

// The DOS path of a host file named by a setting, refusing one on no mapped drive.
std::string dos_path_of(const char* variable, const std::string& host) {
    std::string dos;
    std::filesystem::path p = std::filesystem::absolute(host).lexically_normal();
    if (!dosfs::to_dos(p.string(), dos))
        refuse(std::string("bad setting ") + variable + "='" + host + "': the file lies on no mapped drive");
    return dos;
}

// A play file is whole 8-byte records, each with a button state of bits 0 to 2 and a
// key code that is an ordinary key (below 0x100) or 0xFF00 plus a scan code. Anything
// else, a FIFO or a device included, is no event file.
bool is_event_file(const std::string& path) {
    int fd;
    if (open_regular(path, fd) != Opened::file) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && st.st_size % 8 == 0;
    unsigned char rec[8 * 512];
    for (ssize_t n; ok && (n = ::read(fd, rec, sizeof rec)) != 0;) {
        if (n < 0 || n % 8 != 0) {
            ok = false;  // a read error, or a file that changed under us
            break;
        }
        for (ssize_t i = 0; ok && i < n; i += 8) {
            unsigned flag = rec[i + 4] | rec[i + 5] << 8, key = rec[i + 6] | rec[i + 7] << 8;
            ok = flag <= 7 && (key < 0x100 || key >= 0xFF00);
        }
    }
    ::close(fd);
    return ok;
}

// The record file must be a regular file, or one that can be made; a FIFO or a device
// would never hold a record.
void check_record_file(const std::string& path) {
    const std::string bad = "bad setting VOKPC_RECORD='" + path + "': ";
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) refuse(bad + "not a regular file");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) refuse(bad + "the file cannot be written");
    ::close(fd);
}

void open_event_files(const Settings& s) {
    if (s.record.empty() && s.play.empty()) return;
    if (!record_opener || !play_opener)
        refuse("VOKPC_RECORD and VOKPC_PLAY need a program with the event library");
    // Recording would empty the very file that is to be played.
    std::error_code ec;
    if (!s.record.empty() && !s.play.empty() && std::filesystem::equivalent(s.record, s.play, ec))
        refuse("VOKPC_RECORD and VOKPC_PLAY name the same file");
    if (!s.play.empty()) {
        if (!std::filesystem::exists(s.play, ec))
            refuse("bad setting VOKPC_PLAY='" + s.play + "': the file cannot be read");
        if (!is_event_file(s.play)) refuse("bad setting VOKPC_PLAY='" + s.play + "': not an event file");
        play_opener(dos_path_of("VOKPC_PLAY", s.play).c_str());
    }
    if (!s.record.empty()) {
        check_record_file(s.record);
        record_opener(dos_path_of("VOKPC_RECORD", s.record).c_str());
    }
}
}  // namespace

void register_event_files(OpenEventFile open_record, OpenEventFile open_play) {
    record_opener = open_record;
    play_opener = open_play;
}

void record_failed() {
    int e = errno;
    const std::string& name = settings().record;
    std::string file = name.empty() ? "the record file" : "the record file '" + name + "' (VOKPC_RECORD)";
    std::fprintf(stderr, "vokpc: warning: %s could not be written (%s); the run goes on without recording\n",
                 file.c_str(), std::strerror(e));
}

// With a script, keyboard and mouse come from it alone. While a program runs on the
// console its keys go to its terminal, and the key that ends a hold goes nowhere.
// Whatever the host feeds, the program is not idle until it has gone quiet again:
// otherwise its next call would sleep before it could read what came.
void push_key(uint16_t dos_code) {
    quiet_calls = 0;
    if (player::active() || console::key(dos_code)) return;
    feed_key(dos_code);
}
bool push_text(const char* utf8) { return !player::active() && console::text(utf8); }
bool push_scroll(int pages) {
    quiet_calls = 0;
    return !player::active() && console::scroll(pages);
}
bool push_paste(const char* utf8) {
    quiet_calls = 0;
    return !player::active() && console::paste(utf8);
}

namespace {
uint64_t leave_key = 0;  // the count of keys fed once the close's Alt+Q was, 0 for none
bool left_for_signal = false;  // a signal's Alt+Q has been fed

// A signal has asked the PC to end: what is left of the programs is ended, and the
// program is asked to leave as the window's close asks, but ahead of any key still
// waiting, with the buttons up (a button wait would hold it), and with the event
// script's say over.
void leave_for_signal() {
    if (left_for_signal || !machine::ending_by_signal()) return;
    left_for_signal = true;
    console::hang_up();
    console::click();
    machine::end_programs();
    player::stop();
    feed_buttons(0);
    drop_waiting_keys();
    if (feed_key(extended(letter_scan_code('Q')))) leave_key = keys_fed();
}
}  // namespace

void window_closed(int times) {
    if (settings().kiosk) return;  // a kiosk's window stays
    console::hang_up();
    if (times >= 2) {
        machine::end_programs();
        std::_Exit(0);
    }
    console::click();
    if (!player::active() && feed_key(extended(letter_scan_code('Q')))) leave_key = keys_fed();
}

bool leaving() {
    if (machine::ending_by_signal() && !left_for_signal) return true;
    return leave_key != 0 && keys_taken() < leave_key;
}
void add_motion(int mickeys_x, int mickeys_y) {
    quiet_calls = 0;
    if (!player::active() && mouse_driver()) feed_motion(mickeys_x, mickeys_y);
}
void pointer_at(int x, int y) {
    quiet_calls = 0;
    if (!player::active() && mouse_driver()) feed_position(x, y);
}
void set_buttons(uint8_t bits) {
    quiet_calls = 0;
    if (player::active()) return;
    // A button going down ends a hold, and goes no further.
    if ((bits & ~buttons()) && console::click()) return;
    feed_buttons(bits);
}

void poll() {
    leave_for_signal();
    machine::reap_adopted(0);
    console::take_own_output();
    // Never asleep while a key waits: one fed outside a host event (the window's
    // close) has no event after it to wake the wait.
    bool idle = !player::active() && quiet_calls >= idle_calls && keys_fed() == keys_taken();
    frontend_pump(idle ? wait_forever : 0);
}

bool asked = false;
bool asked_for_input() { return asked; }

void before(Call c) {
    asked = true;
    leave_for_signal();  // before the script could say another word
    if (player::active()) player::before(c);
    poll();
}

void after(Call c, bool news) {
    quiet_calls = news ? 0 : quiet_calls + 1;
    if (player::active()) player::after(c, news);
}
}  // namespace input

void install_input() {
    const Settings& s = settings();
    input::reset_keyboard();
    input::reset_mouse(s.mouse);
    input::player::stop();
    input::quiet_calls = 0;
    input::leave_key = 0;
    input::left_for_signal = false;
    if (!s.script.empty()) input::load_script(s.script);
    input::open_event_files(s);
}
}  // namespace pc
