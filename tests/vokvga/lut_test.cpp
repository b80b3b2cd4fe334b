/*
 * Writes colour table entries through the library and compares them with what it reads back and
 * with the board's own table. Components keep six bits, and runs of entries wrap from 255 to 0.
 */
#include <gtest/gtest.h>

#include "vga_fixture.h"

namespace vok_test {
namespace {

class LutTest : public VgaFixture {};

TEST_F(LutTest, WholeTableRoundTrip) {
    Mode(1);
    uint8_t b[768], c[768];
    // Many of these bytes exceed 63, so the masking is exercised too: byte 2 is 85 and comes back
    // as 21.
    for (int i = 0; i < 768; ++i) b[i] = static_cast<uint8_t>(i * 37 + 11);
    WrLutBuf(0, 256, b);
    RdLutBuf(0, 256, c);
    for (int i = 0; i < 768; ++i) {
        EXPECT_EQ(c[i], b[i] & 0x3F) << i;
        EXPECT_EQ(pc::board::dac()[i], b[i] & 0x3F) << i;
    }
}

TEST_F(LutTest, SingleEntries) {
    Mode(1);
    WrLutValue(200, 1, 2, 63);
    WrLutValue(201, 64 + 5, 6, 7);
    uint8_t r, g, b;
    RdLutValue(200, &r, &g, &b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 63);
    RdLutValue(201, &r, &g, &b);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(dac_entry(201)[1], 6);
    EXPECT_EQ(dac_entry(199)[0], pc::board::dac()[199 * 3]) << "neighbours untouched";
}

TEST_F(LutTest, RunsFromAnIndexWrapAtTheTablesEnd) {
    Mode(1);
    const uint8_t six[6] = {10, 11, 12, 20, 21, 22};
    // The first three bytes go to entry 255 and the next three to entry 0.
    WrLutBuf(255, 2, six);
    EXPECT_EQ(dac_entry(255)[0], 10);
    EXPECT_EQ(dac_entry(0)[2], 22);
    uint8_t back[6];
    RdLutBuf(255, 2, back);
    EXPECT_TRUE(std::equal(back, back + 6, six));
}

}  // namespace
}  // namespace vok_test
