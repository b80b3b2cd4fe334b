/*
 * Splits a command line in one pass from left to right. Characters gather in an open word; a
 * redirection operator only notes a pending target, and the next finished word goes there instead
 * of into the argument list. An error clears a flag while the scan goes on, so a false result can
 * leave the output partly filled.
 */
#include "pc/cmd/command_line.h"

#include <cctype>
#include <cstring>

namespace pc::cmd {
namespace {
enum class Target { none, input, output, append, error, error_append };

bool ends_operator(char c) { return c == 0 || c == ' ' || c == '\t' || c == '<' || c == '>'; }
}

bool parse(const char* line, const unsigned char* literal, CommandLine& out) {
    out = CommandLine{};
    if (!line) return false;
    std::string word;
    bool started = false;  // a word is open (also an empty one made by "")
    bool quoted = false;
    Target pending = Target::none;
    bool ok = true;

    // Does nothing while no word is open, so the blank in "> out" leaves the target pending.
    auto finish = [&] {
        if (!started) return;
        if (pending != Target::none && word.empty()) ok = false;
        switch (pending) {
        case Target::none: out.words.push_back(word); break;
        case Target::input: out.input = word; break;
        case Target::output:
        case Target::append:
            out.output = word;
            out.append = pending == Target::append;
            break;
        case Target::error:
        case Target::error_append:
            out.error = word;
            out.error_append = pending == Target::error_append;
            // A later 2> overrides an earlier 2>&1.
            out.error_to_output = false;
            break;
        }
        pending = Target::none;
        word.clear();
        started = false;
    };

    size_t n = std::strlen(line);
    for (size_t i = 0; i < n; ++i) {
        char c = line[i];
        bool plain = literal && literal[i];
        // Plain text never ends a word: a substituted value is one argument, blanks included.
        if (!quoted && !plain && (c == ' ' || c == '\t')) {
            finish();
        } else if (!plain && c == '"') {
            quoted = !quoted;
            // Opening the word here lets "" become an empty argument.
            started = true;
        } else if (!plain && !quoted && !started && c == '2' && i + 1 < n && line[i + 1] == '>' &&
                   !(literal && literal[i + 1])) {
            if (pending != Target::none) ok = false;
            // Reads as 0 past the end of the line or at plain text, so neither can complete an
            // operator.
            auto op = [&](size_t k) { return i + k < n && !(literal && literal[i + k]) ? line[i + k] : char(0); };
            if (op(2) == '&') {
                // 2>&1, and nothing else after 2>&
                if (op(3) != '1' || !ends_operator(i + 4 < n ? line[i + 4] : char(0))) ok = false;
                out.error_to_output = true;
                // Copies the output known so far: ">f 2>&1" sends errors to f, while "2>&1 >f"
                // leaves the error path empty.
                out.error = out.output;
                out.error_append = out.append;
                // The loop's own step passes the fourth character.
                i += 3;
            } else if (op(2) == '>') {
                pending = Target::error_append;
                i += 2;
            } else {
                pending = Target::error;
                i += 1;
            }
        } else if (!plain && !quoted && (c == '<' || c == '>')) {
            // Closes the word before the operator, so "a>b" needs no blanks; a target still
            // pending afterwards got no word.
            finish();
            if (pending != Target::none) ok = false;  // two redirections, one target
            if (c == '<') {
                pending = Target::input;
            } else if (i + 1 < n && line[i + 1] == '>' && !(literal && literal[i + 1])) {
                pending = Target::append;
                ++i;
            } else {
                pending = Target::output;
            }
        } else {
            word += c;
            started = true;
        }
    }
    finish();
    if (pending != Target::none) ok = false;
    // A first word of "" is refused too.
    return ok && !out.words.empty() && !out.words[0].empty();
}

bool is_dos_path(const std::string& word) {
    return (word.size() >= 2 && word[1] == ':' && std::isalpha(static_cast<unsigned char>(word[0]))) ||
           word.find('\\') != std::string::npos;
}
}  // namespace pc::cmd
