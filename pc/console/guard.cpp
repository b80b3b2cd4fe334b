#include "pc/console/guard.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace pc::console::guard {
namespace {
constexpr unsigned char ESC = 0x1B, BEL = 0x07, CAN = 0x18, SUB = 0x1A, SO = 0x0E, SI = 0x0F;

// The bytes passed on in bulk: printable ASCII.
constexpr std::array<bool, 256> plain_table = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x7F; ++c) t[size_t(c)] = true;
    return t;
}();

struct Range {
    uint32_t first, last;
};
// Characters of no width: combining marks and the invisible formatting characters
// (the main blocks; a rarer mark counts as one cell, which only matters below).
constexpr Range zero_width[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0902},
    {0x093C, 0x093C}, {0x0941, 0x0948}, {0x094D, 0x094D}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
    {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x202A, 0x202E},
    {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
    {0xE0100, 0xE01EF},
};
// Characters two cells wide: the East Asian wide blocks and the pictographs.
constexpr Range double_width[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <size_t N>
bool in(const Range (&table)[N], uint32_t c) {
    return std::any_of(table, table + N, [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// The width of each block of 64 characters where all of it has one width (0, 1 or 2),
// or `mixed` where the ranges above must be looked through: text outside ASCII mostly
// finds its width in one look.
constexpr uint8_t mixed = 3;
constexpr uint32_t block_size = 64, block_count = 0x110000 / block_size;
template <size_t N>
constexpr void mark(std::array<uint8_t, block_count>& t, const Range (&table)[N], uint8_t w) {
    // A block only one range touches, and wholly, has that range's width.
    for (const Range& r : table)
        for (uint32_t b = r.first / block_size; b <= r.last / block_size; ++b) {
            bool whole = r.first <= b * block_size && r.last >= b * block_size + block_size - 1;
            t[b] = whole && t[b] == 1 ? w : mixed;
        }
}
constexpr std::array<uint8_t, block_count> block_width = [] {
    std::array<uint8_t, block_count> t{};
    t.fill(1);
    mark(t, zero_width, 0);
    mark(t, double_width, 2);
    return t;
}();

int width(uint32_t c) {
    if (c < 0x300 || c == 0xFFFD) return 1;  // U+FFFD stands for each bad byte
    uint8_t w = c < 0x110000 ? block_width[c / block_size] : 1;
    if (w != mixed) return w;
    if (in(zero_width, c)) return 0;
    return in(double_width, c) ? 2 : 1;
}

// Writes v (at most 65535) at `at`; the end.
char* write_number(char* at, uint32_t v) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n > 0) *at++ = digits[--n];
    return at;
}

void append_number(std::string& s, uint32_t v) {
    char buf[10];
    char* at = buf + sizeof buf;
    do {
        *--at = char('0' + v % 10);
        v /= 10;
    } while (v);
    s.append(at, size_t(buf + sizeof buf - at));
}
}  // namespace

void Guard::reset() {
    state_ = State::ground;
    out_.clear();
    utf8_len_ = utf8_need_ = 0;
    last_len_ = 0;
    esc_inter_count_ = 0;
    esc_bad_ = false;
    string_.clear();
    string_dropped_ = false;
    origin_ = false;
    region_top_ = 0;
    region_bottom_ = rows_;
    region_set_ = false;
    charsets_ = saved_charsets_ = Charsets{};
}

void Guard::flush(const Terminal& t) {
    if (out_.empty()) return;
    if (t.write) t.write(t.context, out_.data(), out_.size());
    out_.clear();
}

void Guard::feed(const Terminal& t, const char* bytes, size_t n) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < n) {
        // Each state's handler takes the byte, or leaves it to the ground state (it
        // ended a sequence it cannot belong to).
        switch (state_) {
        case State::ground: ground(t, s, n, i); continue;
        case State::utf8: utf8_byte(s[i]); break;
        case State::escape: escape_byte(t, s[i]); break;
        case State::csi:
            // A parameter's digits and separators, the bulk of a sequence, at once.
            while (i < n && s[i] >= '0' && s[i] <= ';' && csi_.inter_count == 0) {
                unsigned char c = s[i++];
                if (c <= '9') {
                    csi_.current = std::min<uint32_t>(csi_.current * 10 + (c - '0'), max_number);
                    csi_.digits = csi_.any = true;
                } else {
                    csi_param(c);
                }
            }
            if (i == n) continue;
            csi_byte(t, s[i]);
            break;
        case State::string:
        case State::string_escape: string_byte(s[i]); break;
        }
        if (!reprocess_) ++i;
        reprocess_ = false;
    }
    flush(t);
}

