/*
 * Checks how the library recognises a board, sets a resolution and reaches display memory through
 * a 64K window. InitVga() picks the bank routine and fills the geometry and the line address
 * table. Pixel addressing then uses that table and selects the bank, so the tests compare the
 * library's vga_bank with the window the emulated board really shows. The bank routines are also
 * tried directly, down to the register values they write.
 */
#include <gtest/gtest.h>

#include "vga_fixture.h"

namespace vok_test {
namespace {

class InitTest : public VgaFixture {};

struct BoardCase {
    pc::BoardKind kind;
    int16_t result;
    void (*routine)(uint8_t);
};

TEST_F(InitTest, EachBoardKind) {
    // The et3000 is refused here although AsmIsTseng() recognises it, so its bank routine is
    // tested by a direct call further down.
    const BoardCase cases[] = {
        {pc::BoardKind::vesa, 1, AsmVESASetBank},
        {pc::BoardKind::et4000, 1, AsmET4000SetBank},
        {pc::BoardKind::et3000, 0, nullptr},
        {pc::BoardKind::none, 0, nullptr},
    };
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Values left by the previous case would hide a refusal that wrongly touched them, so both
        // are set to known ones first.
        set_vga_bank_ptr = nullptr;
        vga_max_x = 123;
        SetUpBoard(c.kind);
        EXPECT_EQ(InitVga(1, 1), c.result);
        EXPECT_EQ(set_vga_bank_ptr, c.routine);
        if (c.result) {
            EXPECT_EQ(vga_max_bank, 15);
            EXPECT_TRUE(pc::board::picture().graphics);
            EXPECT_EQ(pc::board::picture().width, 640);
        } else {
            EXPECT_EQ(vga_max_x, 123) << "a refused board leaves the geometry alone";
            EXPECT_FALSE(pc::board::picture().graphics);
        }
    }
}

TEST_F(InitTest, TsengDetectionRestoresRegisters) {
    SetUpBoard(pc::BoardKind::et3000);
    // Detection has to probe these registers, so values are planted beforehand and must still be
    // there afterwards.
    outp(0x3CD, 0x47);
    outp(0x3D4, 0x33);
    EXPECT_FALSE(AsmIsET4000());
    EXPECT_TRUE(AsmIsTseng());
    EXPECT_EQ(inp(0x3CD), 0x47);

    SetUpBoard(pc::BoardKind::et4000);
    outp(0x3D4, 0x33);
    outp(0x3D5, 0x05);
    EXPECT_TRUE(AsmIsET4000());
    // The index is selected again because the probe may leave another one selected; the check is
    // about the content of register 0x33 alone.
    outp(0x3D4, 0x33);
    EXPECT_EQ(inp(0x3D5), 0x05);
}

struct SizeCase {
    int16_t res;
    uint16_t width, height;
};

TEST_F(InitTest, ScreenSizeAfterEachResolution) {
    const SizeCase cases[] = {{0, 640, 400}, {1, 640, 480}, {2, 800, 600}, {3, 1024, 768}};
    for (pc::BoardKind kind : {pc::BoardKind::vesa, pc::BoardKind::et4000}) {
        for (const SizeCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << " res " << c.res);
            Mode(c.res, kind);
            uint16_t w = 0, h = 0;
            GetScreenSize(&w, &h);
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
            EXPECT_EQ(vga_bpl, c.width);
            EXPECT_EQ(pc::board::picture().width, c.width);
            EXPECT_EQ(pc::board::picture().height, c.height);
        }
    }
}

struct LineCase {
    int16_t res;
    uint16_t line, offset, bank;
};

TEST_F(InitTest, AddressTableAcrossBanks) {
    const LineCase cases[] = {
        {1, 102, 65280, 0}, {1, 103, 384, 1}, {2, 81, 64800, 0},
        {2, 82, 64, 1},     {3, 767, 64512, 11}, {0, 0, 0, 0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "res " << c.res << " line " << c.line);
        Mode(c.res);
        EXPECT_EQ(addr_table[c.line].offset, c.offset);
        EXPECT_EQ(addr_table[c.line].bank, c.bank);
    }
}

