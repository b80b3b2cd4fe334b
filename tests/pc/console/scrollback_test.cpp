// The scrollback store: rows kept newest last, the oldest given up once it is full.
#include "pc/console/scrollback.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace sb = pc::console::scrollback;

// The starting values match no cell these tests store, so a read that leaves the cell unfilled
// also fails the comparison that follows. EXPECT does not stop the test.
sb::Cell At(const sb::Store& s, size_t back, int col) {
    sb::Cell c{'?', 99, 99, true};
    EXPECT_TRUE(sb::cell(s, back, col, c)) << back << " " << col;
    return c;
}

std::string Text(const sb::Store& s, size_t back) {
    std::string t;
    for (int i = 0; i < sb::width; ++i) t += char(At(s, back, i).code);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

TEST(Scrollback, KeepsTheNewestRowsInOrderUpToItsCapacity) {
    sb::Store s;
    EXPECT_EQ(sb::size(s), 0u);
    sb::Cell c;
    EXPECT_FALSE(sb::cell(s, 0, 0, c));
    // Row i holds its own number as text, so the newest reads capacity + 36 and the oldest kept
    // reads 37; rows 0 to 36 are given up.
    const size_t pushed = sb::capacity + 37;  // past the ring's end, more than once round its start
    for (size_t i = 0; i < pushed; ++i) {
        std::string t = std::to_string(i);
        sb::push_text(s, t.data(), t.size());
    }
    ASSERT_EQ(sb::size(s), sb::capacity);
    // 36 back is row number capacity, the first push that displaced an older one; 37 back is the
    // row just before it.
    for (size_t back : {size_t(0), size_t(1), size_t(36), size_t(37), sb::capacity - 1})
        EXPECT_EQ(Text(s, back), std::to_string(pushed - 1 - back)) << back;
    EXPECT_FALSE(sb::cell(s, sb::capacity, 0, c));
    EXPECT_FALSE(sb::cell(s, 0, sb::width, c));
    sb::clear(s);
    EXPECT_EQ(sb::size(s), 0u);
    sb::push_text(s, "again", 5);
    EXPECT_EQ(Text(s, 0), "again");
    EXPECT_FALSE(sb::cell(s, 1, 0, c)) << "nothing from before the clear";
}

TEST(Scrollback, RowsKeepTheirCellsAndTextRowsAreBlankBeyondTheirEnd) {
    sb::Store s;
    sb::Cell row[sb::width];
    // Neighbouring cells differ in code and colours, so a shifted or swapped cell shows: cell 17
    // is 'R', 1, 14, false.
    for (int i = 0; i < sb::width; ++i) row[i] = sb::Cell{uint8_t('A' + i % 26), uint8_t(i % 16), uint8_t(15 - i % 16), i % 3 == 0};
    sb::push(s, row);
    std::string wide(sb::width + 5, 'x');  // longer than a row: cut at its end
    sb::push_text(s, wide.data(), wide.size());
    sb::push_text(s, "ab", 2);
    // Two rows were pushed since, so the first is now 2 back.
    for (int i = 0; i < sb::width; ++i) EXPECT_EQ(At(s, 2, i), row[i]) << i;
    EXPECT_EQ(Text(s, 1), std::string(sb::width, 'x'));
    EXPECT_EQ(At(s, 0, 1), (sb::Cell{'b', 7, 0, false}));
    EXPECT_EQ(At(s, 0, 2), (sb::Cell{' ', 7, 0, false}));
    EXPECT_EQ(At(s, 0, sb::width - 1), (sb::Cell{' ', 7, 0, false}));
}
}  // namespace