// ---- Ground: text and C0 controls ----------------------------------------------------

// Whether any of the 8 bytes in w is outside printable ASCII (below 0x20, or above
// 0x7E): a word at a time, as text is mostly.
inline bool any_special(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    uint64_t below = (w - ones * 0x20) & ~w;
    uint64_t above = (w + ones * (127 - 0x7E)) | w;
    return ((below | above) & highs) != 0;
}

void Guard::ground(const Terminal& t, const unsigned char* s, size_t n, size_t& i) {
    size_t start = i;
    for (uint64_t w; i + 8 <= n; i += 8) {
        std::memcpy(&w, s + i, 8);
        if (any_special(w)) break;
    }
    while (i < n && plain_table[s[i]]) ++i;
    if (i > start) print_run(reinterpret_cast<const char*>(s + start), i - start);
    if (i == n) return;
    unsigned char c = s[i];
    if (c == ESC) {
        esc_inter_count_ = 0;
        esc_bad_ = false;
        if (sgr_at_once(t, s, n, i)) return;
        state_ = State::escape;
        ++i;
    } else if (c < 0x20 || c == 0x7F) {
        control(c);
        ++i;
    } else {
        state_ = State::utf8;
        utf8_len_ = 0;
        utf8_byte(c);
        ++i;
    }
}

// An SGR of numbers and semicolons whole in the write, as colour output is mostly made
// of: read at once, as the states below read it byte by byte, from its ESC at s[i].
bool Guard::sgr_at_once(const Terminal& t, const unsigned char* s, size_t n, size_t& i) {
    if (i + 2 >= n || s[i + 1] != '[') return false;
    size_t end = i + 2;
    while (end < n && ((s[end] >= '0' && s[end] <= '9') || s[end] == ';')) ++end;
    if (end == n || s[end] != 'm') return false;
    begin_csi();
    for (size_t k = i + 2; k < end; ++k) {
        unsigned char c = s[k];
        if (c == ';') {
            csi_param(c);
        } else {
            csi_.current = std::min<uint32_t>(csi_.current * 10 + (c - '0'), max_number);
            csi_.digits = csi_.any = true;
        }
    }
    if (csi_.any) csi_param(';');  // the last parameter
    csi_dispatch(t, 'm');
    i = end + 1;
    return true;
}

void Guard::control(unsigned char c) {
    if (c == SO) charsets_.gl = 1;
    if (c == SI) charsets_.gl = 0;
    last_len_ = 0;
    out_ += char(c);
}

void Guard::print_run(const char* s, size_t n) {
    size_t from = out_.size();
    if (charsets_.concealed)
        out_.append(n, ' ');
    else
        out_.append(s, n);
    // The line-drawing set shows '_' blank; the library shows the underscore.
    const char* gl = charsets_.designation[charsets_.gl & 3];
    bool drawing = gl[1] == '0' && !gl[2];
    if (drawing) std::replace(out_.begin() + std::ptrdiff_t(from), out_.end(), '_', ' ');
    last_[0] = drawing && s[n - 1] == '_' ? ' ' : s[n - 1];
    last_len_ = 1;
    last_width_ = 1;
}

void Guard::print_char(const char* utf8, int len, uint32_t code) {
    // The C1 controls the library cannot take as text, and no terminal shows.
    if (code >= 0x80 && code < 0xA0) {
        last_len_ = 0;
        return;
    }
    int w = width(code);
    if (charsets_.concealed)
        out_.append(size_t(w), ' ');
    else
        out_.append(utf8, size_t(len));
    // A mark of no width has nothing of its own to repeat.
    last_len_ = w == 0 ? 0 : len;
    last_width_ = w;
    std::memcpy(last_, utf8, size_t(len));
}