TEST_F(InitTest, NoLineCrossesABankAt1024) {
    Mode(3, pc::BoardKind::et4000);
    // 1024 divides 65536, so a bank holds exactly 64 lines and the last one starts at 64512.
    for (uint16_t y = 0; y <= vga_max_y; ++y) EXPECT_LE(addr_table[y].offset, 65536 - 1024) << y;
}

struct AddrCase {
    int16_t x, y;
    bool on_screen;
    uint16_t offset;
    uint8_t bank;
};

TEST_F(InitTest, PixelAddress) {
    Mode(1);
    const AddrCase cases[] = {
        {256, 102, true, 0, 1},   {255, 102, true, 65535, 0}, {639, 479, true, 45055, 4},
        {-1, 0, false, 0, 0},     {640, 0, false, 0, 0},      {0, 480, false, 0, 0},
        {0, -1, false, 0, 0},
    };
    for (const AddrCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // No case lies in bank 9, so a bank still at 9 shows that nothing was selected; 0xBEEF
        // does the same for the offset.
        AsmSetVgaBank(9);
        uint16_t offset = 0xBEEF;
        EXPECT_EQ(AsmGetVgaAddr(c.x, c.y, &offset), c.on_screen);
        if (c.on_screen) {
            EXPECT_EQ(offset, c.offset);
            EXPECT_EQ(vga_bank, c.bank);
            EXPECT_EQ(pc::board::window_start(), c.bank * 65536u);
        } else {
            EXPECT_EQ(offset, 0xBEEF);
            EXPECT_EQ(vga_bank, 9) << "off screen selects no bank";
        }
    }
}

TEST_F(InitTest, VesaBankMovesBothWindows) {
    Mode(1);
    AsmSetVgaBank(5);
    EXPECT_EQ(pc::board::window_start(), 5u * 65536);
    EXPECT_EQ(pc::board::window_b(), 5);
    AsmIncVgaBank();
    EXPECT_EQ(vga_bank, 6);
    AsmDecVgaBank();
    AsmDecVgaBank();
    EXPECT_EQ(pc::board::window_start(), 4u * 65536);
}

TEST_F(InitTest, Et4000BankRegister) {
    Mode(1, pc::BoardKind::et4000);
    AsmSetVgaBank(0x0B);
    // The bank number goes into both halves of the register: 0x0B gives 0xBB.
    EXPECT_EQ(inp(0x3CD), 0xBB);
    EXPECT_EQ(pc::board::window_start(), 11u * 65536);
}

TEST_F(InitTest, Et3000BankRegister) {
    SetUpBoard(pc::BoardKind::et3000);
    AsmET3000SetBank(5);
    EXPECT_EQ(vga_bank, 5);
    // Here the bank is written twice in three-bit fields, with 0x40 added: bank 5 gives 0x2D +
    // 0x40 = 0x6D.
    EXPECT_EQ(inp(0x3CD), ((5 << 3) | 5) + 0x40);
    EXPECT_EQ(pc::board::window_start(), 5u * 65536);
}

TEST_F(InitTest, ClearingIsAskedFor) {
    for (pc::BoardKind kind : {pc::BoardKind::vesa, pc::BoardKind::et4000}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Mode(1, kind);
        at(1000) = 7;
        // This byte is the last of bank 15, far beyond the 307200 visible pixels, so clearing must
        // cover all the banks and not just the picture.
        at(0xFFFFF) = 8;
        ASSERT_EQ(InitVga(2, 0), 1);
        EXPECT_EQ(at(1000), 7);
        EXPECT_EQ(at(0xFFFFF), 8);
        ASSERT_EQ(InitVga(1, 1), 1);
        EXPECT_EQ(at(1000), 0);
        EXPECT_EQ(at(0xFFFFF), 0);
    }
}

TEST_F(InitTest, WaitVrtSeesTheRetraceBegin) {
    Mode(1);
    WaitVrt();  // returns at all only when bit 3 was seen clear and then set
    EXPECT_EQ(inp(0x3DA) & 0x08, 0) << "the next read leaves the retrace";
}

}  // namespace
}  // namespace vok_test
