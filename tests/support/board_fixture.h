// A fresh virtual PC with a display board fitted, for tests that draw: display memory,
// the DAC and the picture are read straight from the board.
#pragma once
#include <cstdint>

#include "pc/board/board.h"
#include "pc/rt/farmem.h"
#include "pc/rt/ports.h"
#include "support/pc_fixture.h"

namespace vok_test {

class BoardFixture : public PcFixture {
protected:
    // Fits a board of `kind` over fresh state (memory cleared, text mode, window at 0).
    void SetUpBoard(pc::BoardKind kind = pc::BoardKind::vesa, bool mono = false) {
        pc::settings().board = kind;
        pc::settings().mono = mono;
        pc::board::install(kind, mono);
    }
    void SetUp() override {
        PcFixture::SetUp();
        SetUpBoard();
    }

    static uint8_t* vram() { return pc::board::memory(); }
    // The byte at a linear display address.
    static uint8_t& at(uint32_t linear) { return pc::board::memory()[linear]; }
    // The pixel (x, y) of the picture now shown, by the board's own line length.
    static uint8_t& pixel(uint32_t x, uint32_t y) { return at(y * pc::board::picture().pitch + x); }
    // DAC entry i: red, green, blue (6 bits each).
    static const uint8_t* dac_entry(int i) { return pc::board::dac() + 3 * i; }
};

}  // namespace vok_test
