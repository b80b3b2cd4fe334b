/*
 * Drives the emulated display board through its I/O ports with outp and inp, then checks the
 * effect by reading ports back or by looking at the board's own memory, DAC table and window
 * address. The fixture fits a vesa board before each test; tests about another kind fit it with
 * SetUpBoard, which also starts the state afresh. Reading DAC data moves the index on and reading
 * a status port flips a bit, so the order of reads matters as much as that of writes.
 */
#include <gtest/gtest.h>

#include "support/board_fixture.h"

namespace vok_test {
namespace {

class PortsTest : public BoardFixture {};

TEST_F(PortsTest, DacIndexAdvancesAfterEveryThirdByte) {
    outp(0x3C8, 10);
    // Seven bytes fill entries 10 and 11 and give entry 12 its red alone, so the index reads back
    // as 12. The last byte, 70, is stored as 70 & 0x3F = 6.
    for (int v : {1, 2, 3, 4, 5, 6, 70}) outp(0x3C9, v);
    EXPECT_EQ(dac_entry(10)[0], 1);
    EXPECT_EQ(dac_entry(10)[2], 3);
    EXPECT_EQ(dac_entry(11)[0], 4);
    EXPECT_EQ(dac_entry(11)[2], 6);
    EXPECT_EQ(dac_entry(12)[0], 70 & 0x3F) << "six bits kept";
    EXPECT_EQ(inp(0x3C8), 12);

    outp(0x3C7, 11);
    EXPECT_EQ(inp(0x3C7), 0x03) << "the DAC is in read mode";
    EXPECT_EQ(inp(0x3C9), 4);
    EXPECT_EQ(inp(0x3C9), 5);
    EXPECT_EQ(inp(0x3C9), 6);
    EXPECT_EQ(inp(0x3C9), 6) << "entry 12, red";
    outp(0x3C8, 0);
    EXPECT_EQ(inp(0x3C7), 0x00);
}

TEST_F(PortsTest, DacWritesMarkThePictureChanged) {
    uint32_t g = pc::board::generation();
    outp(0x3C8, 0);
    outp(0x3C9, 1);
    EXPECT_NE(pc::board::generation(), g);
}

TEST_F(PortsTest, RetraceBitToggles) {
    // Initialisers in one declaration run left to right, so these are three consecutive reads.
    int a = inp(0x3DA) & 0x08, b = inp(0x3DA) & 0x08, c = inp(0x3DA) & 0x08;
    EXPECT_NE(a, b);
    EXPECT_EQ(a, c);
}

TEST_F(PortsTest, MonochromeStatus) {
    SetUpBoard(pc::BoardKind::vesa, true);
    int a = inp(0x3BA) & 0x80, b = inp(0x3BA) & 0x80;
    EXPECT_NE(a, b);
    SetUpBoard(pc::BoardKind::vesa, false);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(inp(0x3BA), 0xFF) << "an empty port";
}

struct KindCase {
    pc::BoardKind kind;
    bool segment_register;  // 0x3CD keeps what is written
    bool crtc33;            // CRTC index 0x33 keeps what is written
};

TEST_F(PortsTest, TsengRegistersPerKind) {
    const KindCase cases[] = {
        {pc::BoardKind::vesa, false, false},
        {pc::BoardKind::et4000, true, true},
        {pc::BoardKind::et3000, true, false},
        {pc::BoardKind::none, false, false},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SetUpBoard(c.kind);
        outp(0x3CD, 0x2A);
        EXPECT_EQ(inp(0x3CD) == 0x2A, c.segment_register);
        outp(0x3D4, 0x33);
        outp(0x3D5, 0x03);
        EXPECT_EQ(inp(0x3D5) == 0x03, c.crtc33);
        outp(0x3D4, 0x11);  // a standard CRTC register is there on every board
        outp(0x3D5, 0x8E);
        EXPECT_EQ(inp(0x3D5), 0x8E);
    }
}

struct WindowCase {
    pc::BoardKind kind;
    uint8_t value;
    uint32_t start;
};

// The expected bank is the low four bits on et4000 (0x33 gives 3) and the low three on et3000
// (0x52 gives 2), times 64 KB.
TEST_F(PortsTest, SegmentRegisterMovesTheWindow) {
    const WindowCase cases[] = {
        {pc::BoardKind::et4000, 0xFF, 15u << 16}, {pc::BoardKind::et4000, 0x33, 3u << 16},
        {pc::BoardKind::et3000, 0x7F, 7u << 16},  {pc::BoardKind::et3000, 0x52, 2u << 16},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << int(c.value));
        SetUpBoard(c.kind);
        outp(0x3CD, c.value);
        EXPECT_EQ(pc::board::window_start(), c.start);
        auto* w = static_cast<uint8_t*>(MK_FP(0xA000, 0));
        w[0] = 0x11;
        w[0xFFFF] = 0x22;
        EXPECT_EQ(at(c.start), 0x11);
        EXPECT_EQ(at(c.start + 0xFFFF), 0x22);
    }
}

TEST_F(PortsTest, EquipmentByteAtBoot) {
    EXPECT_EQ(*static_cast<uint8_t*>(MK_FP(0x40, 0x10)), pc::board::boot_equipment);
}

TEST_F(PortsTest, InstallStartsFresh) {
    outp(0x3C8, 0);
    outp(0x3C9, 40);
    // Dirties memory as well as the DAC, so that the zeros below can only come from the new
    // install.
    at(12345) = 9;
    SetUpBoard(pc::BoardKind::et4000);
    EXPECT_EQ(at(12345), 0);
    EXPECT_EQ(dac_entry(0)[0], 0);
    EXPECT_EQ(pc::board::window_start(), 0u);
    EXPECT_FALSE(pc::board::picture().graphics);
}

}  // namespace
}  // namespace vok_test
