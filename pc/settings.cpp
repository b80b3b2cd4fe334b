/*
 * Turns the VOKPC_ environment variables into a Settings object. read_settings starts from the
 * defaults, applies one variable after another and stops at the first bad value with a message
 * that names it. settings() holds the one object shared by the process, and hold_policy answers
 * from what is stored there, so that object has to be filled before the policy is asked for.
 */
#include "pc/settings.h"

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <cstring>

namespace pc {
namespace {
// An empty variable counts as unset, so callers need to test for null only.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The whole text must be a decimal number: "12x" leaves end at the x and is refused. strtoul would
// accept a leading minus and wrap the value round, hence the separate test. `out` is untouched on
// failure.
bool parse_uint(const char* text, unsigned long max, unsigned long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(text, &end, 10);
    if (errno || *end || text[0] == '-' || v > max) return false;
    out = v;
    return true;
}

// Returns false so that a reader can report and leave in one statement.
bool bad(std::string& error, const char* name, const char* value, const char* want) {
    error = std::string(name) + "='" + value + "': " + want;
    return false;
}
}  // namespace

Settings& settings() {
    static Settings s;
    return s;
}

// On failure s is left half filled: variables read before the bad one are already in it.
bool read_settings(Settings& s, std::string& error) {
    s = Settings{};
    bool have_display = env("DISPLAY") || env("WAYLAND_DISPLAY");
    s.display = have_display ? Display::window : Display::headless;
    if (const char* v = env("VOKPC_DISPLAY")) {
        if (!std::strcmp(v, "window")) s.display = Display::window;
        else if (!std::strcmp(v, "headless")) s.display = Display::headless;
        else return bad(error, "VOKPC_DISPLAY", v, "expected window or headless");
    }
    if (const char* v = env("VOKPC_SCRIPT")) s.script = v;
    if (const char* v = env("VOKPC_SCALE")) {
        unsigned long n;
        // The parser enforces the upper bound only, so zero has to be refused here.
        if (!parse_uint(v, 16, n) || n < 1)
            return bad(error, "VOKPC_SCALE", v, "expected a whole number from 1 to 16");
        s.scale = static_cast<int>(n);
    }
    if (const char* v = env("VOKPC_BOARD")) {
        if (!std::strcmp(v, "vesa")) s.board = BoardKind::vesa;
        else if (!std::strcmp(v, "et4000")) s.board = BoardKind::et4000;
        else if (!std::strcmp(v, "et3000")) s.board = BoardKind::et3000;
        else if (!std::strcmp(v, "none")) s.board = BoardKind::none;
        else return bad(error, "VOKPC_BOARD", v, "expected vesa, et4000, et3000 or none");
    }
    for (auto [name, flag] : {std::pair{"VOKPC_MOUSE", &s.mouse}, std::pair{"VOKPC_MONO", &s.mono},
                              std::pair{"VOKPC_FULLSCREEN", &s.fullscreen}, std::pair{"VOKPC_KIOSK", &s.kiosk}}) {
        if (const char* v = env(name)) {
            if (!std::strcmp(v, "1")) *flag = true;
            else if (!std::strcmp(v, "0")) *flag = false;
            else return bad(error, name, v, "expected 1 or 0");
        }
    }
    // Must follow the loop: with VOKPC_KIOSK=1 and VOKPC_FULLSCREEN=0 the kiosk wins.
    if (s.kiosk) s.fullscreen = true;  // a kiosk's screen is the shell's alone
    if (const char* v = env("VOKPC_MEMORY")) {
        unsigned long n;
        // Room for the vectors and BIOS data below the first block, and at most 640 KiB.
        if (!parse_uint(v, 655360, n) || n < 2048)
            return bad(error, "VOKPC_MEMORY", v, "expected bytes from 2048 to 655360");
        s.memory = static_cast<uint32_t>(n);
    }
    s.drives[2].assign(1, '/');  // C: is the host root unless mapped elsewhere
    for (int i = 0; i < 26; ++i) {
        std::string name = std::string("VOKPC_DRIVE_") + static_cast<char>('A' + i);
        // Asks getenv directly because env() would hide the difference between an unset variable,
        // which keeps the default, and an empty one.
        const char* v = std::getenv(name.c_str());
        if (!v) continue;
        if (!*v) {
            s.drives[i].clear();  // an empty value unmaps the drive
            continue;
        }
        if (v[0] != '/') return bad(error, name.c_str(), v, "expected an absolute host folder");
        // Trailing slashes go, but the root keeps its own: "/srv/dos//" becomes "/srv/dos" and "/"
        // stays "/".
        std::string folder = v;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        s.drives[i] = folder;
    }
    if (const char* v = env("VOKPC_RECORD")) s.record = v;
    if (const char* v = env("VOKPC_PLAY")) s.play = v;
    if (const char* v = env("VOKPC_MEMORY_REPORT")) s.memory_report = v;
    if (const char* v = env("VOKPC_HOLD")) {
        if (!std::strcmp(v, "never")) s.hold = Hold::never;
        else if (!std::strcmp(v, "output")) s.hold = Hold::output;
        else if (!std::strcmp(v, "always")) s.hold = Hold::always;
        else return bad(error, "VOKPC_HOLD", v, "expected never, output or always");
        // Lets hold_policy tell a chosen value from the default one.
        s.hold_given = true;
    }
    return true;
}

// An explicit VOKPC_HOLD wins; otherwise the choice follows the display, read at each call.
Hold hold_policy() {
    const Settings& s = settings();
    if (s.hold_given) return s.hold;
    return s.display == Display::window ? Hold::output : Hold::never;
}
}  // namespace pc