// Well-formed UTF-8 only: a byte that cannot start or continue a sequence, and a
// sequence cut short by one, shows as U+FFFD (as one per bad part); a sequence cut at
// the end of a write waits for the next.
void Guard::utf8_byte(unsigned char c) {
    static const char replacement[] = "\xEF\xBF\xBD";
    if (utf8_len_ == 0) {
        if (c >= 0xC2 && c <= 0xDF)
            utf8_need_ = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            utf8_need_ = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            utf8_need_ = 4;
        else {
            print_char(replacement, 3, 0xFFFD);
            state_ = State::ground;
            return;
        }
        utf8_[utf8_len_++] = c;
        return;
    }
    unsigned char lo = 0x80, hi = 0xBF;
    if (utf8_len_ == 1) {
        switch (utf8_[0]) {
        case 0xE0: lo = 0xA0; break;
        case 0xED: hi = 0x9F; break;  // no surrogates
        case 0xF0: lo = 0x90; break;
        case 0xF4: hi = 0x8F; break;  // nothing above U+10FFFF
        default: break;
        }
    }
    if (c < lo || c > hi) {
        print_char(replacement, 3, 0xFFFD);
        state_ = State::ground;
        reprocess_ = true;
        return;
    }
    utf8_[utf8_len_++] = c;
    if (utf8_len_ < utf8_need_) return;
    uint32_t code = utf8_need_ == 2 ? utf8_[0] & 0x1Fu : utf8_need_ == 3 ? utf8_[0] & 0x0Fu : utf8_[0] & 0x07u;
    for (int k = 1; k < utf8_need_; ++k) code = (code << 6) | (utf8_[k] & 0x3Fu);
    print_char(reinterpret_cast<const char*>(utf8_), utf8_need_, code);
    state_ = State::ground;
}

// ---- Escape sequences, the character sets -------------------------------------------

void Guard::escape_byte(const Terminal&, unsigned char c) {
    if (c < 0x20) {
        if (c == ESC) {
            esc_inter_count_ = 0;
            esc_bad_ = false;
        } else if (c == CAN || c == SUB) {
            state_ = State::ground;
        } else {
            control(c);  // a control within a sequence acts at once, as in the library
        }
    } else if (c < 0x30) {
        if (esc_inter_count_ < 2)
            esc_inter_[esc_inter_count_++] = char(c);
        else
            esc_bad_ = true;
    } else if (c < 0x7F) {
        state_ = State::ground;
        if (!esc_bad_) escape_dispatch(c);
    } else if (c >= 0x80) {
        state_ = State::ground;
        reprocess_ = true;
    }
}

void Guard::escape_dispatch(unsigned char final) {
    if (final != '[') last_len_ = 0;  // a REP after a CSI of its own keeps the character
    if (esc_inter_count_ == 0) {
        switch (final) {
        case '[':
            begin_csi();
            state_ = State::csi;
            return;
        case ']':
        case 'P':
        case 'X':
        case '^':
        case '_':
            string_kind_ = final == ']' ? StringKind::osc : final == 'P' ? StringKind::dcs : StringKind::ignored;
            string_.clear();
            string_dropped_ = false;
            state_ = State::string;
            return;
        case '7': saved_charsets_ = charsets_; break;
        case 'c': {  // RIS: all the guard keeps goes too, but not what waits to pass on
            std::string waiting = std::move(out_);
            reset();
            out_ = std::move(waiting);
            break;
        }
        case 'n': charsets_.gl = 2; break;
        case 'o': charsets_.gl = 3; break;
        case '~': charsets_.gr = 1; break;
        case '}': charsets_.gr = 2; break;
        case '|': charsets_.gr = 3; break;
        default: break;
        }
    } else {
        // The library opens a sequence or string at these finals whatever came
        // between: no character set has such a name.
        if (std::strchr("[]PX^_", final)) return;
        // A designation of a character set to G0..G3 (94-character sets by ( ) * +,
        // 96-character ones by - . /).
        const char* gs = "()*+-./";
        const char* at = std::strchr(gs, esc_inter_[0]);
        if (at && *at) {
            int g = int(at - gs);
            g = g < 4 ? g : g - 3;
            char* d = charsets_.designation[g];
            d[0] = esc_inter_[0];
            d[1] = esc_inter_count_ > 1 ? esc_inter_[1] : char(final);
            d[2] = esc_inter_count_ > 1 ? char(final) : 0;
        }
    }
    out_ += char(ESC);
    out_.append(esc_inter_, size_t(esc_inter_count_));
    out_ += char(final);
    if (esc_inter_count_ == 0 && final == '8') restore_charsets();
}

