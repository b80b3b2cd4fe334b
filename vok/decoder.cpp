// The variable-length-code LZW of GIF (87a and 89a). All tables are static and
// reused for every image; only the row buffer is allocated, once per image.
//
// Every code keeps, besides its prefix and suffix, its string's length, first pixel
// and last few pixels (its "segment"), so that a string is written straight into the
// row eight pixels at a time. The prefix and suffix alone serve the codes whose
// string was built from a code not defined since the last clear (corrupt data):
// those are expanded one pixel at a time through the stack, which keeps the limits
// on looping and overlong strings exact.
#include "vok/decoder.h"

#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>

uint16_t bad_code_count = 0;

namespace {

constexpr unsigned MAX_CODES = 4096;  // 12-bit codes
constexpr unsigned MAX_WIDTH = 12;
constexpr int16_t STACK_SIZE = 4096;
constexpr int16_t NO_MORE_DATA = -1;  // a zero-length sub-block before the end code
constexpr int16_t BLOCK_SIZE = 258;   // one data sub-block holds at most 255 bytes
constexpr unsigned SEGMENT = 8;       // pixels a code keeps of its string's end

// String table. A code stands for the string of its prefix followed by its suffix;
// codes below the first free code are roots and stand for themselves. The prefix and
// suffix are read only when a string is expanded through the stack.
//
// The same strings cut into segments. A string of length n ends in a segment of
// (n - 1) % 8 + 1 pixels, pixel i in bits 8i to 8i + 7 and the bits above the last
// pixel 0; all before it are whole segments of 8, the last of them belonging to the
// segment prefix. Beside each segment, one word holds the length (bits 0 to 15), the
// first pixel (16 to 23) and the segment prefix (32 to 47).
//
// A code whose string must be expanded through the stack (the clear and end codes
// too) has the STACK_ONLY bit in its length. A string made from such a code by one
// more pixel is one as well: the length's increment keeps the bit (a chain of
// strings is far shorter than the 15 bits below it), and the other fields of such
// a code are never read.
//
// All of it lies at one base, so that every table and the data are reached from it
// by a fixed offset and the code. A full table's adds go to the spare code MAX_CODES,
// which is never read.
struct Tables {
    // The sub-block being read, after the last bytes of the one before that a code
    // still needs (a code of 12 bits spans at most 3 bytes), and room for an 8-byte
    // load at its end.
    uint8_t data[3 + BLOCK_SIZE + SEGMENT];
    uint64_t segment[MAX_CODES + 1];
    uint64_t info[MAX_CODES + 1];
    uint16_t prefix[MAX_CODES + 1];
    uint8_t suffix[MAX_CODES + 1];
};
alignas(64) Tables tables;
constexpr uint64_t LENGTH_MASK = 0xFFFF;
constexpr uint64_t STACK_ONLY = 0x8000;
constexpr unsigned FIRST_PIXEL_SHIFT = 16;
constexpr unsigned SEGMENT_PREFIX_SHIFT = 32;

// The roots are the same for every image: those below this code were set up by an
// earlier image and have not been changed since (adds write from the first free code
// up).
unsigned roots_ready = 0;

// A string is expanded from its last pixel back to its first. The stack grows
// downward, so that the string lies in order when it is copied into the row.
uint8_t stack[STACK_SIZE];

uint64_t& Segment(size_t code) { return tables.segment[code]; }
uint64_t& Info(size_t code) { return tables.info[code]; }
uint8_t FirstPixel(uint64_t info) { return static_cast<uint8_t>(info >> FIRST_PIXEL_SHIFT); }
unsigned SegmentPrefix(uint64_t info) { return static_cast<unsigned>(info >> SEGMENT_PREFIX_SHIFT); }

uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

void Store64(uint8_t* p, uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    std::memcpy(p, &v, sizeof v);
}

// Roots are one pixel, their value cut to 8 bits; the clear and end codes are no
// strings. Only the fields read of such codes are set.
void init_code_table(unsigned clear_code) {
    for (unsigned c = roots_ready; c < clear_code; ++c) {
        Segment(c) = c & 0xFF;
        Info(c) = (Info(c) & ~(LENGTH_MASK | uint64_t{0xFF} << FIRST_PIXEL_SHIFT)) | 1 |
                  uint64_t{c & 0xFF} << FIRST_PIXEL_SHIFT;
    }
    for (unsigned c = clear_code; c < clear_code + 2; ++c) Info(c) = (Info(c) & ~LENGTH_MASK) | STACK_ONLY;
    roots_ready = clear_code;
}

// Reads the next sub-block to `to`: its length, or a negative value when the data
// ends (a read failure, or a zero-length sub-block before the end code).
[[gnu::noinline]] int16_t ReadSubBlock(uint8_t* to) {
    const int16_t len = get_byte();
    if (len < 0) return len;
    if (len == 0) return NO_MORE_DATA;
    int16_t b;
#define VOK_TAKE_BYTE(i)                   \
    if ((b = get_byte()) < 0) return b; \
    to[i] = static_cast<uint8_t>(b)
    // The odd bytes first, then eight a turn, so that the calls are most of the cost.
    to += len % 8;
    switch (len % 8) {
    case 7: VOK_TAKE_BYTE(-7); [[fallthrough]];
    case 6: VOK_TAKE_BYTE(-6); [[fallthrough]];
    case 5: VOK_TAKE_BYTE(-5); [[fallthrough]];
    case 4: VOK_TAKE_BYTE(-4); [[fallthrough]];
    case 3: VOK_TAKE_BYTE(-3); [[fallthrough]];
    case 2: VOK_TAKE_BYTE(-2); [[fallthrough]];
    case 1: VOK_TAKE_BYTE(-1); [[fallthrough]];
    default: break;
    }
    for (const uint8_t* const end = to + (len & ~7); to != end; to += 8) {
        VOK_TAKE_BYTE(0);
        VOK_TAKE_BYTE(1);
        VOK_TAKE_BYTE(2);
        VOK_TAKE_BYTE(3);
        VOK_TAKE_BYTE(4);
        VOK_TAKE_BYTE(5);
        VOK_TAKE_BYTE(6);
        VOK_TAKE_BYTE(7);
    }
#undef VOK_TAKE_BYTE
    return len;
}

// The decode in progress, between runs of ordinary codes. Codes are at most 12 bits,
// so native unsigned arithmetic gives the same values as 16-bit arithmetic.
struct Decoding {
    uint8_t* fill;       // where the next string goes in the row
    unsigned bit_pos;    // the next code's first bit in the data
    unsigned data_bits;  // the bits the data holds
    unsigned width;      // bits per code now
    unsigned mask;       // 2 to the width, less 1: the last slot of this width
    unsigned next_free;  // the next string table slot to fill
    // The previous code. The first pixel of its entry is the most recent string's
    // first pixel, and a previous code not defined since the last clear has an entry
    // with STACK_ONLY (see SetPrevious).
    unsigned prev;
    // The last bit position at which a whole code of this width lies in the data, as
    // TakeOrdinaryCodes keeps it, and the end of the row.
    int last_start;
    uint8_t* row_end;
};

// Makes room for a code of the current width at the bit position: the bytes not yet
// used up move to the data's start and the next sub-block follows them. It is read
// only now, when the code needs its bits, so that no byte is read before it is needed.
[[gnu::noinline]] int16_t ReadMoreData(Decoding& d) {
    while (d.bit_pos + d.width > d.data_bits) {
        const unsigned from = d.bit_pos / 8;
        const unsigned keep = d.data_bits / 8 - from;
        // A code lacking bits leaves fewer than 8 bytes; the bytes after them are
        // written over by the sub-block.
        Store64(tables.data, Load64(tables.data + from));
        d.bit_pos %= 8;
        int16_t len = ReadSubBlock(tables.data + keep);
        if (len < 0) return len;
        d.data_bits = (keep + static_cast<unsigned>(len)) * 8;
    }
    return 0;
}

// The code at the bit position, packed least significant bit first: one load from
// its byte, shifted to its bit.
[[gnu::always_inline]] inline unsigned CodeAt(unsigned bit_pos, unsigned mask) {
    return static_cast<unsigned>(Load64(tables.data + bit_pos / 8) >> (bit_pos % 8)) & mask;
}

// The next code, or a negative value when the data ends.
int ReadCode(Decoding& d) {
    if (d.bit_pos + d.width > d.data_bits) {
        int16_t e = ReadMoreData(d);
        if (e < 0) return e;
    }
    const unsigned code = CodeAt(d.bit_pos, d.mask);
    d.bit_pos += d.width;
    return static_cast<int>(code);
}

// The entry of the string of code p followed by pixel k: the prefix's last segment
// grown by k, or a new one when that one is whole.
struct NewEntry {
    uint64_t segment;
    uint64_t info;
};
[[gnu::always_inline]] inline NewEntry Extend(unsigned p, uint64_t p_segment, uint64_t p_info, uint8_t k) {
    const unsigned in_last = static_cast<unsigned>(p_info) % SEGMENT;
    const uint64_t grown = p_segment | uint64_t{k} << (8 * in_last);
    const uint64_t longer = p_info + 1;
    const uint64_t with_new_segment = static_cast<uint32_t>(longer) | uint64_t{p} << SEGMENT_PREFIX_SHIFT;
    return {in_last != 0 ? grown : k, in_last != 0 ? longer : with_new_segment};
}

// Fills the next slot with the entry e of the string of `prev` followed by pixel k,
// and widens the codes once this width's slots are used up. At width 12 the full
// table stays as it is until the next clear code (and while narrower, a slot is
// always free). True when the codes widened.
[[gnu::always_inline]] inline bool Fill(unsigned& next_free, unsigned& width, unsigned& mask, NewEntry e,
                                        unsigned prev, uint8_t k) {
    const unsigned slot = next_free;
    Segment(slot) = e.segment;
    Info(slot) = e.info;
    tables.prefix[slot] = static_cast<uint16_t>(prev);
    tables.suffix[slot] = k;
    next_free = slot + 1;
    if (next_free > mask) [[unlikely]] {
        if (width < MAX_WIDTH) {
            ++width;
            mask = mask * 2 + 1;
            return true;
        }
        next_free = MAX_CODES;  // full: further adds go to the spare code
    }
    return false;
}

[[gnu::always_inline]] inline void AddString(unsigned& next_free, unsigned& width, unsigned& mask, unsigned prev,
                                             uint8_t k) {
    Fill(next_free, width, mask, Extend(prev, Segment(prev), Info(prev), k), prev, k);
}

// Writes the string of a code with segments at `out`, last segment first, and
// returns its length. The last store may run up to 7 bytes past the string's end.
[[gnu::always_inline]] inline size_t WriteString(uint8_t* out, uint64_t segment, uint64_t info) {
    const size_t len = info & LENGTH_MASK;
    if (len <= SEGMENT) [[likely]] {
        Store64(out, segment);
        return len;
    }
    size_t at = (len - 1) & ~size_t{SEGMENT - 1};
    Store64(out + at, segment);
    unsigned code = SegmentPrefix(info);
    do {
        at -= SEGMENT;
        Store64(out + at, Segment(code));
        code = SegmentPrefix(Info(code));
    } while (at != 0);
    return len;
}

// What TakeOrdinaryCodes stopped at besides a code (codes are never negative).
constexpr int NEEDS_DATA = -1;
constexpr int ROW_DONE = -2;

// Takes the codes whose strings have segments, the usual case, as long as the data
// holds whole codes and the row is not complete; returns the first code it did not
// take (read already), NEEDS_DATA or ROW_DONE. It calls nothing, so that the whole
// decode stays in registers.
[[gnu::noinline]] int TakeOrdinaryCodes(Decoding& d) {
    // What changes with every code is kept in registers; the width, its mask and the
    // limits stay in d, where the instructions read them.
    uint8_t* fill = d.fill;
    unsigned bit_pos = d.bit_pos;
    d.last_start = static_cast<int>(d.data_bits) - static_cast<int>(d.width);
    unsigned next_free = d.next_free;
    unsigned prev = d.prev;
    // The previous code's entry, kept here from the code before.
    uint64_t prev_segment = Segment(prev);
    uint64_t prev_info = Info(prev);
    int stop;
    for (;;) {
        if (static_cast<int>(bit_pos) > d.last_start) [[unlikely]] {
            stop = NEEDS_DATA;
            break;
        }
        const unsigned n = CodeAt(bit_pos, d.mask);
        bit_pos += d.width;
        if (n > next_free) [[unlikely]] {
            stop = static_cast<int>(n);
            break;
        }
        // A code equal to the next slot is the previous string followed by its own
        // first pixel, taken on the same path as the others (a branch of its own would
        // often go the unexpected way): its first pixel is the previous code's, and
        // its string is the entry it makes, read back once made.
        const uint64_t first_info = Info(n < next_free ? n : prev);
        if (first_info & STACK_ONLY) [[unlikely]] {
            stop = static_cast<int>(n);
            break;
        }
        const uint8_t k = FirstPixel(first_info);
        const NewEntry e = Extend(prev, prev_segment, prev_info, k);
        const unsigned slot = next_free;
        Segment(slot) = e.segment;
        Info(slot) = e.info;
        tables.prefix[slot] = static_cast<uint16_t>(prev);
        tables.suffix[slot] = k;
        next_free = slot + 1;
        if (next_free > d.mask) [[unlikely]] {
            if (d.width < MAX_WIDTH) {
                ++d.width;
                d.mask = d.mask * 2 + 1;
                --d.last_start;
            } else {
                next_free = MAX_CODES;  // full: further adds go to the spare code
            }
        }
        prev = n;
        prev_segment = Segment(n);
        prev_info = Info(n);
        fill += WriteString(fill, prev_segment, prev_info);
        if (fill >= d.row_end) [[unlikely]] {
            stop = ROW_DONE;
            break;
        }
    }
    d.fill = fill;
    d.bit_pos = bit_pos;
    d.next_free = next_free;
    d.prev = prev;
    return stop;
}

// The previous code after a string taken from the stack or made from an undefined
// code, with k as the most recent first pixel. Such a code's entry says so: its
// fields are read for nothing else (an entry with segments already has k as its first
// pixel, and an undefined code's entry is written whole when its slot is filled).
void SetPrevious(Decoding& d, unsigned code, uint8_t k) {
    d.prev = code;
    const uint64_t first = uint64_t{k} << FIRST_PIXEL_SHIFT;
    if (code >= d.next_free)
        Info(code) = STACK_ONLY | first;
    else if (Info(code) & STACK_ONLY)
        Info(code) = (Info(code) & ~(uint64_t{0xFF} << FIRST_PIXEL_SHIFT)) | first;
}

// Hands over every row the fill point has passed; what lies beyond the last of them
// starts the next row. 0 or the refusal of a row.
int16_t HandOverRows(uint8_t* row, Decoding& d, int16_t line_width) {
    uint8_t* from = row;
    do {
        int16_t result = out_line(from, line_width);
        if (result != 0) return result;
        from += line_width;
    } while (d.fill - from >= line_width);
    // Mostly a few pixels: up to 8 are moved by one load and store (the row buffer
    // holds a string's last store beyond the fill point).
    const size_t rest = static_cast<size_t>(d.fill - from);
    if (rest <= SEGMENT)
        Store64(row, Load64(from));
    else
        std::memmove(row, from, rest);
    d.fill = row + rest;
    return 0;
}

}  // namespace

