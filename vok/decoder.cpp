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

// String table: a code stands for the string of its prefix followed by its suffix.
// Codes below the first free code are roots and stand for themselves.
//
// The same strings are cut into segments. A string of length n ends in a segment of
// (n - 1) % 8 + 1 pixels; all before it are whole segments of 8, the last of them
// belonging to segment_prefix. A length of 0 marks a code whose string is to be
// expanded through the stack. All a code holds lies in one 16-byte entry.
struct StringEntry {
    uint8_t segment[SEGMENT];
    uint16_t length;
    uint16_t segment_prefix;
    uint16_t prefix;
    uint8_t first_pixel;
    uint8_t suffix;
};
alignas(16) StringEntry table[MAX_CODES];

// A string is expanded from its last pixel back to its first. The stack grows
// downward, so that the string lies in order when it is popped into the row. A
// string written by segments that crosses a row's end is put together at its
// start; the spare segment's room takes the last store's overrun.
uint8_t stack[STACK_SIZE + SEGMENT];

// The sub-block being read, and room for a whole 8-byte load at its end.
uint8_t block_buf[BLOCK_SIZE + SEGMENT];

// The first pixel of the most recent string. Only a string built from undefined codes
// needs it, so it stays in memory.
uint8_t first_pixel;

// The decode in progress. It lives in the decoder's frame, so that its hot fields
// stay in registers; the tables above are the static part. Codes are at most 12 bits,
// so native unsigned arithmetic gives the same values as 16-bit arithmetic.
struct CodeState {
    unsigned code_size;
    unsigned clear_code, end_code, first_free;
    unsigned cur_width;    // bits per code now
    unsigned next_free;    // the next string table slot to fill
    unsigned prev_code;    // the previous code
    // Code reader: the sub-block being taken apart, and the bits read from it and not
    // yet taken (the lowest `held` bits of `bits` are the next ones in the data).
    const uint8_t* block_pos;
    const uint8_t* block_end;
    uint64_t bits;
    unsigned held;
};

// The table's start after a clear code.
void ResetTable(CodeState& s) {
    s.cur_width = s.code_size + 1;
    s.next_free = s.first_free;
}

void init_code_table(CodeState& s, int16_t size) {
    s.code_size = static_cast<unsigned>(size);
    s.clear_code = 1u << size;
    s.end_code = s.clear_code + 1;
    s.first_free = s.clear_code + 2;
    ResetTable(s);
    s.block_pos = block_buf;
    s.block_end = block_buf;
    s.bits = 0;
    s.held = 0;
    // Roots are one pixel, their value cut to 8 bits; the clear and end codes are no
    // strings.
    for (unsigned c = 0; c < s.clear_code; ++c) {
        table[c].length = 1;
        table[c].first_pixel = static_cast<uint8_t>(c);
        table[c].segment[0] = static_cast<uint8_t>(c);
    }
    table[s.clear_code].length = 0;
    table[s.end_code].length = 0;
}

// Reads the next sub-block into block_buf: its length, or a negative value when the
// data ends (a read failure, or a zero-length sub-block before the end code).
[[gnu::noinline]] int16_t ReadSubBlock() {
    int16_t len = get_byte();
    if (len < 0) return len;
    if (len == 0) return NO_MORE_DATA;
    for (int16_t i = 0; i < len; ++i) {
        int16_t b = get_byte();
        if (b < 0) return b;
        block_buf[i] = static_cast<uint8_t>(b);
    }
    return len;
}

// The code reader's part of the state, handed to its slow path as a copy, so that
// the decode's own state never leaves registers.
struct BitReader {
    const uint8_t* block_pos;
    const uint8_t* block_end;
    uint64_t bits;
    unsigned held;
};

// Takes bytes one at a time until a code's bits are held, starting a new sub-block
// when this one is used up (and only then, so no byte is read before it is needed).
[[gnu::noinline]] int16_t FillBitsSlowly(BitReader& r, unsigned width) {
    while (r.held < width) {
        if (r.block_pos == r.block_end) {
            int16_t len = ReadSubBlock();
            if (len < 0) return len;
            r.block_pos = block_buf;
            r.block_end = block_buf + len;
        }
        r.bits |= static_cast<uint64_t>(*r.block_pos++) << r.held;
        r.held += 8;
    }
    return 0;
}