// The library's cursor restore keeps the character sets as they are: the guard puts
// back those of the last save (and its conceal, the pen's part the library keeps).
void Guard::restore_charsets() {
    charsets_ = saved_charsets_;
    for (const char* d : charsets_.designation) {
        out_ += char(ESC);
        out_.append(d, d[2] ? 3 : 2);
    }
    static const char* const gl[] = {"\x0F", "\x0E", "\x1Bn", "\x1Bo"};
    static const char* const gr[] = {"", "\x1B~", "\x1B}", "\x1B|"};
    out_ += gl[charsets_.gl & 3];
    out_ += gr[charsets_.gr & 3];
}

// ---- Control sequences ---------------------------------------------------------------

void Guard::begin_csi() {
    // Only the counts start again: the parameters are read up to them.
    csi_.leader = 0;
    csi_.count = csi_.inter_count = 0;
    csi_.current = 0;
    csi_.digits = csi_.any = csi_.bad = csi_.too_long = false;
}

void Guard::csi_byte(const Terminal& t, unsigned char c) {
    if (c < 0x20) {
        if (c == ESC) {
            state_ = State::escape;
            esc_inter_count_ = 0;
            esc_bad_ = false;
        } else if (c == CAN || c == SUB) {
            state_ = State::ground;
        } else {
            control(c);
        }
    } else if (c < 0x30) {
        if (csi_.inter_count < 2)
            csi_.inter[csi_.inter_count++] = char(c);
        else
            csi_.bad = true;
    } else if (c < 0x40) {
        if (csi_.inter_count > 0) csi_.bad = true;
        if (c >= 0x3C) {
            // A private leader comes first, alone.
            if (csi_.any || csi_.leader) csi_.bad = true;
            csi_.leader = char(c);
        } else {
            csi_param(c);
        }
    } else if (c < 0x7F) {
        state_ = State::ground;
        if (csi_.any) csi_param(';');  // the last parameter
        if (!csi_.bad) csi_dispatch(t, c);
    } else if (c >= 0x80) {
        state_ = State::ground;
        reprocess_ = true;
    }
}

// Numbers are clamped: the library keeps them in a signed int.
void Guard::csi_param(unsigned char c) {
    csi_.any = true;
    if (c >= '0' && c <= '9') {
        csi_.current = std::min<uint32_t>(csi_.current * 10 + (c - '0'), max_number);
        csi_.digits = true;
        return;
    }
    if (csi_.count < Csi::stored) {
        csi_.value[csi_.count] = csi_.current;
        csi_.missing[csi_.count] = !csi_.digits;
        csi_.colon[csi_.count] = c == ':';
        ++csi_.count;
    } else {
        csi_.too_long = true;
    }
    csi_.current = 0;
    csi_.digits = false;
}

