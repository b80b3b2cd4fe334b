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
// Code c's segment is word 2c of `entries` and its info word 2c + 1, so that both are
// reached from one base and a scaled index. A full table's adds go to the spare code
// MAX_CODES, which is never read.
struct Tables {
    uint64_t entries[2 * (MAX_CODES + 1)];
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

// The sub-block being read, and room for a whole 8-byte load at its end.
uint8_t block_buf[BLOCK_SIZE + SEGMENT];

uint64_t& Segment(unsigned code) { return tables.entries[2 * code]; }
uint64_t& Info(unsigned code) { return tables.entries[2 * code + 1]; }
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
// strings. Only their length is set, as a later image may read their old prefix and
// suffix when it expands corrupt data.
void init_code_table(unsigned clear_code) {
    for (unsigned c = roots_ready; c < clear_code; ++c) {
        Segment(c) = c & 0xFF;
        Info(c) = (Info(c) & ~(LENGTH_MASK | uint64_t{0xFF} << FIRST_PIXEL_SHIFT)) | 1 |
                  uint64_t{c & 0xFF} << FIRST_PIXEL_SHIFT;
    }
    for (unsigned c = clear_code; c < clear_code + 2; ++c) Info(c) = (Info(c) & ~LENGTH_MASK) | STACK_ONLY;
    roots_ready = clear_code;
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

// The code reader: the sub-block being taken apart, and the bits read from it and not
// yet taken (the lowest `held` bits of `bits` are the next ones in the data; above
// them lie at most the low bits of the sub-block's next byte).
struct BitReader {
    const uint8_t* block_pos;
    const uint8_t* block_end;
    uint64_t bits;
    unsigned held;
};

// As many whole bytes as the bit buffer has room for, in one load, from a sub-block
// that has 8 bytes left. The bits above those bytes are the next byte's at the very
// places it will be taken to, so OR-ing it in again later changes nothing.
[[gnu::always_inline]] inline void FillBitsFast(BitReader& r) {
    r.bits |= Load64(r.block_pos) << r.held;
    r.block_pos += (63 - r.held) >> 3;
    r.held |= 56;
}

// Fills the bit buffer from the last few bytes of a sub-block, then from the next
// sub-block if those are not enough, which is read only then, so that no byte is
// read before it is needed.
[[gnu::noinline]] int16_t FillBitsAtBlockEnd(BitReader& r, unsigned width) {
    for (;;) {
        while (r.block_pos != r.block_end && r.held <= 56) {
            r.bits |= static_cast<uint64_t>(*r.block_pos++) << r.held;
            r.held += 8;
        }
        if (r.held >= width) return 0;
        int16_t len = ReadSubBlock();
        if (len < 0) return len;
        r.block_pos = block_buf;
        r.block_end = block_buf + len;
        if (len >= 8) {
            FillBitsFast(r);
            return 0;
        }
    }
}

// The entry for the string of code p (segment and info as given) followed by pixel k.
[[gnu::always_inline]] inline void MakeEntry(unsigned p, uint64_t p_segment, uint64_t p_info, uint8_t k,
                                             uint64_t& segment, uint64_t& info) {
    // The prefix's last segment grown by k, or a new one when that one is whole.
    const unsigned in_last = static_cast<unsigned>(p_info) % SEGMENT;
    const uint64_t grown = p_segment | uint64_t{k} << (8 * in_last);
    const uint64_t longer = p_info + 1;
    const uint64_t with_new_segment = static_cast<uint32_t>(longer) | uint64_t{p} << SEGMENT_PREFIX_SHIFT;
    segment = in_last != 0 ? grown : k;
    info = in_last != 0 ? longer : with_new_segment;
}

// Writes a string longer than one segment at `out`, last segment first. The last
// store may run up to 7 bytes past the string's end.
[[gnu::noinline]] void WriteLongString(uint8_t* out, uint64_t segment, uint64_t info, unsigned len) {
    unsigned at = (len - 1) & ~(SEGMENT - 1);
    Store64(out + at, segment);
    unsigned code = SegmentPrefix(info);
    while (at != 0) {
        at -= SEGMENT;
        Store64(out + at, Segment(code));
        code = SegmentPrefix(Info(code));
    }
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
    uint8_t* fill = row;
    int16_t result = 0;

    // The decode in progress lives in the decoder's frame, so that it stays in
    // registers. Codes are at most 12 bits, so native unsigned arithmetic gives the
    // same values as 16-bit arithmetic.
    const uint8_t* block_pos = block_buf;
    const uint8_t* block_end = block_buf;
    uint64_t bits = 0;
    unsigned held = 0;
    unsigned width;      // bits per code now
    unsigned mask;       // 2 to the width, less 1: the last slot of this width
    unsigned next_free;  // the next string table slot to fill
    // The previous code and its entry. Its first pixel is the most recent string's
    // first pixel; a previous code not defined since the last clear has STACK_ONLY.
    unsigned prev;
    uint64_t prev_segment;
    uint64_t prev_info;

    int code;
    unsigned n;
    uint64_t segment;
    uint64_t info;
    unsigned len;

    // The next code, packed least significant bit first, or a negative value. The
    // reader's fields are plain locals, so that they stay in registers; the slow path
    // gets a copy.
    auto read_code = [&]() -> int {
        if (held < width) [[unlikely]] {
            if (block_end - block_pos >= 8) [[likely]] {
                bits |= Load64(block_pos) << held;
                block_pos += (63 - held) >> 3;
                held |= 56;
            } else {
                BitReader slow{block_pos, block_end, bits, held};
                int16_t e = FillBitsAtBlockEnd(slow, width);
                if (e < 0) return e;
                block_pos = slow.block_pos;
                block_end = slow.block_end;
                bits = slow.bits;
                held = slow.held;
            }
        }
        const unsigned c = static_cast<unsigned>(bits) & mask;
        bits >>= width;
        held -= width;
        return static_cast<int>(c);
    };
    // Fills the next slot with the previous string followed by pixel k, and widens the
    // codes once this width's slots are used up. At width 12 the full table stays as
    // it is until the next clear code (and while narrower, a slot is always free).
    auto add_string = [&](uint8_t k) {
        const unsigned slot = next_free;
        MakeEntry(prev, prev_segment, prev_info, k, Segment(slot), Info(slot));
        tables.prefix[slot] = static_cast<uint16_t>(prev);
        tables.suffix[slot] = k;
        next_free = slot + 1;
        if (next_free > mask) [[unlikely]] {
            if (width < MAX_WIDTH) {
                ++width;
                mask = mask * 2 + 1;
            } else {
                next_free = MAX_CODES;  // full: further adds go to the spare code
            }
        }
    };
    // The previous code after a string taken from the stack or made from an undefined
    // code, with k as the most recent first pixel.
    auto set_prev = [&](unsigned c, uint8_t k) {
        prev = c;
        const uint64_t first = uint64_t{k} << FIRST_PIXEL_SHIFT;
        if (c < next_free) {
            prev_segment = Segment(c);
            prev_info = (Info(c) & ~(uint64_t{0xFF} << FIRST_PIXEL_SHIFT)) | first;
        } else {
            prev_info = STACK_ONLY | first;
        }
    };

    // The first code of a table, after any number of clear codes (or at the very
    // start, which some writers leave without a clear), is a single pixel and fills
    // no slot.
new_table:
    width = static_cast<unsigned>(size) + 1;
    mask = (1u << width) - 1;
    next_free = first_free;
    do {
        code = read_code();
    } while (code == static_cast<int>(clear_code));
    if (code == static_cast<int>(end_code)) goto end;
    if (code < 0) {
        result = 0;  // the data ended early: the rows so far stay
        goto done;
    }
    n = static_cast<unsigned>(code) < next_free ? static_cast<unsigned>(code) : 0;
    prev = n;
    prev_segment = Segment(n);
    prev_info = Info(n);
    *fill++ = static_cast<uint8_t>(n);
    if (fill == row_end) {
        result = out_line(row, line_width);
        if (result != 0) goto row_refused;
        fill = row;
    }

    for (;;) {
        code = read_code();
        n = static_cast<unsigned>(code);
        if (n < next_free) [[likely]] {
            segment = Segment(n);
            info = Info(n);
            if (!(info & STACK_ONLY)) [[likely]] {
                add_string(FirstPixel(info));
                prev = n;
                prev_segment = segment;
                prev_info = info;
                len = static_cast<unsigned>(info & LENGTH_MASK);
                goto write;
            }
            if (n == end_code) goto end;
            if (n == clear_code) goto new_table;
            // A defined code whose string was built from undefined ones.
        } else {
            if (code < 0) {
                result = 0;  // the data ended early: the rows so far stay
                goto done;
            }
            // A code not yet defined: the previous string followed by its own first
            // pixel (a code beyond the next slot is taken as that one). Its slot is
            // filled before the string is written.
            if (n > next_free) ++bad_code_count;
            if (!(prev_info & STACK_ONLY)) {
                const unsigned slot = next_free;
                const uint8_t k = FirstPixel(prev_info);
                add_string(k);
                segment = Segment(slot);
                info = Info(slot);
                set_prev(n, k);
                len = static_cast<unsigned>(info & LENGTH_MASK);
                goto write;
            }
        }
        {
            // Pixel by pixel through the stack. Such a chain may loop: it must not run
            // past the stack.
            uint8_t* const stack_end = stack + STACK_SIZE;
            uint8_t* sp = stack_end;  // the top of the stack
            unsigned k = n;
            if (n >= next_free) {
                *--sp = FirstPixel(prev_info);
                k = prev;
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
            if (next_free < MAX_CODES) {
                add_string(static_cast<uint8_t>(k));
                set_prev(n, static_cast<uint8_t>(k));
            }
            len = static_cast<unsigned>(stack_end - sp);
            std::memcpy(fill, sp, len);
            goto advance;
        }

    write:
        if (len <= SEGMENT) [[likely]]
            Store64(fill, segment);
        else
            WriteLongString(fill, segment, info, len);
    advance:
        fill += len;
        if (fill >= row_end) [[unlikely]] {
            // Hand over every row the string completes; what is left of it starts the
            // next row.
            uint8_t* from = row;
            do {
                result = out_line(from, line_width);
                if (result != 0) goto row_refused;
                from += line_width;
            } while (fill - from >= line_width);
            const size_t rest = static_cast<size_t>(fill - from);
            std::memmove(row, from, rest);
            fill = row + rest;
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
