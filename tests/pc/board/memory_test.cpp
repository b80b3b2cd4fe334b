// Display memory: every board starts with all of it zero, and an access just beyond
// either end faults instead of reaching other memory.
#include <gtest/gtest.h>

#include "support/board_fixture.h"

namespace vok_test {
namespace {

using DisplayMemory = BoardFixture;

TEST_F(DisplayMemory, AFreshBoardHasAllOfItZero) {
    for (uint32_t a : {0u, 4095u, 4096u, 0x7FFFFu, pc::board::memory_size - 1}) at(a) = 0x5A;
    SetUpBoard(pc::BoardKind::et4000);
    for (uint32_t a = 0; a < pc::board::memory_size; ++a)
        if (at(a) != 0) FAIL() << "byte " << a << " is " << int(at(a));
}

TEST_F(DisplayMemory, AnAccessBeyondEitherEndFaults) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    volatile uint8_t* mem = vram();
    EXPECT_DEATH(mem[pc::board::memory_size] = 1, "");
    EXPECT_DEATH(mem[-1] = 1, "");
}

}  // namespace
}  // namespace vok_test