void Guard::csi_dispatch(const Terminal& t, unsigned char final) {
    // More parameters than the library has room for: an SGR is split, anything else
    // dropped.
    bool too_long = csi_.too_long || csi_.count > max_params;
    if (!(final == 'b' && csi_.inter_count == 0 && csi_.leader == 0)) last_len_ = 0;
    if (csi_.inter_count == 0 && csi_.leader == 0) {
        if (final == 'm') return sgr();
        if (too_long) return;
        switch (final) {
        case 'b': return rep();
        case 'x': return parameters_request(t);
        case 'n':
            if (param(0, 0) == 6) return cursor_report(t);
            break;
        case 'r': scroll_region(); break;
        // SCOSC and SCORC, which the library does not take as cursor saves: the same
        // as DECSC and DECRC, as in xterm.
        case 's':
            if (csi_.count > 0) break;
            saved_charsets_ = charsets_;
            out_ += "\x1b" "7";
            return;
        case 'u':
            if (csi_.count > 0) break;
            out_ += "\x1b" "8";
            return restore_charsets();
        default: break;
        }
    } else if (too_long) {
        return;
    } else if (csi_.inter_count == 0 && csi_.leader == '?') {
        if (final == 'h' || final == 'l') return private_modes(char(final));
        if (final == 'n' && param(0, 0) == 6) return cursor_report(t);
    } else if (csi_.inter_count == 1 && csi_.inter[0] == ' ' && (final == '@' || final == 'A') && csi_.leader == 0) {
        return scroll_columns(t, final == '@');
    } else if (csi_.inter_count == 1 && csi_.inter[0] == '!' && final == 'p' && csi_.leader == 0) {
        emit_csi(char(final), 0, csi_.count);
        return soft_reset(t);
    }
    emit_csi(char(final), 0, csi_.count);
}

// The sequence as read, its parameters from..to (numbers as clamped).
void Guard::emit_csi(char final, int from, int to) {
    out_ += "\x1b[";
    if (csi_.leader) out_ += csi_.leader;
    for (int i = from; i < to; ++i) {
        if (i > from) out_ += csi_.colon[i - 1] ? ':' : ';';
        if (!csi_.missing[i]) append_number(out_, csi_.value[i]);
    }
    out_.append(csi_.inter, size_t(csi_.inter_count));
    out_ += final;
}

// SGR: split into sequences of at most 16 parameters, a colour's group never split;
// the colon colour forms, which the library misreads, given in the semicolon forms;
// underline colour (58, 59), which the library reads as other attributes, dropped.
// Conceal (8) is done here: the library would show the text.
void Guard::sgr() {
    if (csi_.too_long) return;
    if (csi_.count == 0) {
        charsets_.concealed = false;
        out_ += "\x1b[m";
        return;
    }
    int n = csi_.count;
    if (n <= max_params) {
        // Most are a few attributes and the eight colours, passed on as read: at once,
        // unless a colour of its own or a colon form needs the groups below.
        char buf[4 + max_params * 11], *at = buf;
        *at++ = char(ESC);
        *at++ = '[';
        bool concealed = charsets_.concealed;
        int i = 0;
        for (; i < n; ++i) {
            uint32_t p = param(i, 0);
            if (csi_.colon[i] || p == 38 || p == 48 || p == 58 || p == 59) break;
            if (p == 0 || p == 28) concealed = false;
            if (p == 8) concealed = true;
            if (i) *at++ = ';';
            at = write_number(at, p);
        }
        if (i == n) {
            *at++ = 'm';
            out_.append(buf, size_t(at - buf));
            charsets_.concealed = concealed;
            return;
        }
    }
    int in_sequence = 0;
    auto group = [&](std::initializer_list<uint32_t> numbers) {
        int len = int(numbers.size());
        char buf[4 + 5 * 6], *at = buf;  // "m" "\x1b[", then up to five numbers
        if (in_sequence + len > max_params) {
            *at++ = 'm';
            in_sequence = 0;
        }
        if (in_sequence == 0) {
            *at++ = char(ESC);
            *at++ = '[';
        } else {
            *at++ = ';';
        }
        bool first = true;
        for (uint32_t v : numbers) {
            if (!first) *at++ = ';';
            first = false;
            at = write_number(at, v);
        }
        out_.append(buf, size_t(at - buf));
        in_sequence += len;
    };
    auto colour_part = [](uint32_t v) { return std::min<uint32_t>(v, 255); };
    for (int i = 0; i < n;) {
        uint32_t p = param(i, 0);
        if (csi_.colon[i]) {
            // p:sub:sub...
            int end = i;
            while (end < n - 1 && csi_.colon[end]) ++end;
            int len = end - i + 1;  // p and its sub-parameters
            auto sub = [&](int k) { return param(i + k, 0); };
            if ((p == 38 || p == 48) && sub(1) == 5 && len >= 3) {
                if (sub(2) <= 255) group({p, 5, sub(2)});
            } else if ((p == 38 || p == 48) && sub(1) == 2 && (len == 5 || len == 6)) {
                int at = len == 6 ? 3 : 2;  // 38:2:space:r:g:b or 38:2:r:g:b
                group({p, 2, colour_part(sub(at)), colour_part(sub(at + 1)), colour_part(sub(at + 2))});
            } else if (p == 4) {
                group({sub(1) == 0 ? 24u : 4u});  // the underline styles as plain underline
            }
            i = end + 1;
            continue;
        }
        if (p == 38 || p == 48 || p == 58) {
            uint32_t kind = param(i + 1, 0);
            int len = kind == 5 ? 3 : kind == 2 ? 5 : 2;
            if (i + len > n) break;  // an incomplete colour ends the sequence
            if (p != 58) {
                if (kind == 5 && param(i + 2, 0) <= 255) group({p, 5, param(i + 2, 0)});
                if (kind == 2)
                    group({p, 2, colour_part(param(i + 2, 0)), colour_part(param(i + 3, 0)),
                           colour_part(param(i + 4, 0))});
            }
            i += len;
            continue;
        }
        ++i;
        if (p == 59) continue;
        if (p == 0) charsets_.concealed = false;
        if (p == 8) charsets_.concealed = true;
        if (p == 28) charsets_.concealed = false;
        group({p});
    }
    if (in_sequence > 0) out_ += 'm';
}

