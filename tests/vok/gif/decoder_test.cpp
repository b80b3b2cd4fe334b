// The LZW decoder on its own, fed from memory: what rows it hands over and what it
// returns, for streams from our writer and hand-made code sequences.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/vok/gif/lzw_writer.h"
#include "vok/decoder.h"

namespace {

std::vector<uint8_t> input;
size_t input_pos;
int16_t read_error = -1;            // what get_byte gives past the end of the input
std::vector<std::vector<uint8_t>> rows;
int fail_row = -1;                  // out_line refuses this row (by number)
int16_t fail_result = -7;           // and answers it with this

void Feed(const std::vector<uint8_t>& data) {
    input = data;
    input_pos = 0;
    rows.clear();
    fail_row = -1;
}

std::vector<uint8_t> Pattern(size_t n, unsigned seed, int colours) {
    std::vector<uint8_t> v(n);
    uint32_t x = seed * 2654435761u + 1;
    uint8_t run = 0;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        if ((x >> 28) < 9) run = static_cast<uint8_t>((x >> 8) % static_cast<unsigned>(colours));
        v[i] = run;
    }
    return v;
}

// Rows joined back into one pixel sequence, and each row's length checked.
std::vector<uint8_t> Joined(int width) {
    std::vector<uint8_t> all;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r + 1 < rows.size()) {
            EXPECT_EQ(rows[r].size(), static_cast<size_t>(width)) << "row " << r;
        }
        all.insert(all.end(), rows[r].begin(), rows[r].end());
    }
    return all;
}

}  // namespace

int16_t get_byte() {
    if (input_pos >= input.size()) return read_error;
    return input[input_pos++];
}

int16_t out_line(uint8_t* pixels, int16_t count) {
    if (static_cast<int>(rows.size()) != fail_row) {
        rows.emplace_back(pixels, pixels + count);
        return 0;
    }
    if (fail_result > 0) rows.emplace_back(pixels, pixels + count);  // the last row wanted
    return fail_result;
}

TEST(Decoder, CodeSizeOutsideTwoToNineIsRefused) {
    struct Case { uint8_t size; int16_t result; } cases[] = {
        {0, -20}, {1, -20}, {10, -20}, {255, -20}, {2, 0}, {9, 0}, {8, 0}};
    for (const Case& c : cases) {
        // A clear and an end code at the size's first width.
        vok_test::CodeWriter w(c.size < 2 || c.size > 9 ? 8 : c.size);
        int clear = 1 << (c.size < 2 || c.size > 9 ? 8 : c.size);
        w.Put(static_cast<unsigned>(clear), c.size + 1);
        w.Put(static_cast<unsigned>(clear + 1), c.size + 1);
        std::vector<uint8_t> data = w.Finish();
        data[0] = c.size;
        Feed(data);
        EXPECT_EQ(decoder(10), c.result) << "code size " << int(c.size);
        EXPECT_TRUE(rows.empty());
    }
}

TEST(Decoder, ReadFailureAtTheCodeSizeIsPassedUp) {
    Feed({});
    read_error = -5;
    EXPECT_EQ(decoder(10), -5);
    read_error = -1;
}

TEST(Decoder, RoundTripsEveryCodeSizeAndWidth) {
    struct Case { int code_size; int width; size_t pixels; int block; } cases[] = {
        {2, 7, 700, 255},    {3, 13, 1300, 255}, {4, 1, 300, 255},   {5, 640, 6400, 255},
        {6, 33, 3301, 254},  {7, 100, 9999, 1},  {8, 641, 64100, 255}, {8, 17, 17 * 40 + 3, 2},
        {9, 50, 20000, 3},   {8, 1, 5, 255},
        // A smaller code size after larger ones, then the larger again: the roots the
        // smaller one's strings overwrote must be roots again.
        {2, 9, 500, 255},    {8, 640, 5000, 255}, {3, 31, 900, 7},    {9, 77, 7000, 255},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> px = Pattern(c.pixels, static_cast<unsigned>(c.width), 1 << c.code_size);
        if (c.code_size == 9) for (auto& p : px) p &= 0xFF;
        vok_test::LzwOptions o;
        o.code_size = c.code_size;
        o.block_size = c.block;
        Feed(vok_test::LzwEncode(px, o));
        ASSERT_EQ(decoder(static_cast<int16_t>(c.width)), 0) << "code size " << c.code_size;
        // A pixel count that is no multiple of the width ends in a shorter row; an
        // exact multiple ends without an empty one.
        size_t full = c.pixels / static_cast<size_t>(c.width);
        size_t tail = c.pixels % static_cast<size_t>(c.width);
        ASSERT_EQ(rows.size(), full + (tail ? 1 : 0)) << "code size " << c.code_size;
        EXPECT_EQ(rows.back().size(), tail ? tail : static_cast<size_t>(c.width));
        EXPECT_EQ(Joined(c.width), px) << "code size " << c.code_size << " width " << c.width;
    }
}

