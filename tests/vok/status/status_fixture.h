// A 640x480 screen, an 8x16 font whose glyphs are solid blocks (the blank is empty,
// so every drawn character shows as a filled cell), and a status program that prints
// the report held in REPORT.TXT and logs where its output went.
#pragma once
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "dos/alloc.h"
#include "support/board_fixture.h"
#include "vok/globals.h"
#include "vokvga/vga.h"

namespace vok_test {

class StatusFixture : public BoardFixture {
protected:
    enum : uint8_t { BACK = 1, FRAME = 2, BORDER = 3, SHADOW = 4, TEXT = 7 };
    static constexpr int X = 1, Y = 3;  // board_status_pos

    void SetUp() override {
        BoardFixture::SetUp();
        ASSERT_EQ(InitVga(1, 1), 1);
        scr_dx = 640;
        scr_dy = 480;
        char_width = 8;
        char_height = 16;
        font_data = static_cast<uint8_t*>(AllocMem(256 * 16));
        std::memset(font_data, 0xFF, 256 * 16);
        std::memset(font_data + 32 * 16, 0, 16);
        vok_rgb[WINDOW_BACKGROUND].lut_index = BACK;
        vok_rgb[WINDOW_FRAME].lut_index = FRAME;
        vok_rgb[WINDOW_BORDER].lut_index = BORDER;
        vok_rgb[WINDOW_SHADOW].lut_index = SHADOW;
        vok_rgb[WINDOW_INACTIVE_TEXT].lut_index = TEXT;
        vok_pos[BOARD_STATUS_POS] = Position{X, Y};
        Set(EXE_PATH, "D:");
        Set(STATUS_PROG, "FAKESTAT");
        Set(SWITCH_DEFS, "Switches");
        Set(ON_TEXT, "on");
        Set(OFF_TEXT, "off");
        const int labels[] = {MONITOR_MODE, TRANSFER_MODE, VIDEO_MODE, VMODE_STATUS, BIOS_REV, MEMORY_SIZE};
        for (int l : labels) Set(l, "Lbl:");
        WriteFile("FAKESTAT",
                  "#!/bin/sh\n"
                  "here=$(dirname \"$0\")\n"
                  "out=$(readlink /proc/$$/fd/1)\n"
                  "echo \"$out\" >> \"$here/RUNS.LOG\"\n"
                  "cat \"$here/REPORT.TXT\"\n");
        std::filesystem::permissions(scratch / "FAKESTAT", std::filesystem::perms::owner_all);
    }
    void TearDown() override {
        for (int i = 0; i < NUM_STR; ++i) vok_str[i] = nullptr;  // the arena goes with the fixture
        font_data = nullptr;
        BoardFixture::TearDown();
    }
    static void Set(int slot, const char* text) {
        auto* copy = static_cast<char*>(AllocMem(static_cast<uint32_t>(std::strlen(text) + 1)));
        std::strcpy(copy, text);
        vok_str[slot] = copy;
    }
    void Report(const std::string& line) { WriteFile("REPORT.TXT", line); }
    // The output targets the status program was started with, one line a run.
    std::string Runs() { return std::filesystem::exists(scratch / "RUNS.LOG") ? ReadFile(scratch / "RUNS.LOG") : ""; }

    // The pixel at the top-left of text cell (column, row).
    static uint8_t Cell(int column, int row) { return pixel(column * 8, row * 16); }
};

}  // namespace vok_test
