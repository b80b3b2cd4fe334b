// VOK.INI: every key once, in the form its kind takes, through the shell's own key
// table and argument scanners.
#include <cstring>
#include <string>
#include <vector>

#include "dos/alloc.h"
#include "tools/vokcheck/check.h"
#include "vok/init.h"
#include "vok/strings.h"

namespace vokcheck {
namespace {
// CheckValue switches on these values; a kind not named here reaches its default case, so a line
// with such a key counts as given but its value is not examined.
enum : uint8_t { KEY_WORD = 1, KEY_QUOTED = 2, KEY_COLOR = 4, KEY_POSITION = 5 };

// The shell's key table keeps no record of the kinds once read; a copy is taken
// before anything reads it.
struct Key {
    std::string name;
    uint8_t kind;
};

// The table ends at an entry whose name is null. Each name is copied into a std::string, so the
// result stays valid whatever is done to the table later.
std::vector<Key> Keys() {
    std::vector<Key> keys;
    for (const InitKey* k = init_keys; k->name; ++k) keys.push_back({k->name, k->kind});
    return keys;
}

// Takes over a string the shell's scanners allocated: the text is copied and the block freed, so
// the pointer must not be used afterwards. Null gives "", so a caller that must tell a missing
// argument from an empty one tests the pointer first.
std::string Taken(char* copy) {
    std::string s = copy ? copy : "";
    FreeMem(copy);
    return s;
}

// Accepts one optional sign and then at least one decimal digit: "+12" passes, while "12a", a lone
// "-" and the empty string do not.
bool IsNumber(const std::string& word) {
    size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
    if (i == word.size()) return false;
    for (; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9') return false;
    return true;
}

// Numbers 2 .. count+1 of a colour or position line; false after reporting a fault.
bool CheckNumbers(Check& c, int piece, const char* line, const Key& key, int count, int16_t* out) {
    const char* what = count == 3 ? "3 numbers (red, green, blue)" : "2 numbers (column, row)";
    bool ok = true;
    // Argument 1 is the key itself, so n - 2 is both the slot in `out` and the count of numbers
    // already found. With one number on a position line, n = 3 finds nothing and the message says
    // "found 1".
    for (int n = 2; n < count + 2; ++n) {
        char* arg = CopyStringArg(line, static_cast<int16_t>(n));
        if (!arg) {
            Add(c, *c.ini, piece, ArgOffset(line, n), Severity::error,
                "'" + key.name + "' needs " + what + " after '=', found " + std::to_string(n - 2) +
                    "; the shell takes 0 for each missing one");
            // The slots of `out` from this one on stay as the caller left them.
            return false;
        }
        std::string word = Taken(arg);
        out[n - 2] = GetIntArg(line, static_cast<int16_t>(n));
        // A bad word does not end the loop, so one line can yield a finding for each of its
        // numbers. The range test below is for colours, told apart by count == 3; positions get no
        // range test here.
        if (!IsNumber(word)) {
            Add(c, *c.ini, piece, ArgOffset(line, n), Severity::error,
                Quote(word) + " in '" + key.name + "' is not a number; the shell takes " + std::to_string(out[n - 2]));
            ok = false;
        } else if (count == 3 && (out[n - 2] > 255 || out[n - 2] < 0 || word.size() > 5)) {
            Add(c, *c.ini, piece, ArgOffset(line, n), Severity::error,
                "colour component " + word + " in '" + key.name +
                    "' is outside 0 to 255; the palette gets a different colour");
            ok = false;
        }
    }
    // One argument past the last expected one is asked for just to learn whether it exists; its
    // text is freed unread.
    char* extra = CopyStringArg(line, static_cast<int16_t>(count + 2));
    if (extra) {
        FreeMem(extra);
        Add(c, *c.ini, piece, ArgOffset(line, count + 2), Severity::error,
            "'" + key.name + "' takes " + what + "; the shell ignores the rest of the line");
        ok = false;
    }
    return ok;
}

// Reports what is wrong with one value and leaves in `v` what the menu checks need later: the
// text, the position, and the column at which their own findings about this value are placed.
void CheckValue(Check& c, int piece, const char* line, const Key& key, KeyValue& v) {
    switch (key.kind) {
        case KEY_WORD: {
            v.column = static_cast<int>(ArgOffset(line, 2));
            char* word = CopyStringArg(line, 2);
            // The null test must come before Taken, which turns a missing word into an empty text.
            // CheckMenus later passes over an empty main_menu_file, so the mistake is reported
            // once.
            if (!word)
                Add(c, *c.ini, piece, ArgOffset(line, 2), Severity::error,
                    "'" + key.name + "' has no value after '='; the shell stores none");
            v.text = Taken(word);
            break;
        }
        case KEY_QUOTED: {
            char* text = CopyQuotedString(line, 1);
            // The scanner returns null for both mistakes; looking for a quote in the line tells
            // them apart, and puts the finding at the quote when there is one.
            if (!text) {
                const char* quote = std::strchr(line, '"');
                if (quote)
                    Add(c, *c.ini, piece, static_cast<size_t>(quote - line), Severity::error,
                        "the text of '" + key.name + "' has no closing quote; the shell stores no text");
                else
                    Add(c, *c.ini, piece, ArgOffset(line, 2), Severity::error,
                        "the text of '" + key.name + "' is not in double quotes; the shell stores no text");
            }
            v.text = Taken(text);
            break;
        }
        case KEY_COLOR: {
            // Scratch space for CheckNumbers: the colours are checked but not kept, so nothing
            // reads it afterwards.
            int16_t rgb[3];
            CheckNumbers(c, piece, line, key, 3, rgb);
            break;
        }
        case KEY_POSITION: {
            // Zeroed because CheckNumbers stops at the first missing number; the menu checks then
            // work with 0 for it, as the message says the shell does.
            int16_t xy[2] = {0, 0};
            CheckNumbers(c, piece, line, key, 2, xy);
            v.x = xy[0];
            v.y = xy[1];
            v.column = static_cast<int>(ArgOffset(line, 2));
            break;
        }
        default:
            break;
    }
}

// Counts ASCII letters, digits and underscores, a leading digit included; 0 means that no word
// starts at p.
size_t WordLength(const char* p) {
    size_t n = 0;
    while ((p[n] >= 'a' && p[n] <= 'z') || (p[n] >= 'A' && p[n] <= 'Z') || (p[n] >= '0' && p[n] <= '9') ||
           p[n] == '_')
        ++n;
    return n;
}
}  // namespace

// Goes through the lines once to match them with keys, then through the keys to find those no line
// gave. It fills c.keys, which CheckMenus and CheckHelpFile read, so it has to run before them.
void CheckIni(Check& c) {
    const std::vector<Key> keys = Keys();
    std::vector<std::string> names;
    for (const Key& k : keys) names.push_back(k.name);
    // For each key, the piece that first gives it, or -1 while none has.
    std::vector<int> first(keys.size(), -1);
    CheckText(c, *c.ini, [&keys](const std::string& line) -> std::string {
        for (const Key& k : keys)
            if (line.compare(0, k.name.size(), k.name) == 0)
                return "the shell stops at start, since what is left of the line is not the value of '" + k.name +
                       "' that was written";
        return CutShown(line);
    });

    for (size_t i = 0; i < c.ini->pieces.size(); ++i) {
        const int piece = static_cast<int>(i);
        const char* line = c.ini->pieces[i].c_str();
        bool taken = false;
        // The search goes on after a match: keys are compared as prefixes, so a line counts for
        // every key whose name it begins with.
        for (size_t k = 0; k < keys.size(); ++k) {
            if (std::strncmp(line, keys[k].name.c_str(), keys[k].name.size()) != 0) continue;
            taken = true;
            if (first[k] >= 0) {
                int first_line = c.ini->LineOf(first[k]);
                Add(c, *c.ini, piece, 0, Severity::warning,
                    "'" + keys[k].name + "' is given again; the first value, on line " + std::to_string(first_line) +
                        ", is the one the shell keeps");
                Add(c, *c.ini, first[k], 0, Severity::note,
                    "'" + keys[k].name + "' first given here; the shell keeps this value");
                continue;
            }
            // Set before the cut test, so that a key on a cut line counts as given and is not
            // reported as missing too.
            first[k] = piece;
            if (c.ini->Cut(piece)) continue;  // reported as such: the shell stops at it
            KeyValue& v = c.keys[keys[k].name];
            v.piece = piece;
            CheckValue(c, piece, line, keys[k], v);
        }
        if (taken) continue;
        const char* word = line;
        while (*word == ' ' || *word == '\t') ++word;
        size_t len = WordLength(word);
        if (len == 0) continue;
        std::string w(word, len);
        const char* after = word + len;
        while (*after == ' ' || *after == '\t') ++after;
        // A word followed by '=' or ',' is taken for an attempt at a key; other unmatched text is
        // passed over without a finding.
        bool looks_like_key = *after == '=' || *after == ',';
        if (word != line) {
            for (const Key& k : keys)
                if (std::strncmp(word, k.name.c_str(), k.name.size()) == 0) {
                    Add(c, *c.ini, piece, 0, Severity::error,
                        "'" + k.name + "' starts after a blank; the shell sees keys only in the first column "
                        "and ignores this line");
                    // This line has had its finding, so the "unknown key" one below is held back.
                    looks_like_key = false;
                    break;
                }
        }
        if (!looks_like_key) continue;
        std::string near = Nearest(w, names, true);
        Add(c, *c.ini, piece, static_cast<size_t>(word - line), Severity::error,
            "unknown key " + Quote(w) + (near.empty() ? "" : " (did you mean '" + near + "'?)") +
                "; the shell ignores this line");
    }
    for (size_t k = 0; k < keys.size(); ++k)
        if (first[k] < 0)
            AddAt(c, c.ini->rel, c.ini->order, 1, 1, Severity::error,
                  "key '" + keys[k].name + "' is missing; the shell stops at start with \"VOK.INI: ERROR: '" + keys[k].name +
                      "' is uninitialized!\"");
}

}  // namespace vokcheck