int16_t decoder(int16_t line_width) {
    int16_t size = get_byte();
    if (size < 0) return size;
    if (size < 2 || size > 9) return DECODER_BAD_CODE_SIZE;
    const unsigned clear_code = 1u << size;
    const unsigned end_code = clear_code + 1;
    const unsigned first_free = clear_code + 2;
    init_code_table(clear_code);

    if (line_width < 1) return DECODER_NO_ROW_BUFFER;
    // Room for a row, and behind it for the longest string and its last store's
    // overrun: a string is always written whole at the fill point, and the rows it
    // completes are handed over from there.
    uint8_t* row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(line_width) + STACK_SIZE + SEGMENT));
    if (!row) return DECODER_NO_ROW_BUFFER;
    uint8_t* const row_end = row + line_width;
    int16_t result = 0;
    Decoding d{row, 0, 0, 0, 0, 0, 0, 0, row_end};
    int code;
    unsigned n;
    unsigned len;

    // The first code of a table, after any number of clear codes (or at the very
    // start, which some writers leave without a clear), is a single pixel and fills
    // no slot.
new_table:
    d.width = static_cast<unsigned>(size) + 1;
    d.mask = (1u << d.width) - 1;
    d.next_free = first_free;
    do {
        code = ReadCode(d);
    } while (code == static_cast<int>(clear_code));
    if (code == static_cast<int>(end_code)) goto end;
    if (code < 0) {
        result = 0;  // the data ended early: the rows so far stay
        goto done;
    }
    n = static_cast<unsigned>(code) < d.next_free ? static_cast<unsigned>(code) : 0;
    d.prev = n;
    *d.fill++ = static_cast<uint8_t>(n);
    if (d.fill == row_end) {
        result = out_line(row, line_width);
        if (result != 0) goto row_refused;
        d.fill = row;
    }

    for (;;) {
        code = TakeOrdinaryCodes(d);
        if (code == ROW_DONE) {
            result = HandOverRows(row, d, line_width);
            if (result != 0) goto row_refused;
            continue;
        }
        if (code == NEEDS_DATA) {
            if (ReadMoreData(d) < 0) {
                result = 0;  // the data ended early: the rows so far stay
                goto done;
            }
            continue;
        }
        // A code without segments: the clear or end code, a code not yet defined, or
        // a defined code whose string was built from undefined ones.
        n = static_cast<unsigned>(code);
        if (n == end_code) goto end;
        if (n == clear_code) goto new_table;
        if (n >= d.next_free) {
            // A code not yet defined: the previous string followed by its own first
            // pixel (a code beyond the next slot is taken as that one). Its slot is
            // filled before the string is written.
            if (n > d.next_free) ++bad_code_count;
            if (!(Info(d.prev) & STACK_ONLY)) {
                const unsigned slot = d.next_free;
                const uint8_t k = FirstPixel(Info(d.prev));
                AddString(d.next_free, d.width, d.mask, d.prev, k);
                SetPrevious(d, n, k);
                len = WriteString(d.fill, Segment(slot), Info(slot));
                goto advance;
            }
        }
        {
            // Pixel by pixel through the stack. Such a chain may loop: it must not run
            // past the stack.
            uint8_t* const stack_end = stack + STACK_SIZE;
            uint8_t* sp = stack_end;  // the top of the stack
            unsigned k = n;
            if (n >= d.next_free) {
                *--sp = FirstPixel(Info(d.prev));
                k = d.prev;
            }
            while (k >= first_free) {
                if (sp == stack + 1) {
                    result = DECODER_BAD_STRING;
                    goto done;
                }
                *--sp = tables.suffix[k];
                k = tables.prefix[k];
            }
            *--sp = static_cast<uint8_t>(k);
            if (d.next_free < MAX_CODES) {
                AddString(d.next_free, d.width, d.mask, d.prev, static_cast<uint8_t>(k));
                SetPrevious(d, n, static_cast<uint8_t>(k));
            }
            len = static_cast<unsigned>(stack_end - sp);
            std::memcpy(d.fill, sp, len);
        }
    advance:
        d.fill += len;
        if (d.fill >= row_end) {
            result = HandOverRows(row, d, line_width);
            if (result != 0) goto row_refused;
        }
    }
end:
    // The end code: a short last row is handed over as it stands.
    if (d.fill == row) goto done;
    result = out_line(row, static_cast<int16_t>(d.fill - row));

row_refused:
    // A refused row stops the decode with the refusal; the last row wanted ends it as
    // the end code would.
    if (result > 0) result = 0;

done:
    std::free(row);
    return result;
}
