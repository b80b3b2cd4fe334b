// The variable-length-code LZW of GIF (87a and 89a). All tables are static and
// reused for every image; only the row buffer is allocated, once per image.
#include "vok/decoder.h"

#include <cstdlib>
#include <cstring>

uint16_t bad_code_count = 0;

namespace {

constexpr int16_t MAX_CODES = 4096;   // 12-bit codes
constexpr int16_t MAX_WIDTH = 12;
constexpr int16_t STACK_SIZE = 4096;
constexpr int16_t NO_MORE_DATA = -1;  // a zero-length sub-block before the end code

// String table: a code stands for the string of its prefix followed by its suffix.
// Codes below the first free code are roots and stand for themselves.
uint16_t prefix[MAX_CODES];
uint8_t suffix[MAX_CODES];
// A string is expanded from its last pixel back to its first. The stack grows
// downward, so that the string lies in order when it is popped into the row.
uint8_t stack[STACK_SIZE];
// One data sub-block holds at most 255 bytes.
uint8_t block_buf[258];

const uint16_t code_mask[MAX_WIDTH + 1] = {0x000, 0x001, 0x003, 0x007, 0x00F, 0x01F, 0x03F,
                                           0x07F, 0x0FF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};

// The decode in progress. It lives in the decoder's frame, so that its hot fields
// stay in registers; the tables above are the static part.
struct CodeState {
    int16_t code_size;
    int16_t clear_code, end_code, first_free;
    int16_t cur_width;     // bits per code now
    int16_t slot_limit;    // 2 ^ cur_width
    int16_t next_free;     // the next string table slot to fill
    uint16_t prev_code;    // the previous code
    uint8_t first_pixel;   // the first pixel of the most recent string
    // Code reader: the sub-block being taken apart, and the high bits of its current
    // byte not yet taken (kept shifted down; fewer than 8 between codes).
    int16_t block_left;
    const uint8_t* block_pos;
    uint32_t bits;
    int16_t rem_bits;
};

void init_code_table(CodeState& s, int16_t size) {
    s.code_size = size;
    s.clear_code = static_cast<int16_t>(1 << size);
    s.end_code = static_cast<int16_t>(s.clear_code + 1);
    s.first_free = static_cast<int16_t>(s.clear_code + 2);
    s.next_free = s.first_free;
    s.cur_width = static_cast<int16_t>(size + 1);
    s.slot_limit = static_cast<int16_t>(1 << s.cur_width);
    s.block_left = 0;
    s.block_pos = block_buf;
    s.bits = 0;
    s.rem_bits = 0;
}

// Reads the next sub-block into block_buf: its length, or a negative value when the
// data ends (a read failure, or a zero-length sub-block before the end code).
[[gnu::noinline]] int16_t read_sub_block() {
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

// The next code, packed least significant bit first, or a negative value.
inline int16_t read_code(CodeState& s) {
    while (s.rem_bits < s.cur_width) {
        if (s.block_left <= 0) {
            int16_t len = read_sub_block();
            if (len < 0) return len;
            s.block_pos = block_buf;
            s.block_left = len;
        }
        --s.block_left;
        s.bits |= static_cast<uint32_t>(*s.block_pos++) << s.rem_bits;
        s.rem_bits = static_cast<int16_t>(s.rem_bits + 8);
    }
    int16_t code = static_cast<int16_t>(s.bits & code_mask[s.cur_width]);
    s.bits >>= s.cur_width;
    s.rem_bits = static_cast<int16_t>(s.rem_bits - s.cur_width);
    return code;
}

// Fills the next slot with the previous string followed by pixel k, the first pixel
// of the string of `code`, and widens the codes once this width's slots are used up.
// At width 12 the full table stays as it is until the next clear code.
inline void add_string(CodeState& s, uint8_t k, int16_t code) {
    if (s.next_free < s.slot_limit) {
        suffix[s.next_free] = k;
        prefix[s.next_free] = s.prev_code;
        s.first_pixel = k;
        ++s.next_free;
        s.prev_code = static_cast<uint16_t>(code);
    }
    if (s.next_free >= s.slot_limit && s.cur_width < MAX_WIDTH) {
        s.slot_limit = static_cast<int16_t>(s.slot_limit << 1);
        ++s.cur_width;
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
    s.first_pixel = 0;

    if (line_width < 1) return DECODER_NO_ROW_BUFFER;
    uint8_t* row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(line_width) + 1));
    if (!row) return DECODER_NO_ROW_BUFFER;
    uint8_t* fill = row;
    int16_t missing = line_width;  // pixels still missing from the current row
    int16_t result = 0;

    // The first code of a table (after a clear, and at the very start, which some
    // writers leave without a clear) is a single pixel and fills no slot.
    bool first_code = true;
    const uint16_t roots_end = static_cast<uint16_t>(s.first_free);
    uint8_t* const stack_end = stack + STACK_SIZE;
    for (;;) {
        int16_t code = read_code(s);
        if (code == s.end_code) break;
        if (code < 0) {
            result = 0;  // the data ended early: the rows so far stay
            goto done;
        }
        if (code == s.clear_code) {
            s.cur_width = static_cast<int16_t>(s.code_size + 1);
            s.next_free = s.first_free;
            s.slot_limit = static_cast<int16_t>(1 << s.cur_width);
            first_code = true;
            continue;
        }

        if (code < roots_end && !first_code) {
            // A root: one pixel, straight into the row.
            add_string(s, static_cast<uint8_t>(code), code);
            *fill++ = static_cast<uint8_t>(code);
            if (--missing == 0) {
                result = out_line(row, line_width);
                if (result < 0) goto done;
                fill = row;
                missing = line_width;
            }
            continue;
        }

        uint8_t* sp = stack_end;  // the top of the stack
        if (first_code) {
            if (code >= s.next_free) code = 0;
            s.prev_code = static_cast<uint16_t>(code);
            s.first_pixel = static_cast<uint8_t>(code);
            *--sp = s.first_pixel;
            first_code = false;
        } else {
            uint16_t k = static_cast<uint16_t>(code);
            if (code >= s.next_free) {
                // A string followed by its own first pixel; a code beyond the next
                // slot is taken as that one.
                if (code > s.next_free) ++bad_code_count;
                *--sp = s.first_pixel;
                k = s.prev_code;
            }
            // Corrupt data can chain through slots not filled since the last clear,
            // and such a chain may loop: it must not run past the stack.
            while (k >= roots_end) {
                if (sp == stack + 1) {
                    result = DECODER_BAD_STRING;
                    goto done;
                }
                *--sp = suffix[k];
                k = prefix[k];
            }
            *--sp = static_cast<uint8_t>(k);
            add_string(s, static_cast<uint8_t>(k), code);
        }

        // Pop the string into the row, handing over every row it completes.
        int16_t len = static_cast<int16_t>(stack_end - sp);
        if (len < missing) {
            // The usual case: a short string inside the row. Most are a pixel or two
            // long, and those are copied without a call.
            missing = static_cast<int16_t>(missing - len);
            if (len <= 2) {
                fill[0] = sp[0];
                fill[len - 1] = sp[len - 1];
            } else {
                std::memcpy(fill, sp, static_cast<size_t>(len));
            }
            fill += len;
            continue;
        }
        while (len > 0) {
            int16_t n = len < missing ? len : missing;
            std::memcpy(fill, sp, static_cast<size_t>(n));
            fill += n;
            sp += n;
            len = static_cast<int16_t>(len - n);
            missing = static_cast<int16_t>(missing - n);
            if (missing == 0) {
                result = out_line(row, line_width);
                if (result < 0) goto done;
                fill = row;
                missing = line_width;
            }
        }
    }
    // The end code: a short last row is handed over as it stands.
    if (fill != row) result = out_line(row, static_cast<int16_t>(fill - row));

done:
    std::free(row);
    return result;
}