// The next code, packed least significant bit first, or a negative value.
[[gnu::always_inline]] inline int read_code(CodeState& s) {
    if (s.held < s.cur_width) {
        if (s.block_end - s.block_pos >= 8) [[likely]] {
            // As many whole bytes as the buffer has room for, in one load. The bits
            // above those bytes are the following bytes of the sub-block at the very
            // places they will be taken to, so OR-ing them in again later changes
            // nothing.
            uint64_t next;
            std::memcpy(&next, s.block_pos, sizeof next);
            if constexpr (std::endian::native == std::endian::big) next = __builtin_bswap64(next);
            s.bits |= next << s.held;
            s.block_pos += (63 - s.held) >> 3;
            s.held |= 56;
        } else {
            BitReader r{s.block_pos, s.block_end, s.bits, s.held};
            int16_t e = FillBitsSlowly(r, s.cur_width);
            if (e < 0) return e;
            s.block_pos = r.block_pos;
            s.block_end = r.block_end;
            s.bits = r.bits;
            s.held = r.held;
        }
    }
    unsigned code = static_cast<unsigned>(s.bits) & ((1u << s.cur_width) - 1);
    s.bits >>= s.cur_width;
    s.held -= s.cur_width;
    return static_cast<int>(code);
}

// Fills the next slot with the previous string followed by pixel k, the first pixel
// of the string of `code`, and widens the codes once this width's slots are used up.
// At width 12 the full table stays as it is until the next clear code (and while
// narrower, a slot is always free).
[[gnu::always_inline]] inline void AddString(CodeState& s, uint8_t k, unsigned code) {
    if (s.next_free >= MAX_CODES) return;
    const unsigned slot = s.next_free;
    const unsigned p = s.prev_code;
    StringEntry& e = table[slot];
    const StringEntry& pe = table[p];
    e.suffix = k;
    e.prefix = static_cast<uint16_t>(p);
    // Only a prefix defined since the last clear makes a string that can be written
    // by segments.
    const unsigned len = p < slot ? pe.length : 0;
    e.length = static_cast<uint16_t>(len == 0 ? 0 : len + 1);
    // The prefix's last segment grown by k, or a new one when that one is whole (the
    // bytes after a segment's end are never read as pixels: copying them too saves a
    // jump, as does loading the prefix's segment_prefix either way). The segment is
    // put together in a register and stored whole, so that reading it back soon after
    // is one load from one store.
    const unsigned in_last = len % SEGMENT;
    uint64_t tail;
    std::memcpy(&tail, pe.segment, sizeof tail);
    const unsigned shift = 8 * (std::endian::native == std::endian::little ? in_last : SEGMENT - 1 - in_last);
    tail = (tail & ~(uint64_t{0xFF} << shift)) | (uint64_t{k} << shift);
    std::memcpy(e.segment, &tail, sizeof tail);
    const unsigned before = pe.segment_prefix;
    e.segment_prefix = static_cast<uint16_t>(in_last != 0 ? before : p);
    e.first_pixel = pe.first_pixel;
    first_pixel = k;
    s.prev_code = code;
    s.next_free = slot + 1;
    if (s.next_free == 1u << s.cur_width && s.cur_width < MAX_WIDTH) ++s.cur_width;
}

// Writes the string of a code that has segments at `out`, last segment first. The
// last store may run up to 7 bytes past the string's end.
[[gnu::always_inline]] inline void WriteString(uint8_t* out, unsigned code, unsigned len) {
    unsigned at = (len - 1) & ~(SEGMENT - 1);
    std::memcpy(out + at, table[code].segment, SEGMENT);
    while (at != 0) {
        code = table[code].segment_prefix;
        at -= SEGMENT;
        std::memcpy(out + at, table[code].segment, SEGMENT);
    }
}

}  // namespace

