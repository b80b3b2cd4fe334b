#include "pc/input/player.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "pc/console/screen.h"
#include "pc/machine/devices.h"
#include "pc/input/keys.h"

namespace pc::input::player {
namespace {
// A button wait counts as waiting after this many readings with nothing new.
constexpr int mouse_wait_calls = 4;
// Any loop over the mouse alone counts as waiting after this many.
constexpr int mouse_wait_limit = 1 << 14;
// Waits a happening may go unseen before the player goes on without it.
constexpr int waits_before_passing = 3;

enum class Pending { none, key, motion, buttons };

bool running = false;
std::vector<Happening> steps;
size_t next_step = 0;
std::string folder, name;
Snapshot snapshot = nullptr;

Pending pending = Pending::none;
uint64_t key_mark = 0;
uint8_t button_target = 0;
int stale = 0;

bool round_news = false;  // the program got something new since its last kbhit
int quiet = 0;            // mouse readings in a row that found nothing new

// The pointer as the program keeps it, in half pixels.
int half_x = 0, half_y = 0;
constexpr int max_half_x = 2 * (screen_width - 1), max_half_y = 2 * (screen_height - 1);

[[noreturn]] void run_out() {
    report_run_out();
    std::exit(3);
}

void take_snap(const Happening& h) {
    std::filesystem::path p(h.file);
    if (p.is_relative()) p = std::filesystem::path(folder) / p;
    console::screen::draw(true);  // the console as far as the program has written
    Snapshot s = snapshot ? snapshot : &pc::snapshot_png;
    if (!s(p.string()))
        std::fprintf(stderr, "vokpc: event script %s, line %d: could not write the snapshot %s\n", name.c_str(),
                     h.line, p.string().c_str());
}

// Sends motion towards the half-pixel target; false when there is none to see.
bool deliver_motion(int mx, int my) {
    half_x = std::clamp(half_x + mx, 0, max_half_x);
    half_y = std::clamp(half_y + my, 0, max_half_y);
    if (!mx && !my) return false;
    feed_motion(mx, my);
    pending = Pending::motion;
    return true;
}

// Applies one happening; true when the program has yet to see it.
bool apply(const Happening& h) {
    switch (h.kind) {
    case Happening::key:
        // A full type-ahead buffer loses the key, as the keyboard does.
        if (!feed_key(static_cast<uint16_t>(h.a))) return false;
        key_mark = keys_fed();
        pending = Pending::key;
        return true;
    case Happening::move:
        if (!mouse_driver()) return false;
        return deliver_motion(2 * h.a, 2 * h.b);
    case Happening::moveto:
        if (!mouse_driver()) return false;
        return deliver_motion(std::min(2 * h.a, max_half_x) - half_x, std::min(2 * h.b, max_half_y) - half_y);
    case Happening::press:
    case Happening::release: {
        if (!mouse_driver()) return false;
        uint8_t now = buttons();
        uint8_t bits = h.kind == Happening::press ? (now | h.a) : (now & ~h.a);
        if (bits == now) return false;
        feed_buttons(bits);
        button_target = bits;
        pending = Pending::buttons;
        return true;
    }
    case Happening::snap:
        take_snap(h);
        return false;
    case Happening::scroll:
        // The shell has no scrollback: the keys are PgUp and PgDn, as the window gives them.
        if (!feed_key(extended(h.a > 0 ? 0x49 : 0x51))) return false;
        key_mark = keys_fed();
        pending = Pending::key;
        return true;
    case Happening::paste:
        return false;  // as in the window, a paste reaches only a program on the console
    }
    return false;
}

// The program waits for input: the next happening goes in once the last was seen.
void waiting_point() {
    if (pending != Pending::none) {
        if (++stale < waits_before_passing) return;
        pending = Pending::none;
    }
    for (;;) {
        if (next_step >= steps.size()) run_out();
        if (apply(steps[next_step++])) break;
    }
    stale = 0;
    quiet = 0;
}
}  // namespace

bool active() { return running; }

void report_run_out() {
    std::fprintf(stderr, "vokpc: the event script %s has run out while the program waits for input\n",
                 name.c_str());
    std::fflush(stderr);
}

Step terminal_step(uint16_t& code, std::string& text) {
    if (next_step >= steps.size()) return Step::none;
    const Happening& h = steps[next_step++];
    pending = Pending::none;
    stale = 0;
    switch (h.kind) {
    case Happening::key: code = static_cast<uint16_t>(h.a); return Step::key;
    case Happening::press: return Step::press;
    case Happening::release: return Step::other;
    case Happening::move:
    case Happening::moveto:
        if (mouse_driver()) apply(h);
        pending = Pending::none;
        return Step::other;
    case Happening::snap: take_snap(h); return Step::other;
    case Happening::scroll: return h.a > 0 ? Step::scroll_back : Step::scroll_forward;
    case Happening::paste: text = h.file; return Step::paste;
    }
    return Step::other;
}

void start(std::vector<Happening> s, std::string f, std::string n) {
    running = true;
    steps = std::move(s);
    next_step = 0;
    folder = std::move(f);
    name = std::move(n);
    pending = Pending::none;
    stale = 0;
    round_news = false;
    quiet = 0;
    half_x = 2 * start_x;
    half_y = 2 * start_y;
}

void stop() {
    running = false;
    steps.clear();
    next_step = 0;
}

void before(Call c) {
    switch (c) {
    case Call::key_waiting: {
        bool waiting = !round_news;
        round_news = false;
        quiet = 0;
        if (waiting) waiting_point();
        break;
    }
    case Call::take_key:
        waiting_point();
        break;
    case Call::read_motion:
        if (quiet >= mouse_wait_calls && (reported_buttons() != 0 || quiet >= mouse_wait_limit)) waiting_point();
        break;
    case Call::read_buttons:
        break;
    }
}

void after(Call c, bool news) {
    switch (c) {
    case Call::read_motion:
        if (pending == Pending::motion && news) pending = Pending::none;
        break;
    case Call::read_buttons:
        if (pending == Pending::buttons && reported_buttons() == button_target) pending = Pending::none;
        break;
    case Call::key_waiting:
    case Call::take_key:
        if (pending == Pending::key && keys_taken() >= key_mark) pending = Pending::none;
        break;
    }
    if (news) round_news = true;
    if (c == Call::read_motion || c == Call::read_buttons) quiet = news ? 0 : quiet + 1;
}

size_t position() { return next_step; }
void resume_at(size_t step) { next_step = std::min(step, steps.size()); }

int pointer_x() { return half_x / 2; }
int pointer_y() { return half_y / 2; }

void set_snapshot(Snapshot s) { snapshot = s; }
}  // namespace pc::input::player
