// Files below the folder as the shell's readers see them, findings, and the wording
// helpers every check shares.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pc/dos/dosfs.h"
#include "tools/cp437.h"
#include "tools/vokcheck/check.h"

namespace vokcheck {

// Maps a name to a host path by asking to_host for it as a file at the root of D:. A null name
// gives false and leaves host untouched.
bool ResolveName(const char* name, std::string& host) {
    if (!name) return false;
    std::string dos = std::string("D:\\") + name;
    return pc::dosfs::to_host(dos.c_str(), host);
}

// The 1 counts the separator between folder and name: a folder of 6 characters and a name of 5
// make a path of 12.
size_t ShellPathLength(const Check& c, const std::string& name) { return c.dos_folder.size() + 1 + name.size(); }

namespace {
// NameProblem starts its message with this text and PathGroup recognises the message by it, so
// both must keep using the one constant.
const char PATH_TOO_LONG[] = "cannot be opened: with the folder's path it makes a path of ";
}

// Tests only for the prefix at position 0. The group wording leaves out the file's own length, so
// paths of 70 and 90 characters would fall into the same group; other problems give an empty
// string, meaning no group.
std::string PathGroup(const std::string& problem) {
    return problem.rfind(PATH_TOO_LONG, 0) == 0
               ? "files that cannot be opened: with the folder's path each makes a path of more than the " +
                     std::to_string(PC_PATH_LIMIT) + " characters the PC's paths hold"
               : "";
}

// Returns an empty string when the file can be used. The length test comes first and returns
// before ResolveName, so host isn't filled for a path that is too long. A path of exactly
// PC_PATH_LIMIT characters passes, and an empty dos_folder turns the length test off.
std::string NameProblem(const Check& c, const std::string& name, std::string& host) {
    if (!c.dos_folder.empty() && ShellPathLength(c, name) > PC_PATH_LIMIT)
        return PATH_TOO_LONG +
               std::to_string(ShellPathLength(c, name)) + " characters, more than the " +
               std::to_string(PC_PATH_LIMIT) + " the PC's paths hold";
    if (!ResolveName(name.c_str(), host)) return "cannot be named";
    return FileProblem(host);
}

std::string FileProblem(const std::string& host) {
    struct stat st;
    // stat follows symbolic links, so a link is judged by its target. It must succeed before the
    // mode tests below, which read st.
    if (stat(host.c_str(), &st) != 0) return "does not exist";
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    // LoadSource relies on this test before it opens the file: opening a FIFO for reading would
    // wait for a writer.
    if (!S_ISREG(st.st_mode)) return "is not a regular file (a device or FIFO)";
    if (access(host.c_str(), R_OK) != 0) return "cannot be read";
    return "";
}

// Works on the text of the paths alone, without touching the disk: "/a/b/../T.TXT" under the
// folder "/a" becomes "T.TXT". When no relative path can be formed, as between an absolute and a
// relative path, host is returned as it came.
std::string RelPath(const Check& c, const std::string& host) {
    std::filesystem::path rel = std::filesystem::path(host).lexically_normal().lexically_relative(c.folder);
    return rel.empty() ? host : rel.generic_string();
}

// Loads each host path once and answers later calls from c.sources, which owns the Source; callers
// must not delete the pointer. On failure it returns null and writes the reason to why if given.
// Failures aren't stored, so the next call checks the file again.
Source* LoadSource(Check& c, const std::string& host, std::string* why) {
    auto it = c.sources.find(host);
    if (it != c.sources.end()) return it->second.get();
    std::string problem = FileProblem(host);
    if (!problem.empty()) {
        if (why) *why = problem;
        return nullptr;
    }
    auto s = std::make_unique<Source>();
    s->host = host;
    s->rel = RelPath(c, host);
    // Taken before the emplace below, so the first file loaded gets 0, the next 1.
    s->order = static_cast<int>(c.sources.size());
    {
        // Binary mode keeps every CR, which the column counts here and the lone CR test in
        // CheckText depend on.
        std::ifstream f(host, std::ios::binary);
        s->bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    // Lines as the text stream (a CR right before a LF dropped) hands them to the
    // shell's reader in its 512-byte buffer: up to a LF, or READER_LIMIT characters,
    // the rest of a longer line skipped.
    const std::string& b = s->bytes;
    int line = 1, col = 1;
    std::string piece;
    size_t size = 0;  // of the line so far, with what the reader skips
    for (size_t i = 0; i < b.size(); ++i) {
        // The dropped CR counts for the column but not for size or piece, so positions still match
        // the bytes on disk. A CR without a LF after it stays in the text.
        if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') {
            ++col;
            continue;
        }
        // Zero size marks the first kept character of a line. Recording the start here keeps
        // piece_line and piece_col in step with pieces, one entry for each.
        if (size == 0) {
            s->piece_line.push_back(line);
            s->piece_col.push_back(col);
        }
        // The LF counts too: "AB\n" has size 3. A line whose text alone fills READER_LIMIT
        // therefore loses its LF from the piece, while size goes on counting.
        if (piece.size() < READER_LIMIT) piece += b[i];
        ++size;
        if (b[i] == '\n') {
            ++line;
            col = 1;
            s->pieces.push_back(std::move(piece));
            s->line_size.push_back(size);
            // A moved-from string has no promised content, so it must be cleared before the next
            // line is gathered.
            piece.clear();
            size = 0;
        } else {
            ++col;
        }
    }
    if (size) {
        s->pieces.push_back(std::move(piece));
        s->line_size.push_back(size);
    }
    s->end_line = line;
    s->end_col = col;
    Source* raw = s.get();
    c.sources.emplace(host, std::move(s));
    return raw;
}

void AddAt(Check& c, const std::string& rel, int order, int line, int column, Severity sev, std::string message,
           std::string group) {
    // A file read twice (two menus naming it) says each thing once.
    std::string key = rel + ':' + std::to_string(line) + ':' + std::to_string(column) + ':' +
                      std::to_string(static_cast<int>(sev)) + ':' + message;
    // The key is built before message is moved away below. It leaves out order and group, so of
    // two findings that differ only there the first is kept.
    if (!c.said.insert(std::move(key)).second) return;
    c.findings.push_back({rel, line, column, sev, std::move(message), order, std::move(group)});
}

void Add(Check& c, const Source& s, int piece, size_t offset, Severity sev, std::string message, std::string group) {
    int line = 1, col = 1;
    if (piece >= 0 && static_cast<size_t>(piece) < s.pieces.size()) {
        const std::string& text = s.pieces[static_cast<size_t>(piece)];
        // Clamps the offset to the end of the text, before its LF: offset 9 in "AB\n" becomes 2,
        // which is column 3 when the piece starts in column 1.
        size_t within = std::min(offset, text.empty() || text.back() != '\n' ? text.size() : text.size() - 1);
        line = s.piece_line[static_cast<size_t>(piece)];
        col = s.piece_col[static_cast<size_t>(piece)] + static_cast<int>(within);
    } else if (piece >= 0) {
        line = s.end_line;
        col = s.end_col;
    }
    AddAt(c, s.rel, s.order, line, col, sev, std::move(message), std::move(group));
}

namespace {
// The length of the UTF-8 sequence at p, or 0 when none starts there.
size_t Utf8Length(const std::string& t, size_t p) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests.
    auto u = [&](size_t i) { return static_cast<unsigned char>(t[i]); };
    unsigned char b = u(p);
    // Bytes 0x80 to 0xC1 give 0: they are continuation bytes, or leads that could only spell a
    // character that fits in one byte.
    size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of the text counts as none, which also keeps the loop below
    // inside the string.
    if (n == 0 || p + n > t.size()) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((u(p + i) & 0xC0) != 0x80) return 0;
    return n;
}

// Each continuation byte carries six bits and the lead byte the rest: U+00E9 becomes 0xC3 0xA9.
std::string Utf8(char32_t ch) {
    std::string out;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    constexpr size_t MAX_SHOWN = 60;
    if (s.size() > MAX_SHOWN) {
        // When a two-byte character fills bytes 59 and 60, byte 60 is a continuation, so the cut
        // moves back to 59 and drops the character whole.
        size_t cut = MAX_SHOWN;  // never inside a UTF-8 sequence
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s = s.substr(0, cut) + "...";
    }
    return s;
}
}  // namespace

