/*
 * Checks the detection of a mono monitor, the switch between monitors and the BIOS video mode
 * calls. SelectMonitor() is judged by the equipment byte in low memory, the mode calls by the mode
 * read back and by whether the board shows graphics.
 */
#include <gtest/gtest.h>

#include "vga_fixture.h"

namespace vok_test {
namespace {

class MonitorsTest : public VgaFixture {
protected:
    // The BIOS keeps its equipment word at 0040:0010; bits 4 and 5 of this low byte give the
    // initial display type.
    static uint8_t& equipment() { return *static_cast<uint8_t*>(MK_FP(0x40, 0x10)); }
};

TEST_F(MonitorsTest, Presence) {
    SetUpBoard(pc::BoardKind::vesa, false);
    EXPECT_EQ(MonoMonitorPresent(), 0);
    SetUpBoard(pc::BoardKind::vesa, true);
    EXPECT_EQ(MonoMonitorPresent(), 1);
}

struct SelectCase {
    bool mono;
    int16_t monitor;
    uint8_t before, after;
};

TEST_F(MonitorsTest, EquipmentByte) {
    // Monitor 1 sets bits 4 and 5 to 0x30, monitor 2 to 0x10, and the other bits stay: 0x2D
    // becomes 0x1D. Any other number, or a machine without a mono monitor, leaves the byte alone.
    const SelectCase cases[] = {
        {true, 2, 0x3D, 0x1D}, {true, 1, 0x1D, 0x3D}, {true, 2, 0x2D, 0x1D}, {true, 1, 0x00, 0x30},
        {true, 0, 0x3D, 0x3D}, {true, 3, 0x3D, 0x3D}, {true, -1, 0x1D, 0x1D},
        {false, 1, 0x1D, 0x1D}, {false, 2, 0x3D, 0x3D},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mono " << c.mono << " monitor " << c.monitor);
        SetUpBoard(pc::BoardKind::vesa, c.mono);
        equipment() = c.before;
        SelectMonitor(c.monitor);
        EXPECT_EQ(equipment(), c.after);
    }
}

TEST_F(MonitorsTest, BootEquipmentIsAColourDisplay) {
    EXPECT_EQ(equipment(), pc::board::boot_equipment);
    EXPECT_EQ(equipment() & 0x30, 0x20);
}

TEST_F(MonitorsTest, VideoModes) {
    for (pc::BoardKind kind : {pc::BoardKind::vesa, pc::BoardKind::et4000, pc::BoardKind::none}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SetUpBoard(kind);
        // The round before ended in mode 0x13, so this also shows that setting up a board starts
        // again from mode 3.
        EXPECT_EQ(GetVideoMode(), 3);
        SetVideoMode(16);
        EXPECT_EQ(GetVideoMode(), 16);
        EXPECT_FALSE(pc::board::picture().graphics);
        SetVideoMode(0x13);
        EXPECT_EQ(GetVideoMode(), 0x13);
        EXPECT_TRUE(pc::board::picture().graphics);
        SetVideoMode(0x7E);  // no BIOS knows it: the mode stays
        EXPECT_EQ(GetVideoMode(), 0x13);
    }
}

TEST_F(MonitorsTest, ModeAfterInitVga) {
    Mode(1, pc::BoardKind::et4000);
    EXPECT_EQ(GetVideoMode(), 0x2E);
    SetVideoMode(16);
    EXPECT_FALSE(pc::board::picture().graphics);
    ASSERT_EQ(InitVga(1, 1), 1);
    EXPECT_TRUE(pc::board::picture().graphics);
}

}  // namespace
}  // namespace vok_test
