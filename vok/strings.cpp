/*
 * Cuts quoted texts and separated arguments out of a line, replaces patterns in a text, and edits
 * texts in place. The two extractors find the n-th item, counted from 1, and leave the copying to
 * CopyText; their null can mean a missing item or no memory. ReplaceString is ReplaceMarked
 * without marks. ReplaceMarked gathers its marks in one static buffer, so its calls must not
 * overlap.
 */
#include "vok/strings.h"

#include <cstring>

#include "dos/alloc.h"

namespace {
// ReplaceString builds its result in one block of this size (2,047 characters).
constexpr uint32_t REPLACE_BLOCK = 2048;

// Parentheses count as blanks, so "pos = (3, 4)" yields 3 as argument 2 and 4 as argument 3.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '(' || c == ')'; }
bool IsSeparator(char c) { return c == ',' || c == '='; }
bool EndsArg(char c) { return c == 0 || c == '\n' || IsWhite(c) || IsSeparator(c); }

}  // namespace

char* CopyText(const char* from, size_t len) {
    auto* copy = static_cast<char*>(AllocMem(static_cast<uint32_t>(len + 1)));
    if (!copy) return nullptr;
    std::memcpy(copy, from, len);
    copy[len] = 0;
    return copy;
}

// Each pass skips one complete pair of quotes. An empty pair gives an empty text, while a missing
// or unclosed one gives null.
char* CopyQuotedString(const char* line, int16_t n) {
    if (!line) return nullptr;
    const char* p = line;
    for (int16_t i = 1; i < n; ++i) {
        p = std::strchr(p, '"');
        if (!p) return nullptr;
        p = std::strchr(p + 1, '"');
        if (!p) return nullptr;
        ++p;
    }
    const char* open = std::strchr(p, '"');
    if (!open) return nullptr;
    const char* close = std::strchr(open + 1, '"');
    if (!close) return nullptr;
    return CopyText(open + 1, static_cast<size_t>(close - open - 1));
}

// Only separators advance the count, so an empty argument keeps its number: in "a, ,c" argument 2
// is null and argument 3 is c. A blank ends the argument.
char* CopyStringArg(const char* line, int16_t n) {
    if (!line) return nullptr;
    const char* p = line;
    for (int16_t i = 1; i < n; ++i) {
        while (*p && !IsSeparator(*p)) ++p;
        if (!*p) return nullptr;
        ++p;
    }
    p = SkipWhiteSpace(p);
    const char* end = p;
    while (!EndsArg(*end)) ++end;
    // Nothing before the next separator or the line's end: the argument is missing.
    if (end == p) return nullptr;
    return CopyText(p, static_cast<size_t>(end - p));
}

const char* SkipWhiteSpace(const char* text) {
    while (IsWhite(*text)) ++text;
    return text;
}

char* ReplaceString(const char* text, const char* pattern, const char* replacement) {
    return ReplaceMarked(text, nullptr, pattern, replacement, nullptr);
}

char* ReplaceMarked(const char* text, const uint8_t* mask, const char* pattern, const char* replacement,
                    uint8_t** result_mask) {
    if (!text || !pattern || !replacement) return nullptr;
    auto* result = static_cast<char*>(AllocMem(REPLACE_BLOCK));
    if (!result) return nullptr;
    // The marks are gathered here and get a block of their own once the length is known.
    static uint8_t marks[REPLACE_BLOCK];
    const size_t room = REPLACE_BLOCK - 1;
    const size_t pattern_len = std::strlen(pattern);
    const size_t replacement_len = std::strlen(replacement);
    size_t len = 0;
    // Text from `text` keeps its marks (none without a mask); a replacement is marked 1.
    auto append = [&](const char* from, size_t count, bool replaced) {
        // len never exceeds room, so this unsigned subtraction cannot wrap, and a byte stays free
        // for the closing zero.
        if (count > room - len) return false;
        std::memcpy(result + len, from, count);
        if (result_mask) {
            if (replaced) std::memset(marks + len, 1, count);
            else if (mask) std::memcpy(marks + len, mask + (from - text), count);
            else std::memset(marks + len, 0, count);
        }
        len += count;
        return true;
    };
    // The search goes on behind each hit in the original text, never in the result, so a
    // replacement that contains the pattern is not replaced again.
    const char* rest = text;
    bool ok = true;
    // An empty pattern occurs nowhere: the text is copied as it stands.
    for (const char* hit; ok && pattern_len && (hit = std::strstr(rest, pattern)); rest = hit + pattern_len)
        ok = append(rest, static_cast<size_t>(hit - rest), false) && append(replacement, replacement_len, true);
    ok = ok && append(rest, std::strlen(rest), false);
    if (!ok) {
        FreeMem(result);
        return nullptr;
    }
    result[len] = 0;
    ReallocMem(result, static_cast<uint32_t>(len + 1));
    if (result_mask) {
        auto* out = static_cast<uint8_t*>(AllocMem(static_cast<uint32_t>(len + 1)));
        if (!out) {
            FreeMem(result);
            return nullptr;
        }
        // The caller needs its own copy because the next call overwrites the static marks.
        std::memcpy(out, marks, len);
        out[len] = 0;
        *result_mask = out;
    }
    return result;
}

// Cuts at the first newline; a text without one stays as it is.
void ClipOffNewLine(char* text) {
    if (!text) return;
    if (char* lf = std::strchr(text, '\n')) *lf = 0;
}

void UpperCaseText(char* text) {
    for (char* c = text; c && *c; ++c) *c = UpperCase(*c);
}