// Makes code page 437 bytes printable as UTF-8. Control bytes become escapes, 0x1B giving \x1B,
// and bytes from 0x7F up take the first candidate of the table, or "?" when it has none.
std::string Shown(const std::string& text) {
    std::string out;
    for (unsigned char b : text) {
        if (b == '\t') {
            out += "\\t";
        } else if (b < 0x20) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else if (b < 0x7F) {
            out += static_cast<char>(b);
        } else {
            auto cands = voktools::Cp437Candidates(b);
            out += cands.empty() ? std::string("?") : Utf8(cands[0]);
        }
    }
    return out;
}

std::string Thousands(long long n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one with six
        // left and one with three, making 1,234,567.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

// Built piece by piece: GCC 12 warns falsely (-Wrestrict) on "'" + text optimised.
std::string Quote(const std::string& text) {
    std::string out(1, '\'');
    out += Shown(text);
    out += '\'';
    return out;
}

// Each quote toggles between open and closed, so the result points at the quote left without a
// partner, or is null when they pair up. In A "B" "C it is the third quote.
const char* UnclosedQuote(const char* line) {
    const char* open = nullptr;
    for (const char* p = line; *p && *p != '\n'; ++p)
        if (*p == '"') open = open ? nullptr : p;
    return open;
}

std::string CutShown(const std::string&) { return "the shell skips the rest of the line from here"; }

// Makes two passes. The first goes over the pieces, for lines the reader cuts; the second goes
// over the raw bytes, because the pieces no longer hold what was skipped. cut gets the kept text
// and words the end of the message.
void CheckText(Check& c, const Source& s, const std::function<std::string(const std::string&)>& cut) {
    for (size_t i = 0; i < s.pieces.size(); ++i) {
        if (!s.Cut(static_cast<int>(i))) continue;
        // Offset READER_LIMIT is the end of the kept text, so the finding points at the first
        // character skipped.
        Add(c, s, static_cast<int>(i), READER_LIMIT, Severity::error,
            "line of " + std::to_string(s.Length(static_cast<int>(i))) + " characters is longer than the " +
                std::to_string(READER_LIMIT) + " the shell's reader takes; " + cut(s.pieces[i]),
            "lines longer than the " + std::to_string(READER_LIMIT) +
                " characters the shell's reader takes; the shell skips the rest of each");
    }
    const std::string& b = s.bytes;
    bool lone_cr = false;
    size_t line_start = 0;
    int line = 1;
    while (line_start <= b.size()) {
        size_t end = b.find('\n', line_start);
        if (end == std::string::npos) end = b.size();
        std::string text = b.substr(line_start, end - line_start);
        size_t first_multi = std::string::npos;
        bool bad = false;
        for (size_t i = 0; i < text.size();) {
            unsigned char ch = static_cast<unsigned char>(text[i]);
            if (ch < 0x80) {
                ++i;
                continue;
            }
            size_t n = Utf8Length(text, i);
            if (n == 0) {
                // One byte that doesn't fit UTF-8 clears the whole line of the warning. A lone
                // 0x82, a letter in code page 437, is only a continuation byte in UTF-8, so such a
                // line is taken as already converted.
                bad = true;
                break;
            }
            if (first_multi == std::string::npos) first_multi = i;
            i += n;
        }
        if (!bad && first_multi != std::string::npos)
            AddAt(c, s.rel, s.order, line, static_cast<int>(first_multi) + 1, Severity::warning,
                  "text in UTF-8, which the shell shows as code page 437: \"" + Trimmed(text) + "\" shows as \"" +
                      Trimmed(Shown(text)) + "\"; convert the file with iconv -f UTF-8 -t CP437//TRANSLIT",
                  "lines of text in UTF-8, which the shell shows as code page 437; convert the file with iconv -f "
                  "UTF-8 -t CP437//TRANSLIT");
        size_t nul = text.find('\0');
        if (nul != std::string::npos)
            AddAt(c, s.rel, s.order, line, static_cast<int>(nul) + 1, Severity::warning,
                  "NUL byte: the shell's line ends here and the rest of the line is lost",
                  "lines with a NUL byte: the shell's line ends at it and the rest of the line is lost");
        for (size_t i = 0; i < text.size() && !lone_cr; ++i) {
            // text stops before the LF, so the CR of a CR LF pair is its last character and fails
            // the second test.
            if (text[i] == '\r' && i + 1 < text.size()) {
                lone_cr = true;  // once a file: a file of CR endings has one on every line
                AddAt(c, s.rel, s.order, line, static_cast<int>(i) + 1, Severity::warning,
                      "lone CR line ending: the shell ends lines only at LF, so this and the next line are one; "
                      "save the file with LF or CR LF endings");
            }
        }
        if (end == b.size()) break;
        line_start = end + 1;
        ++line;
    }
}

namespace {
// Changes only ASCII letters, whatever the locale; code page 437 letters above 0x7F still compare
// by their exact byte.
char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

size_t Distance(const std::string& a, const std::string& b, bool ignore_case) {
    // Edits that turn a into b; a swap of two neighbours counts one. One table, row by row.
    size_t n = a.size(), m = b.size(), w = m + 1;
    std::vector<size_t> d((n + 1) * w);
    auto at = [&](size_t i, size_t j) -> size_t& { return d[i * w + j]; };
    // at(i, j) holds the edits between the first i characters of a and the first j of b. Against
    // an empty string that is the prefix's own length, which fills the first column and row.
    for (size_t i = 0; i <= n; ++i) at(i, 0) = i;
    for (size_t j = 0; j <= m; ++j) at(0, j) = j;
    auto eq = [&](char x, char y) { return ignore_case ? Lower(x) == Lower(y) : x == y; };
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            // The three choices are dropping a character of a, adding one of b, and keeping or
            // replacing one.
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (eq(a[i - 1], b[j - 1]) ? 0 : 1)});
            // For "AB" and "BA" the step above finds 2; this one takes at(0, 0) + 1 and gets 1.
            if (i > 1 && j > 1 && eq(a[i - 1], b[j - 2]) && eq(a[i - 2], b[j - 1]))
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    return at(n, m);
}
}  // namespace

