// The variable-length-code LZW of GIF (87a and 89a). All tables are static and
// reused for every image; only the row buffer is allocated, once per image.
#include "vok/decoder.h"

#include <cstdlib>

uint16_t bad_code_count = 0;

namespace {

constexpr int16_t MAX_CODES = 4096;   // 12-bit codes
constexpr int16_t MAX_WIDTH = 12;
constexpr int16_t STACK_SIZE = 4096;
constexpr int16_t NO_MORE_DATA = -1;  // a zero-length sub-block before the end code

// String table: a code stands for the string of its prefix followed by its suffix.
uint16_t prefix[MAX_CODES];
uint8_t suffix[MAX_CODES];
// A string is expanded from its last pixel to its first, then popped into the row.
uint8_t stack[STACK_SIZE];

// One data sub-block holds at most 255 bytes.
uint8_t block_buf[258];
int16_t block_left;       // bytes of the current sub-block not yet taken
const uint8_t* block_pos;
uint8_t cur_byte;         // the byte being taken apart
int16_t rem_bits;         // its high bits not yet taken

const uint16_t code_mask[MAX_WIDTH + 1] = {0x000, 0x001, 0x003, 0x007, 0x00F, 0x01F, 0x03F,
                                           0x07F, 0x0FF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};

int16_t code_size;
int16_t cur_width;    // bits per code now
int16_t slot_limit;   // 2 ^ cur_width
int16_t clear_code, end_code, first_free;
int16_t next_free;    // the next string table slot to fill

void init_code_table(int16_t size) {
    code_size = size;
    clear_code = static_cast<int16_t>(1 << size);
    end_code = static_cast<int16_t>(clear_code + 1);
    first_free = static_cast<int16_t>(clear_code + 2);
    next_free = first_free;
    cur_width = static_cast<int16_t>(size + 1);
    slot_limit = static_cast<int16_t>(1 << cur_width);
    rem_bits = 0;
    block_left = 0;
}

// The next byte of the raster data, starting a new sub-block when this one is used up.
inline int16_t next_data_byte() {
    if (block_left <= 0) {
        int16_t len = get_byte();
        if (len < 0) return len;
        if (len == 0) return NO_MORE_DATA;
        for (int16_t i = 0; i < len; ++i) {
            int16_t b = get_byte();
            if (b < 0) return b;
            block_buf[i] = static_cast<uint8_t>(b);
        }
        block_pos = block_buf;
        block_left = len;
    }
    --block_left;
    return *block_pos++;
}

// Codes are packed least significant bit first.
int16_t read_code() {
    if (rem_bits == 0) {
        int16_t b = next_data_byte();
        if (b < 0) return b;
        cur_byte = static_cast<uint8_t>(b);
        rem_bits = 8;
    }
    uint32_t value = static_cast<uint32_t>(cur_byte >> (8 - rem_bits));
    int16_t held = rem_bits;
    while (held < cur_width) {
        int16_t b = next_data_byte();
        if (b < 0) return b;
        cur_byte = static_cast<uint8_t>(b);
        value |= static_cast<uint32_t>(cur_byte) << held;
        held = static_cast<int16_t>(held + 8);
    }
    rem_bits = static_cast<int16_t>(held - cur_width);
    return static_cast<int16_t>(value & code_mask[cur_width]);
}

}  // namespace

int16_t decoder(int16_t line_width) {
    int16_t size = get_byte();
    if (size < 0) return size;
    if (size < 2 || size > 9) return DECODER_BAD_CODE_SIZE;
    init_code_table(size);
    uint16_t prev_code = 0;   // the previous code
    uint8_t first_pixel = 0;  // the first pixel of the most recent string

    if (line_width < 1) return DECODER_NO_ROW_BUFFER;
    uint8_t* row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(line_width) + 1));
    if (!row) return DECODER_NO_ROW_BUFFER;
    uint8_t* fill = row;
    int16_t missing = line_width;  // pixels still missing from the current row

    // The first code of a table (after a clear, and at the very start, which some
    // writers leave without a clear) is a single pixel and fills no slot.
    bool first_code = true;
    for (;;) {
        int16_t code = read_code();
        if (code == end_code) break;
        if (code < 0) {
            std::free(row);
            return 0;
        }
        if (code == clear_code) {
            cur_width = static_cast<int16_t>(code_size + 1);
            next_free = first_free;
            slot_limit = static_cast<int16_t>(1 << cur_width);
            first_code = true;
            continue;
        }

        int16_t sp = 0;  // stack depth
        if (first_code) {
            if (code >= next_free) code = 0;
            prev_code = static_cast<uint16_t>(code);
            first_pixel = static_cast<uint8_t>(code);
            stack[sp++] = first_pixel;
            first_code = false;
        } else {
            uint16_t k = static_cast<uint16_t>(code);
            if (code >= next_free) {
                // A string followed by its own first pixel; a code beyond the next
                // slot is taken as that one.
                if (code > next_free) ++bad_code_count;
                stack[sp++] = first_pixel;
                k = prev_code;
            }
            // Corrupt data can chain through slots not filled since the last clear;
            // such a chain may loop.
            while (k >= static_cast<uint16_t>(first_free)) {
                if (sp >= STACK_SIZE - 1) {
                    std::free(row);
                    return DECODER_BAD_STRING;
                }
                stack[sp++] = suffix[k];
                k = prefix[k];
            }
            stack[sp++] = static_cast<uint8_t>(k);
            if (next_free < slot_limit) {
                suffix[next_free] = static_cast<uint8_t>(k);
                first_pixel = static_cast<uint8_t>(k);
                prefix[next_free] = prev_code;
                ++next_free;
                prev_code = static_cast<uint16_t>(code);
            }
            if (next_free >= slot_limit && cur_width < MAX_WIDTH) {
                slot_limit = static_cast<int16_t>(slot_limit << 1);
                ++cur_width;
            }
        }

        // Pop the string into the row, handing over every row it completes.
        while (sp > 0) {
            int16_t n = sp < missing ? sp : missing;
            for (int16_t i = 0; i < n; ++i) fill[i] = stack[sp - 1 - i];
            fill += n;
            sp = static_cast<int16_t>(sp - n);
            missing = static_cast<int16_t>(missing - n);
            if (missing == 0) {
                int16_t r = out_line(row, line_width);
                if (r < 0) {
                    std::free(row);
                    return r;
                }
                fill = row;
                missing = line_width;
            }
        }
    }

    int16_t result = 0;
    if (fill != row) result = out_line(row, static_cast<int16_t>(fill - row));
    std::free(row);
    return result;
}
