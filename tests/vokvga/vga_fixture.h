// A board in one of its 256-colour modes, set through the library.
#pragma once
#include <vector>

#include "support/board_fixture.h"
#include "vokvga/asm.h"
#include "vokvga/vga.h"

namespace vok_test {

class VgaFixture : public BoardFixture {
protected:
    // Fits a board of `kind` and sets resolution `res` with clearing; the test fails when
    // the library refuses.
    void Mode(int16_t res, pc::BoardKind kind = pc::BoardKind::vesa) {
        SetUpBoard(kind);
        ASSERT_EQ(InitVga(res, 1), 1);
    }
    // Fills all of display memory with a pattern that differs from byte to byte.
    static void Pattern() {
        for (uint32_t i = 0; i < pc::board::memory_size; ++i) at(i) = static_cast<uint8_t>(i * 7 + (i >> 16));
    }
    static std::vector<uint8_t> Snapshot() { return std::vector<uint8_t>(vram(), vram() + pc::board::memory_size); }
    // Linear addresses where display memory differs from `before`.
    static std::vector<uint32_t> Changed(const std::vector<uint8_t>& before) {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < pc::board::memory_size; ++i)
            if (vram()[i] != before[i]) out.push_back(i);
        return out;
    }
};

}  // namespace vok_test
