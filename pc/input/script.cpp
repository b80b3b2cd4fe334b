/*
 * Turns the text of a script into a flat list of happenings that carry their line numbers.
 * read_script cuts the text into lines, skips blank and comment lines, and hands each other line
 * to read_line, which matches the first word as the keyword and appends what the line stands for.
 * A refusal travels back as a reason in `why`, and read_script puts the line number before it and
 * stops. Happenings are appended to `out`, which is not cleared first.
 */
#include "pc/input/script.h"

#include <cctype>
#include <charconv>

#include "pc/input/keys.h"
#include "pc/input/pad.h"

namespace pc::input {
namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }

// The words of a line: every happening takes at most two arguments, so the first three
// are kept and the rest only counted; a script is read a line at a time, with nothing
// to allocate for each.
struct Words {
    // Views into the line that was split, so they are good only as long as its text is. Slots with
    // no word stay empty views.
    std::string_view w[3];
    size_t count = 0;
    std::string_view operator[](size_t i) const { return w[i]; }
    size_t size() const { return count; }
};

Words words(std::string_view s) {
    Words w;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && blank(s[i])) ++i;
        size_t start = i;
        while (i < s.size() && !blank(s[i])) ++i;
        if (i > start) {
            // A fourth word is counted but not kept: "move 1 2 3" gives a count of 4, which is how
            // the check for two arguments refuses it.
            if (w.count < 3) w.w[w.count] = s.substr(start, i - start);
            ++w.count;
        }
    }
    return w;
}

