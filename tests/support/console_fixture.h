// A fresh programs' console on the board: the console installed and the programs'
// mode (BIOS 0x10) set, with the source font to compare its cells against.
#pragma once
#include <gtest/gtest.h>

#include "pc/console/console.h"
#include "pc/rt/regs.h"
#include "support/board_fixture.h"
#include "support/console_font.h"

namespace vok_test {
class ConsoleFixture : public BoardFixture {
protected:
    ConsoleFont font;

    void SetUp() override {
        BoardFixture::SetUp();
        ASSERT_TRUE(font.ok()) << CONSOLE_FONT;
        pc::console::install("C:\\VOK\\VOK");
        REGS r{};
        r.x.ax = 0x0010;  // the programs' mode: a fresh console
        int86(0x10, &r, &r);
    }
};
}  // namespace vok_test