int16_t decoder(int16_t line_width) {
    int16_t size = get_byte();
    if (size < 0) return size;
    if (size < 2 || size > 9) return DECODER_BAD_CODE_SIZE;
    CodeState s;
    init_code_table(s, size);
    s.prev_code = 0;
    first_pixel = 0;

    if (line_width < 1) return DECODER_NO_ROW_BUFFER;
    // Room for a row and the overrun of a string's last store.
    uint8_t* row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(line_width) + SEGMENT));
    if (!row) return DECODER_NO_ROW_BUFFER;
    uint8_t* const row_end = row + line_width;
    uint8_t* fill = row;
    int16_t result = 0;

    uint8_t* const stack_end = stack + STACK_SIZE;
    int code;
    const uint8_t* from;  // the string, when it is not written in place
    unsigned n;
    unsigned len;

    // The first code of a table, after any number of clear codes (or at the very
    // start, which some writers leave without a clear), is a single pixel and fills
    // no slot.
new_table:
    do {
        ResetTable(s);
        code = read_code(s);
    } while (code == static_cast<int>(s.clear_code));
    if (code == static_cast<int>(s.end_code)) goto end;
    if (code < 0) {
        result = 0;  // the data ended early: the rows so far stay
        goto done;
    }
    n = static_cast<unsigned>(code) < s.next_free ? static_cast<unsigned>(code) : 0;
    s.prev_code = n;
    first_pixel = static_cast<uint8_t>(n);
    *fill++ = first_pixel;
    if (fill == row_end) {
        result = out_line(row, line_width);
        if (result != 0) goto row_refused;
        fill = row;
    }

    for (;;) {
        code = read_code(s);
        n = static_cast<unsigned>(code);
        // (The index is masked only to show the compiler that it stays in the table.)
        if (n < s.next_free && (len = table[n % MAX_CODES].length) != 0) [[likely]] {
            AddString(s, table[n % MAX_CODES].first_pixel, n);
        } else if (n == s.end_code) {
            goto end;
        } else if (code < 0) {
            result = 0;  // the data ended early: the rows so far stay
            goto done;
        } else if (n == s.clear_code) {
            goto new_table;
        } else {
            // A code not yet defined: the previous string followed by its own first
            // pixel (a code beyond the next slot is taken as that one). Its slot is
            // filled before the string is written. Or a defined code whose string was
            // built from undefined ones.
            len = 0;
            if (n >= s.next_free) {
                if (n > s.next_free) ++bad_code_count;
                const unsigned p = s.prev_code;
                len = p < s.next_free ? table[p].length : 0;
                if (len != 0) {
                    n = s.next_free;
                    AddString(s, table[p].first_pixel, static_cast<unsigned>(code));
                    len = table[n].length;
                }
            }
            if (len == 0) {
                // Pixel by pixel through the stack. Such a chain may loop: it must not
                // run past the stack.
                uint8_t* sp = stack_end;  // the top of the stack
                unsigned k = n;
                if (n >= s.next_free) {
                    *--sp = first_pixel;
                    k = s.prev_code;
                }
                while (k >= s.first_free) {
                    if (sp == stack + 1) {
                        result = DECODER_BAD_STRING;
                        goto done;
                    }
                    *--sp = table[k].suffix;
                    k = table[k].prefix;
                }
                *--sp = static_cast<uint8_t>(k);
                AddString(s, static_cast<uint8_t>(k), n);
                len = static_cast<unsigned>(stack_end - sp);
                from = sp;
                goto copy;
            }
        }

        if (len <= static_cast<unsigned>(row_end - fill)) [[likely]] {
            // The usual case: the string lies inside the row.
            WriteString(fill, n, len);
            fill += len;
            if (fill == row_end) {
                result = out_line(row, line_width);
                if (result != 0) goto row_refused;
                fill = row;
            }
            continue;
        }
        WriteString(stack, n, len);
        from = stack;

    copy:
        // Copy the string into the row, handing over every row it completes.
        while (len > 0) {
            const unsigned room = static_cast<unsigned>(row_end - fill);
            const unsigned part = len < room ? len : room;
            std::memcpy(fill, from, part);
            fill += part;
            from += part;
            len -= part;
            if (fill == row_end) {
                result = out_line(row, line_width);
                if (result != 0) goto row_refused;
                fill = row;
            }
        }
    }
end:
    // The end code: a short last row is handed over as it stands.
    if (fill == row) goto done;
    result = out_line(row, static_cast<int16_t>(fill - row));

row_refused:
    // A refused row stops the decode with the refusal; the last row wanted ends it as
    // the end code would.
    if (result > 0) result = 0;

done:
    std::free(row);
    return result;
}