// Reads all of `w` as a decimal number from lo to hi; `out` is written only on success.
// std::from_chars takes a minus but no plus, so a plus is stripped here, and a digit must follow
// it or "+-5" would pass as -5.
bool number(std::string_view w, int lo, int hi, int& out) {
    bool plus = !w.empty() && w[0] == '+';
    if (plus) w.remove_prefix(1);
    if (w.empty() || (plus && !std::isdigit(static_cast<unsigned char>(w[0])))) return false;
    int v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The test of `end` refuses a number with something after it, such as "12x".
    if (ec != std::errc() || end != w.data() + w.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

int button_bit(std::string_view w) {
    if (same_letters(w, "left")) return 1;
    if (same_letters(w, "right")) return 2;
    if (same_letters(w, "middle")) return 4;
    return 0;
}

// Reads one line that is not blank or a comment; false with the reason in `why`.
bool read_line(std::string_view line, int n, std::vector<Happening>& out, std::string& why) {
    const Words w = words(line);
    std::string_view kw = w[0];
    auto args = [&](size_t count) {
        // The keyword is itself a word, hence the one more.
        if (w.size() == count + 1) return true;
        why = std::string(kw) + " takes " + std::to_string(count) + (count == 1 ? " argument" : " arguments");
        return false;
    };
    if (same_letters(kw, "key")) {
        if (!args(1)) return false;
        // Tested ahead of key_code, because these two become a scroll and not a key.
        if (same_letters(w[1], "Shift+PgUp") || same_letters(w[1], "Shift+PgDn")) {
            out.push_back({Happening::scroll, n, same_letters(w[1], "Shift+PgUp") ? 1 : -1});
            return true;
        }
        uint16_t code = key_code(w[1]);
        if (!code) {
            why = "no key is named '" + std::string(w[1]) + "'";
            return false;
        }
        out.push_back({Happening::key, n, code});
        return true;
    }
    if (same_letters(kw, "pad")) {
        // The key the window gives for that button; a button that gives none is no
        // happening.
        if (!args(1)) return false;
        pad::Button b;
        if (!pad::named(w[1], b)) {
            why = "no pad button is named '" + std::string(w[1]) +
                  "' (A, B, X, Y, Start, Back, Guide, Up, Down, Left or Right)";
            return false;
        }
        if (uint16_t code = pad::key(b)) out.push_back({Happening::key, n, code});
        return true;
    }
    if (same_letters(kw, "type")) {
        // The text is the rest of the line after the keyword and one blank.
        size_t at = line.find_first_not_of(" \t");
        // Cut from the line and not from the words, which would lose the blanks inside the text.
        // Only one blank is removed, so "type", two blanks and "a" types a blank and then "a".
        std::string_view text = line.substr(at + kw.size());
        if (!text.empty()) text.remove_prefix(1);
        if (text.empty()) {
            why = "type takes a text";
            return false;
        }
        // The whole text is checked before any key is appended, so a refused line leaves nothing
        // of itself in `out`.
        for (char c : text) {
            unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u > 0x7E) {
                why = "type takes printable characters only";
                return false;
            }
        }
        for (char c : text) out.push_back({Happening::key, n, static_cast<unsigned char>(c)});
        return true;
    }
    if (same_letters(kw, "paste")) {
        size_t at = line.find_first_not_of(" \t");
        std::string_view text = line.substr(at + kw.size());
        if (!text.empty()) text.remove_prefix(1);
        if (text.empty() || text.find('\0') != std::string_view::npos) {
            why = "paste takes a text";
            return false;
        }
        Happening h{Happening::paste, n};
        h.file = std::string(text);
        out.push_back(std::move(h));
        return true;
    }
    if (same_letters(kw, "move") || same_letters(kw, "moveto") || same_letters(kw, "click")) {
        if (!args(2)) return false;
        bool relative = same_letters(kw, "move");
        // Only a relative motion may be negative; moveto and click start at 0.
        int lo = relative ? -max_script_pixels : 0;
        int x, y;
        if (!number(w[1], lo, max_script_pixels, x) || !number(w[2], lo, max_script_pixels, y)) {
            why = std::string(kw) + " takes two whole numbers from " + std::to_string(lo) + " to " +
                  std::to_string(max_script_pixels);
            return false;
        }
        out.push_back({relative ? Happening::move : Happening::moveto, n, x, y});
        // The moveto is already appended, so "click 10 20" gives moveto 10,20, then press 1 and
        // release 1, where 1 is button_bit's value for left.
        if (same_letters(kw, "click")) {
            out.push_back({Happening::press, n, 1});
            out.push_back({Happening::release, n, 1});
        }
        return true;
    }
    if (same_letters(kw, "press") || same_letters(kw, "release")) {
        if (!args(1)) return false;
        int bit = button_bit(w[1]);
        if (!bit) {
            why = "no button is named '" + std::string(w[1]) + "' (left, right or middle)";
            return false;
        }
        out.push_back({same_letters(kw, "press") ? Happening::press : Happening::release, n, bit});
        return true;
    }
    if (same_letters(kw, "snap")) {
        size_t at = line.find_first_not_of(" \t") + kw.size();
        std::string_view file = line.substr(at);
        size_t first = file.find_first_not_of(" \t");
        size_t last = file.find_last_not_of(" \t");
        if (first == std::string_view::npos) {
            why = "snap takes a file name";
            return false;
        }
        // Blanks around the name are dropped and those inside it kept, so a file name may hold
        // spaces.
        file = file.substr(first, last - first + 1);
        if (file.find('\0') != std::string_view::npos) {
            why = "snap takes a file name";
            return false;
        }
        Happening h{Happening::snap, n};
        h.file = std::string(file);
        out.push_back(std::move(h));
        return true;
    }
    why = "no happening is called '" + std::string(kw) + "'";
    return false;
}
}  // namespace

bool read_script(std::string_view text, std::vector<Happening>& out, std::string& error) {
    int n = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline. Without this case end + 1 would wrap to 0 and the same
        // text would be read for ever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Skipped lines are counted too, so that the number in a message is the line's place in
        // the script.
        ++n;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        std::string why;
        if (!read_line(line, n, out, why)) {
            error = "line " + std::to_string(n) + ": " + why;
            return false;
        }
    }
    return true;
}
}  // namespace pc::input