TEST(Decoder, TableFullAtTwelveBitsWithoutClearKeepsDecoding) {
    // Noise fills the table quickly; then the full table is used as it stands.
    std::vector<uint8_t> px = Pattern(200000, 3, 256);
    for (size_t i = 0; i < px.size(); i += 3) px[i] = static_cast<uint8_t>(i * 7);
    vok_test::LzwOptions o;
    o.clear_when_full = false;
    Feed(vok_test::LzwEncode(px, o));
    ASSERT_EQ(decoder(500), 0);
    EXPECT_EQ(Joined(500), px);
}

TEST(Decoder, ClearCodesInARowAndClearsMidStream) {
    std::vector<uint8_t> px = Pattern(5000, 9, 16);
    vok_test::LzwOptions o;
    o.code_size = 4;
    o.leading_clears = 4;
    o.clears_before = {1, 2, 777, 4000};
    o.clear_run = 3;
    Feed(vok_test::LzwEncode(px, o));
    ASSERT_EQ(decoder(100), 0);
    EXPECT_EQ(Joined(100), px);

    // Without any clear at the start the first code is a plain pixel, as after one.
    o.leading_clears = 0;
    o.clears_before.clear();
    Feed(vok_test::LzwEncode(px, o));
    ASSERT_EQ(decoder(100), 0);
    EXPECT_EQ(Joined(100), px);
}

TEST(Decoder, ClearThenEndGivesNothing) {
    vok_test::CodeWriter w(8);
    w.Put(256, 9);
    w.Put(256, 9);
    w.Put(257, 9);
    Feed(w.Finish());
    EXPECT_EQ(decoder(4), 0);
    EXPECT_TRUE(rows.empty());
}

TEST(Decoder, CodeEqualToNextSlotAndCodesBeyondIt) {
    // Code size 2: clear 4, end 5, first free 6. After 1, the codes 6 and 7 each equal
    // the next free slot ("1 1", "1 1 1"); the width then grows to 4 and 10 lies
    // beyond the next free slot 8: it is counted and decoded as 8 ("1 1 1 1").
    vok_test::CodeWriter w(2);
    w.Put(4, 3);
    w.Put(1, 3);
    w.Put(6, 3);
    w.Put(7, 3);
    w.Put(10, 4);
    w.Put(5, 4);
    uint16_t before = bad_code_count;
    Feed(w.Finish());
    ASSERT_EQ(decoder(20), 0);
    EXPECT_EQ(bad_code_count, before + 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], std::vector<uint8_t>(10, 1));

    // A first code after a clear that is no root decodes as pixel 0.
    vok_test::CodeWriter f(2);
    f.Put(4, 3);
    f.Put(6, 3);
    f.Put(2, 3);
    f.Put(5, 3);
    Feed(f.Finish());
    ASSERT_EQ(decoder(20), 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<uint8_t>{0, 2}));
}

TEST(Decoder, LoopingStringEndsTheDecodeWithAnError) {
    // Code size 2: after 1, the bad code 7 fills slot 6 and becomes the previous code;
    // 7 again, now the next free slot, fills slot 7 with itself as prefix; the next 7
    // would expand forever.
    vok_test::CodeWriter w(2);
    w.Put(4, 3);
    w.Put(1, 3);
    w.Put(7, 3);
    w.Put(7, 3);
    w.Put(7, 4);
    w.Put(5, 4);
    Feed(w.Finish());
    EXPECT_EQ(decoder(8), DECODER_BAD_STRING);
}

