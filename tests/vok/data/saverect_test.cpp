/*
 * Checks that CreateSaveRect copies a screen rectangle into a record with its own pixel buffer,
 * and that it gives null and keeps no block when either cannot be had. The display must be
 * initialised before pixels are written or saved.
 */
#include "dos/alloc.h"
#include "support/board_fixture.h"
#include "vok/create.h"
#include "vok/freemenu.h"
#include "vokvga/vga.h"

namespace {
class SaveRectTest : public vok_test::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        ASSERT_EQ(InitVga(1, 1), 1);
    }
    static std::pair<uint32_t, uint32_t> Arena() { return {pc::mem::used_blocks(), pc::mem::free_paragraphs()}; }
};

TEST_F(SaveRectTest, HoldsThePixelsOfItsRectangleRowAfterRow) {
    // Neighbours differ by 3 across and 7 down, so a copy shifted by one pixel or row is noticed.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) pixel(x, y) = static_cast<uint8_t>(x * 3 + y * 7);
    struct Case {
        int16_t x, y, dx, dy;
    } cases[] = {{10, 20, 5, 3}, {0, 0, 640, 480}, {630, 100, 10, 200}, {0, 470, 1, 10}};
    for (const auto& c : cases) {
        SaveRect* r = CreateSaveRect(c.x, c.y, c.dx, c.dy);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->x_pos, c.x);
        EXPECT_EQ(r->y_pos, c.y);
        EXPECT_EQ(r->delta_x, c.dx);
        EXPECT_EQ(r->delta_y, c.dy);
        EXPECT_EQ(r->next, nullptr);
        for (int j = 0; j < c.dy; ++j)
            for (int i = 0; i < c.dx; ++i)
                ASSERT_EQ(r->buffer[j * c.dx + i], pixel(c.x + i, c.y + j)) << i << "," << j;
        FreeSaveRectList(r);
    }
}

TEST_F(SaveRectTest, ARectangleTooLargeForOneBlockGivesNone) {
    auto before = Arena();
    EXPECT_EQ(CreateSaveRect(0, 0, 640, 1024), nullptr);  // 655,360 pixels
    // Cut to 16 bits, 32767 * 32767 would be 1, and a one-byte buffer would wrongly be granted.
    EXPECT_EQ(CreateSaveRect(0, 0, 32767, 32767), nullptr);  // the product is taken in 32 bits
    EXPECT_EQ(CreateSaveRect(0, 0, -1, 10), nullptr);
    EXPECT_EQ(Arena(), before) << "the record is given back when its buffer fails";
}

TEST_F(SaveRectTest, NoMemoryGivesNone) {
    SetUpPc(0x500 + 32);  // room for the record only
    SetUpBoard();
    ASSERT_EQ(InitVga(1, 1), 1);
    auto before = Arena();
    // The 256 pixels need 16 paragraphs, but only two exist.
    EXPECT_EQ(CreateSaveRect(0, 0, 16, 16), nullptr);
    EXPECT_EQ(Arena(), before);
}
}  // namespace