// Returns an empty string when nothing is near. The limit of 64 bounds the table Distance builds
// for each word.
std::string Nearest(const std::string& word, const std::vector<std::string>& words, bool ignore_case) {
    if (word.size() > 64) return "";
    std::string best;
    size_t best_d = 0;
    for (const std::string& w : words) {
        // The longer of the two words sets the allowance: "PRNT" against "PRINT" counts as 5
        // characters, so 2 edits are allowed and the 1 needed passes.
        size_t allowed = std::max(word.size(), w.size()) <= 4 ? 1 : std::max(word.size(), w.size()) <= 10 ? 2 : 3;
        // Each extra letter costs an edit: a word that much longer or shorter is never near.
        size_t longer = word.size() > w.size() ? word.size() - w.size() : w.size() - word.size();
        if (longer > allowed) continue;
        size_t d = Distance(word, w, ignore_case);
        // Distance 0 is the word itself, or with ignore_case the same word in other case, and is
        // no suggestion.
        if (d == 0 || d > allowed) continue;
        // The strict comparison lets the earlier entry win a tie, so the order of words matters.
        if (best.empty() || d < best_d) {
            best = w;
            best_d = d;
        }
    }
    return best;
}

// Finds where argument n starts, counting from 1, by passing n - 1 separators and then blanks and
// parentheses. In "MENU A, B" argument 2 is at offset 8. Commas and equals signs inside quotes
// count as separators too.
size_t ArgOffset(const char* line, int n) {
    const char* p = line;
    auto sep = [](char ch) { return ch == ',' || ch == '='; };
    auto white = [](char ch) { return ch == ' ' || ch == '\t' || ch == '(' || ch == ')'; };
    for (int i = 1; i < n; ++i) {
        while (*p && !sep(*p)) ++p;
        if (!*p) break;
        ++p;
    }
    while (white(*p)) ++p;
    size_t off = static_cast<size_t>(p - line);
    size_t len = std::strcspn(line, "\n");
    // The separator search doesn't stop at a LF, so the result is held to the first line. A
    // missing argument gives the line's end.
    return std::min(off, len);
}

}  // namespace vokcheck