// REP: the library loops for ever with nothing to repeat. Repeated here, only a
// graphic character printed just before, at most a screen's worth; a REP right after
// a REP repeats nothing, as in xterm.
void Guard::rep() {
    if (last_len_ == 0) return;
    uint32_t count = std::clamp<uint32_t>(param(0, 1), 1, uint32_t(rows_ * cols_));
    for (uint32_t k = 0; k < count; ++k) {
        if (charsets_.concealed)
            out_.append(size_t(last_width_), ' ');
        else
            out_.append(last_, size_t(last_len_));
    }
    last_len_ = 0;
}

// DEC private modes: DECCOLM clears the screen and homes the cursor (the screen
// stays 80 columns wide), which the library does not do; DECOM is kept for the cursor
// report; the alternate screen's cursor save keeps the character sets as DECSC does;
// mode 47 is taken as 1047.
void Guard::private_modes(char final) {
    bool set = final == 'h', columns = false, restore = false;
    int others = 0;
    for (int i = 0; i < csi_.count; ++i) {
        uint32_t mode = param(i, 0);
        if (mode == 3) {
            columns = true;
            continue;
        }
        if (mode == 6) origin_ = set;
        // The alternate screen's first mode, which the library does not know: its
        // later form, which also leaves the main screen as it was.
        if (mode == 47) csi_.value[i] = 1047;
        if (mode == 1049 || mode == 1048) {
            if (set)
                saved_charsets_ = charsets_;
            else
                restore = true;
        }
        // Kept, in order, at the front.
        csi_.value[others] = csi_.value[i];
        csi_.missing[others] = csi_.missing[i];
        csi_.colon[others] = false;
        ++others;
    }
    if (others > 0 || !columns) emit_csi(final, 0, others);
    if (restore) restore_charsets();
    if (columns) {
        out_ += "\x1b[r\x1b[2J\x1b[H";
        region_top_ = 0;
        region_bottom_ = rows_;
        region_set_ = false;
    }
}

// DECSTBM, followed as the library reads it: its top row is what the cursor report
// counts from in origin mode.
void Guard::scroll_region() {
    int top = std::clamp(int(param(0, 1)) - 1, 0, rows_);
    int bottom = csi_.count < 2 || csi_.missing[1] ? rows_ : std::min(int(csi_.value[1]), rows_);
    region_top_ = bottom <= top ? 0 : top;
    region_bottom_ = bottom <= top ? rows_ : bottom;
    region_set_ = bottom > top && (top > 0 || bottom < rows_);
}

