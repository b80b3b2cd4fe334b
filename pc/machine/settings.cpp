#include "pc/machine/settings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace pc {
namespace {
// A host variable that counts only when it holds something (DISPLAY, WAYLAND_DISPLAY).
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// One of the PC's own settings, as it was given: null when it is not set. A setting
// that is set but empty is a value like any other, and refused where it means nothing.
const char* given(const char* name) { return std::getenv(name); }

// A word or number of a setting without the blanks around it.
std::string trimmed(const char* text) {
    std::string t = text;
    const char* blanks = " \t";
    size_t first = t.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return t.substr(first, t.find_last_not_of(blanks) - first + 1);
}

// Decimal digits only: no sign, nothing else.
bool parse_uint(const std::string& text, unsigned long max, unsigned long& out) {
    if (text.empty() || text.size() > 9) return false;
    unsigned long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned long>(c - '0');
    }
    if (v > max) return false;
    out = v;
    return true;
}

bool bad(std::string& error, const char* name, const char* value, const char* want) {
    error = std::string(name) + "='" + value + "': " + want;
    return false;
}

// The index of `word` in `words`, or -1.
template <size_t N>
int choice(const std::string& word, const char* const (&words)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (word == words[i]) return static_cast<int>(i);
    return -1;
}
}  // namespace

Settings& settings() {
    static Settings s;
    return s;
}

bool read_settings(Settings& s, std::string& error) {
    s = Settings{};
    bool have_display = env("DISPLAY") || env("WAYLAND_DISPLAY");
    s.display = have_display ? Display::window : Display::headless;
    if (const char* v = given("VOKPC_DISPLAY")) {
        static const char* const words[] = {"window", "headless"};
        int i = choice(trimmed(v), words);
        if (i < 0) return bad(error, "VOKPC_DISPLAY", v, "expected window or headless");
        s.display = i == 0 ? Display::window : Display::headless;
        s.display_given = true;
    }
    // Paths are taken as written: a file name may hold blanks.
    for (auto [name, path] : {std::pair{"VOKPC_SCRIPT", &s.script}, std::pair{"VOKPC_RECORD", &s.record},
                              std::pair{"VOKPC_PLAY", &s.play}, std::pair{"VOKPC_MEMORY_REPORT", &s.memory_report}}) {
        if (const char* v = given(name)) {
            if (!*v) return bad(error, name, v, "expected a file's path");
            *path = v;
        }
    }
    if (const char* v = given("VOKPC_SCALE")) {
        unsigned long n;
        if (!parse_uint(trimmed(v), 16, n) || n < 1)
            return bad(error, "VOKPC_SCALE", v, "expected a whole number from 1 to 16");
        s.scale = static_cast<int>(n);
    }
    if (const char* v = given("VOKPC_SCALING")) {
        static const char* const words[] = {"fit", "integer"};
        int i = choice(trimmed(v), words);
        if (i < 0) return bad(error, "VOKPC_SCALING", v, "expected fit or integer");
        s.scaling = i == 0 ? Scaling::fit : Scaling::integer;
    }
    if (const char* v = given("VOKPC_BOARD")) {
        static const char* const words[] = {"vesa", "et4000", "et3000", "none"};
        static const BoardKind kinds[] = {BoardKind::vesa, BoardKind::et4000, BoardKind::et3000, BoardKind::none};
        int i = choice(trimmed(v), words);
        if (i < 0) return bad(error, "VOKPC_BOARD", v, "expected vesa, et4000, et3000 or none");
        s.board = kinds[i];
    }
    for (auto [name, flag] : {std::pair{"VOKPC_MOUSE", &s.mouse}, std::pair{"VOKPC_MONO", &s.mono},
                              std::pair{"VOKPC_FULLSCREEN", &s.fullscreen}, std::pair{"VOKPC_KIOSK", &s.kiosk}}) {
        if (const char* v = given(name)) {
            static const char* const words[] = {"0", "1"};
            int i = choice(trimmed(v), words);
            if (i < 0) return bad(error, name, v, "expected 1 or 0");
            *flag = i == 1;
        }
    }
    if (s.kiosk) s.fullscreen = true;  // a kiosk's screen is the shell's alone
    if (const char* v = given("VOKPC_MEMORY")) {
        unsigned long n;
        // Room for the vectors and BIOS data below the first block, and at most 640 KiB.
        if (!parse_uint(trimmed(v), 655360, n) || n < 2048)
            return bad(error, "VOKPC_MEMORY", v, "expected bytes from 2048 to 655360");
        s.memory = static_cast<uint32_t>(n);
    }
    s.drives[2].assign(1, '/');  // C: is the host root unless mapped elsewhere
    for (int i = 0; i < 26; ++i) {
        std::string name = std::string("VOKPC_DRIVE_") + static_cast<char>('A' + i);
        const char* v = given(name.c_str());
        if (!v) continue;
        if (!*v) {
            s.drives[i].clear();  // an empty value unmaps the drive
            continue;
        }
        if (v[0] != '/') return bad(error, name.c_str(), v, "expected an absolute host folder");
        // A drive that leads nowhere would only fail later, at the first file on it.
        struct stat st;
        if (stat(v, &st) != 0 || !S_ISDIR(st.st_mode)) return bad(error, name.c_str(), v, "not an existing folder");
        std::string folder = v;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        s.drives[i] = folder;
    }
    if (const char* v = given("VOKPC_HOLD")) {
        static const char* const words[] = {"never", "output", "always"};
        static const Hold holds[] = {Hold::never, Hold::output, Hold::always};
        int i = choice(trimmed(v), words);
        if (i < 0) return bad(error, "VOKPC_HOLD", v, "expected never, output or always");
        s.hold = holds[i];
        s.hold_given = true;
    }
    return true;
}

Hold hold_policy() {
    const Settings& s = settings();
    if (s.hold_given) return s.hold;
    return s.display == Display::window ? Hold::output : Hold::never;
}
}  // namespace pc
