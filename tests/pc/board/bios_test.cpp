/*
 * Exercises the video BIOS of the virtual board through interrupt 10h: the VESA functions 4F00h,
 * 4F01h, 4F02h and 4F05h, and the plain calls that set and read the mode. A test loads the
 * registers in r, issues the interrupt, mostly through Call, and checks the returned registers,
 * the filled block and the state of pc::board. The registers keep their values from one call to
 * the next within a test, so each input has to be loaded before the call that needs it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "pc/rt/farmem.h"
#include "pc/memory/memory.h"
#include "pc/rt/regs.h"
#include "support/board_fixture.h"

namespace vok_test {
namespace {

class BiosTest : public BoardFixture {
protected:
    // A buffer with guard bytes behind its 256, handed over in ES:DI.
    uint8_t block[256 + 64];
    REGS r{};
    SREGS s{};

    // Loads only AX, ES and DI; BX, CX and DX are the test's to set beforehand. The block is
    // refilled with A5h each time, so whatever differs afterwards was written by this call. A
    // smaller `mapped` makes the far mapping end before the real array does.
    void Call(uint16_t ax, uint32_t mapped = sizeof(block), uint16_t di = 0) {
        std::memset(block, 0xA5, sizeof block);
        r.x.ax = ax;
        s.es = pc::far_map(block, mapped);
        r.x.di = di;
        int86x(0x10, &r, &r, &s);
    }
    uint16_t Word(int at) const { return static_cast<uint16_t>(block[at] | (block[at + 1] << 8)); }
    // The guards lie inside the mapping by default, so a write beyond 256 bytes would show here
    // rather than fault.
    bool GuardsIntact() const {
        for (int i = 256; i < 256 + 64; ++i)
            if (block[i] != 0xA5) return false;
        return true;
    }
};

TEST_F(BiosTest, ABufferTooSmallForTheBlockIsRefusedUntouched) {
    struct Case {
        uint16_t ax;
        uint32_t mapped;
        // The offset counts too: 320 bytes mapped less 100 leave 220, short of the 256 needed,
        // just as 255 is by one.
        uint16_t di;
    } cases[] = {{0x4F00, 255, 0}, {0x4F00, sizeof(block), 100}, {0x4F01, 255, 0}};
    for (auto c : cases) {
        r.x.cx = 0x101;
        Call(c.ax, c.mapped, c.di);
        EXPECT_NE(r.x.ax, 0x004F) << std::hex << c.ax << " " << std::dec << c.mapped << " " << c.di;
        for (uint8_t b : block) ASSERT_EQ(b, 0xA5);
    }
    // Conventional memory ends at the arena's last byte: a block there cannot hold 256.
    uint32_t top = pc::mem::size() - 16;
    // AX carries the result of the last call and must be loaded anew. The segment starts 16 bytes
    // before the end of the arena.
    r.x.ax = 0x4F00;
    s.es = static_cast<uint16_t>(top / 16);
    r.x.di = 0;
    int86x(0x10, &r, &r, &s);
    EXPECT_NE(r.x.ax, 0x004F);
}

TEST_F(BiosTest, ControllerInformation) {
    Call(0x4F00);
    EXPECT_EQ(r.x.ax, 0x004F);
    EXPECT_EQ(std::memcmp(block, "VESA", 4), 0);
    EXPECT_EQ(Word(4), 0x0102);
    EXPECT_EQ(Word(18), 16) << "1 MiB in 64 KiB blocks";
    EXPECT_TRUE(GuardsIntact()) << "a 256-byte buffer is enough";
    // Far pointers are stored offset first, so the segment is the word at 16 and the offset the
    // one at 14. The mode list they lead to ends with FFFFh.
    auto* list = static_cast<uint16_t*>(MK_FP(Word(16), Word(14)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], 0x100);
    EXPECT_EQ(list[1], 0x101);
    EXPECT_EQ(list[2], 0x103);
    EXPECT_EQ(list[3], 0x105);
    EXPECT_EQ(list[4], 0xFFFF);
    EXPECT_STREQ(static_cast<const char*>(MK_FP(Word(8), Word(6))), "vokpc VGA");
}

TEST_F(BiosTest, NoVbeOnOtherBoards) {
    for (pc::BoardKind kind : {pc::BoardKind::et4000, pc::BoardKind::et3000, pc::BoardKind::none}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SetUpBoard(kind);
        for (uint16_t f : {0x4F00, 0x4F01, 0x4F02, 0x4F05}) {
            Call(f);
            // An untouched AX is how a program learns that there is no VESA BIOS: it isn't 004Fh,
            // and AH, still 4Fh, isn't zero.
            EXPECT_EQ(r.x.ax, f) << "comes back unchanged";
            EXPECT_NE(r.h.ah, 0);
        }
        EXPECT_EQ(block[0], 0xA5);
    }
}

struct InfoCase {
    uint16_t mode, width, height;
};

TEST_F(BiosTest, ModeInformationBlock) {
    const InfoCase cases[] = {{0x100, 640, 400}, {0x101, 640, 480}, {0x103, 800, 600}, {0x105, 1024, 768}};
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.mode);
        r.x.cx = c.mode;
        Call(0x4F01);
        EXPECT_EQ(r.x.ax, 0x004F);
        // 19h is bits 0, 3 and 4, in the order of the message.
        EXPECT_EQ(Word(0) & 0x19, 0x19) << "supported, colour, graphics";
        EXPECT_EQ(block[2] & 0x07, 0x07) << "window A readable and writeable";
        EXPECT_EQ(Word(4), 64) << "granularity";
        EXPECT_EQ(Word(6), 64) << "window size";
        EXPECT_EQ(Word(8), 0xA000);
        // A pixel is one byte, so a line has as many bytes as pixels, with no padding.
        EXPECT_EQ(Word(16), c.width) << "bytes per scan line";
        EXPECT_EQ(Word(18), c.width);
        EXPECT_EQ(Word(20), c.height);
        EXPECT_EQ(block[24], 1) << "planes";
        EXPECT_EQ(block[25], 8) << "bits per pixel";
        EXPECT_EQ(block[27], 4) << "packed pixel";
        EXPECT_TRUE(GuardsIntact());
    }
    r.x.cx = 0x107;
    Call(0x4F01);
    // 4Fh in AL says the function exists, 01h in AH that it failed, here for a mode the board
    // doesn't list.
    EXPECT_EQ(r.x.ax, 0x014F);
}

TEST_F(BiosTest, VbeSetModeKeepsMemoryWithBit15) {
    at(777) = 5;
    // Mode 101h with bit 15 set. The bit is a request only and doesn't show up in the mode the
    // picture reports.
    r.x.bx = 0x8101;
    Call(0x4F02);
    EXPECT_EQ(r.x.ax, 0x004F);
    EXPECT_EQ(at(777), 5);
    EXPECT_EQ(pc::board::picture().mode, 0x101);
    EXPECT_TRUE(pc::board::picture().graphics);
    r.x.bx = 0x103;
    Call(0x4F02);
    EXPECT_EQ(at(777), 0);
    EXPECT_EQ(pc::board::picture().width, 800);
    r.x.bx = 0x1FF;
    Call(0x4F02);
    EXPECT_EQ(r.x.ax, 0x014F);
    // A refused mode leaves the one before it, 103h, in place.
    EXPECT_EQ(pc::board::picture().width, 800);
}

TEST_F(BiosTest, WindowControl) {
    // BH 0 sets a window and BL picks which, 0 for A and 1 for B. DX counts in steps of 64 KiB, so
    // 7 starts at 7 << 16.
    r.x.bx = 0x0000;
    r.x.dx = 7;
    Call(0x4F05);
    EXPECT_EQ(r.x.ax, 0x004F);
    EXPECT_EQ(pc::board::window_start(), 7u << 16);
    r.x.bx = 0x0001;
    r.x.dx = 9;
    Call(0x4F05);
    EXPECT_EQ(pc::board::window_b(), 9);
    // Window B has a position of its own; moving it leaves A where it was.
    EXPECT_EQ(pc::board::window_start(), 7u << 16);
    r.x.bx = 0x0100;  // get window A
    Call(0x4F05);
    // DX was last loaded with 9, so the 7 must come from the call.
    EXPECT_EQ(r.x.dx, 7);
    r.x.bx = 0x0000;
    // 16 steps of 64 KiB are the whole 1 MiB, so 15 is the last position that fits.
    r.x.dx = 16;  // past display memory
    Call(0x4F05);
    EXPECT_EQ(r.x.ax, 0x014F);
    EXPECT_EQ(pc::board::window_start(), 7u << 16);
}

struct BiosModeCase {
    pc::BoardKind kind;
    uint8_t al;
    bool accepted;
    uint16_t width;
};

TEST_F(BiosTest, SetModeByBoardKind) {
    // The same number can be a mode on one board and unknown on another, as 38h is here. The width
    // of a refused mode is not compared.
    const BiosModeCase cases[] = {
        {pc::BoardKind::et4000, 0x2E, true, 640},  {pc::BoardKind::et4000, 0x38, true, 1024},
        {pc::BoardKind::et3000, 0x38, false, 0},   {pc::BoardKind::et3000, 0x30, true, 800},
        {pc::BoardKind::vesa, 0x2E, false, 0},     {pc::BoardKind::none, 0x13, true, 320},
        {pc::BoardKind::none, 0x10, true, 640},
    };
    for (const BiosModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << int(c.al));
        SetUpBoard(c.kind);
        r.h.ah = 0;
        r.h.al = c.al;
        int86(0x10, &r, &r);
        r.h.ah = 0x0F;
        int86(0x10, &r, &r);
        // Function 0Fh reads the mode back. After a refusal it is still 3, the mode the board was
        // in before.
        EXPECT_EQ(r.h.al, c.accepted ? c.al : 3);
        if (c.accepted) {
            EXPECT_EQ(pc::board::picture().width, c.width);
        }
    }
}

TEST_F(BiosTest, SetModeBit7KeepsMemory) {
    SetUpBoard(pc::BoardKind::et4000);
    // The last byte of display memory, so that the clearing below is seen to reach the end.
    at(0xFFFFF) = 1;
    // AH 0 sets a mode; AL is mode 2Eh with bit 7 added, AEh.
    r.x.ax = 0x00AE;
    int86(0x10, &r, &r);
    EXPECT_EQ(at(0xFFFFF), 1);
    r.x.ax = 0x0010;
    int86(0x10, &r, &r);
    EXPECT_EQ(at(0xFFFFF), 0);
    r.h.ah = 0x0F;
    int86(0x10, &r, &r);
    EXPECT_EQ(r.h.al, 0x10);
    // AH returns the text columns: 640 pixels in characters 8 wide make 80.
    EXPECT_EQ(r.h.ah, 80);
}

}  // namespace
}  // namespace vok_test