// DECREQTPARM, which the library does not answer: as a VT100 answers, unsolicited
// (0) or solicited (1) reports, no parity, 8 bits, the highest speeds.
void Guard::parameters_request(const Terminal& t) {
    uint32_t p = param(0, 0);
    if (p > 1) return;
    flush(t);
    const char* answer = p == 0 ? "\x1b[2;1;1;128;128;1;0x" : "\x1b[3;1;1;128;128;1;0x";
    if (t.answer) t.answer(t.context, answer, std::strlen(answer));
}

// SL and SR, which the library lacks: the scrolling region's rows moved left or right
// by deleting or inserting as many blanks at the start of each; the cursor stays.
void Guard::scroll_columns(const Terminal& t, bool left) {
    uint32_t n = std::clamp(param(0, 1), 1u, uint32_t(cols_));
    flush(t);
    int row = 0, col = 0;
    if (t.cursor) t.cursor(t.context, row, col);
    if (origin_) out_ += "\x1b[?6l";  // rows counted from the screen's top for the moves
    for (int r = region_top_; r < region_bottom_; ++r) {
        out_ += "\x1b[";
        append_number(out_, uint32_t(r + 1));
        out_ += ";1H\x1b[";
        append_number(out_, n);
        out_ += left ? 'P' : '@';
    }
    if (origin_) out_ += "\x1b[?6h";
    out_ += "\x1b[";
    append_number(out_, uint32_t(row - (origin_ ? region_top_ : 0) + 1));
    out_ += ';';
    append_number(out_, uint32_t(col + 1));
    out_ += 'H';
}

// CPR and DECXCPR: in origin mode the row counts from the scrolling region's top,
// which the library's own answer ignores.
void Guard::cursor_report(const Terminal& t) {
    flush(t);
    int row = 0, col = 0;
    if (t.cursor) t.cursor(t.context, row, col);
    if (origin_) row = std::max(row - region_top_, 0);
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "\x1b[%s%d;%dR", csi_.leader == '?' ? "?" : "", row + 1, col + 1);
    if (t.answer) t.answer(t.context, buf, size_t(n));
}

// DECSTR: the library's soft reset keeps origin mode and the scrolling region; they
// are reset here, the cursor left where it was.
void Guard::soft_reset(const Terminal& t) {
    charsets_ = Charsets{};
    if (!origin_ && region_top_ == 0 && !region_set_) return;
    flush(t);
    int row = 0, col = 0;
    if (t.cursor) t.cursor(t.context, row, col);
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "\x1b[?6l\x1b[r\x1b[%d;%dH", row + 1, col + 1);
    out_.append(buf, size_t(n));
    origin_ = false;
    region_top_ = 0;
    region_bottom_ = rows_;
    region_set_ = false;
}

// ---- Control strings -----------------------------------------------------------------

// OSC and DCS pass on whole, printable ASCII only, ended by ST; a longer one than
// max_string is dropped, as are SOS, PM and APC strings (which no terminal shows).
void Guard::string_byte(unsigned char c) {
    if (state_ == State::string_escape) {
        if (c == '\\') return string_end();
        // Another sequence begins: the string is dropped.
        state_ = State::escape;
        esc_inter_count_ = 0;
        esc_bad_ = false;
        reprocess_ = true;
        return;
    }
    if (c == BEL) return string_end();
    if (c == ESC) {
        state_ = State::string_escape;
    } else if (c == CAN || c == SUB) {
        state_ = State::ground;
    } else if (c >= 0x20 && c < 0x7F) {
        if (string_.size() < max_string)
            string_ += char(c);
        else
            string_dropped_ = true;
    }
}

void Guard::string_end() {
    state_ = State::ground;
    if (string_kind_ == StringKind::ignored || string_dropped_) return;
    // Of the device control strings the library answers only DECRQSS, and it reads
    // past a request it does not know: only the requests it knows pass.
    if (string_kind_ == StringKind::dcs &&
        !(string_ == "$qm" || string_ == "$qr" || string_ == "$qs" || string_ == "$q q" || string_ == "$q\"q"))
        return;
    out_ += char(ESC);
    out_ += string_kind_ == StringKind::osc ? ']' : 'P';
    out_ += string_;
    out_ += "\x1b\\";
}

}  // namespace pc::console::guard