TEST(Decoder, DataEndingEarlyKeepsTheCompleteRows) {
    std::vector<uint8_t> px = Pattern(3000, 5, 256);
    std::vector<uint8_t> data = vok_test::LzwEncode(px, {});
    ASSERT_GT(data.size(), 1u + 256 * 3);
    struct Case { const char* what; size_t keep; bool zero_block; } cases[] = {
        {"end of input inside a sub-block", data.size() / 2, false},
        {"end of input at a sub-block's length byte", 1 + 256, false},
        {"zero-length sub-block before the end code", 1 + 256 * 2, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> cut(data.begin(), data.begin() + static_cast<long>(c.keep));
        if (c.zero_block) cut.push_back(0), cut.push_back(0x55), cut.push_back(0x55);
        Feed(cut);
        EXPECT_EQ(decoder(100), 0) << c.what;
        EXPECT_FALSE(rows.empty()) << c.what;
        EXPECT_LT(rows.size(), 30u) << c.what;
        for (size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(rows[r].size(), 100u) << c.what;
            EXPECT_TRUE(std::equal(rows[r].begin(), rows[r].end(), px.begin() + static_cast<long>(r * 100)))
                << c.what << " row " << r;
        }
    }
}

TEST(Decoder, RefusedRowOrLastRowWantedStopsAtOnce) {
    std::vector<uint8_t> px = Pattern(1000, 2, 256);
    const std::vector<uint8_t> data = vok_test::LzwEncode(px, {});
    struct Case { const char* what; int row; int16_t answer; int16_t result; size_t rows; } cases[] = {
        {"refused", 3, -7, -7, 3},
        {"last wanted", 3, OUT_LINE_ENOUGH, 0, 4},
        {"last wanted, any positive answer", 0, 5, 0, 1},
        {"short last row is the last wanted", 9, OUT_LINE_ENOUGH, 0, 10},
    };
    for (const Case& c : cases) {
        Feed(data);
        fail_row = c.row;
        fail_result = c.answer;
        EXPECT_EQ(decoder(100), c.result) << c.what;
        EXPECT_EQ(rows.size(), c.rows) << c.what;
        if (c.rows < 10) {
            // Sub-blocks are read whole, but none after the one that held the row's end.
            EXPECT_LT(input_pos, data.size() - 255) << c.what << ": the data was read on";
        }
    }
    fail_result = -7;
}

TEST(Decoder, StringOverSeveralRowsHandsThemOverOneByOne) {
    // One colour: the strings soon grow far longer than these rows, and each one is
    // handed over in turn until the refused or the last wanted one.
    const std::vector<uint8_t> px(3000, 7);
    const std::vector<uint8_t> data = vok_test::LzwEncode(px, {});
    struct Case { const char* what; int width; int row; int16_t answer; int16_t result; size_t rows; } cases[] = {
        {"all rows", 3, -1, 0, 0, 1000},
        {"refused", 3, 40, -7, -7, 40},
        {"last wanted", 3, 40, OUT_LINE_ENOUGH, 0, 41},
        {"rows of one pixel, refused", 1, 700, -7, -7, 700},
        {"short last row", 7, -1, 0, 0, 429},
    };
    for (const Case& c : cases) {
        Feed(data);
        fail_row = c.row;
        fail_result = c.answer;
        EXPECT_EQ(decoder(static_cast<int16_t>(c.width)), c.result) << c.what;
        ASSERT_EQ(rows.size(), c.rows) << c.what;
        std::vector<uint8_t> all = Joined(c.width);
        EXPECT_EQ(all, std::vector<uint8_t>(all.size(), 7)) << c.what;
        if (c.row < 0) {
            EXPECT_EQ(all.size(), px.size()) << c.what;
        }
    }
    fail_result = -7;
}

TEST(Decoder, RowOfNoWidthIsRefused) {
    Feed(vok_test::LzwEncode({1, 2, 3}, {}));
    EXPECT_EQ(decoder(0), DECODER_NO_ROW_BUFFER);
    Feed(vok_test::LzwEncode({1, 2, 3}, {}));
    EXPECT_EQ(decoder(-3), DECODER_NO_ROW_BUFFER);
}
