#include <cstdio>
#include <string>
#include <vector>

#include "status_fixture.h"
#include "vok/status.h"

namespace {
using vok_test::StatusFixture;

class StatusWindow : public StatusFixture {
protected:
    void TearDown() override {
        // Leave the module with the window off for the next test.
        RemoveBoardStatusWin();
        if (Shown()) ToggleBoardStatusWin();
        StatusFixture::TearDown();
    }
    // The window is on screen when its outer ring's top-left corner has the frame colour.
    static bool Shown() { return pixel(X * 8 - 6, Y * 16 - 6) == FRAME; }
    // The outer ring's bottom row for a window `h` lines high.
    static int Bottom(int h) { return Y * 16 + 16 * h + 5; }
};

TEST_F(StatusWindow, TheBoardstatReportIsDrawn) {
    std::filesystem::copy_file(BOARDSTAT_PATH, scratch / "BOARDSTAT");
    Set(STATUS_PROG, "BOARDSTAT");
    ToggleBoardStatusWin();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(pixel(40, Bottom(6)), FRAME) << "6 lines high";
    EXPECT_NE(pixel(40, Bottom(6) + 1), FRAME);
    // Knobs: L = 3 ("off"), switch i in column X + L + 1 + i, 12 pixels high, from the
    // top of row Y + 2 when on and from 4 pixels below row Y + 3 when off; sampled a few
    // pixels in, clear of the switch outline.
    const int on_y = (Y + 2) * 16 + 5, off_y = (Y + 2) * 16 + 16 + 4 + 5;
    const bool up[] = {true, false, true, true};
    for (int i = 1; i <= 4; ++i) {
        int px = (X + 3 + 1 + i) * 8 + 2;
        EXPECT_EQ(pixel(px, on_y) == TEXT, up[i - 1]) << "switch " << i;
        EXPECT_EQ(pixel(px, off_y) == TEXT, !up[i - 1]) << "switch " << i;
    }
    // The list starts after the panel (w = L + n + 4 = 11): heading, then "i = name".
    const int list = X + 11;
    EXPECT_EQ(Cell(list, Y), TEXT);
    EXPECT_EQ(Cell(list + 1, Y + 1), BACK) << "the blank of \"1 = \"";
    EXPECT_EQ(Cell(list + 4, Y + 1), TEXT);
    EXPECT_EQ(Cell(list, Y + 5), BACK) << "only four switches listed";
    // Information column: after the longest list line, "2 = 8/16 Video Memory" (21).
    const int info = list + 21 + 2;
    EXPECT_EQ(Cell(info - 1, Y), BACK);
    for (int row = 0; row < 6; ++row) EXPECT_EQ(Cell(info, Y + row), TEXT) << row;
    // "Lbl:512K": eight cells, and the newline is not drawn after it.
    EXPECT_EQ(Cell(info + 7, Y + 5), TEXT);
    EXPECT_EQ(Cell(info + 8, Y + 5), BACK);
}

TEST_F(StatusWindow, HeightFollowsTheSwitchCount) {
    struct Case {
        int n;
        int height;
    } cases[] = {{0, 6}, {5, 6}, {6, 7}, {9, 10}};
    for (auto c : cases) {
        std::string line = "M," + std::to_string(c.n);
        for (int i = 0; i < c.n; ++i) line += ",S" + std::to_string(i) + ",1";
        Report(line + ",T,V,S,B,Mem\n");
        ToggleBoardStatusWin();
        ASSERT_TRUE(Shown()) << c.n;
        EXPECT_EQ(pixel(40, Bottom(c.height)), FRAME) << c.n;
        EXPECT_NE(pixel(40, Bottom(c.height) + 1), FRAME) << c.n;
        // The panel frame's right side: ((X + L + n + 3) * cw - cw / 2).
        EXPECT_EQ(pixel((X + 3 + c.n + 3) * 8 - 4, (Y + 2) * 16), TEXT) << c.n;
        EXPECT_EQ(pixel((X + 3 + c.n + 3) * 8 - 3, (Y + 2) * 16), BACK) << c.n;
        ToggleBoardStatusWin();
    }
}

TEST_F(StatusWindow, TheLongestListLineSetsTheInformationColumn) {
    Report("M,1,A very long switch name,  7,T,V,S,B,Mem\n");
    ToggleBoardStatusWin();
    const int list = X + 3 + 1 + 4;
    const int info = list + static_cast<int>(std::strlen("1 = A very long switch name")) + 2;
    EXPECT_EQ(Cell(info - 1, Y), BACK);
    EXPECT_EQ(Cell(info, Y), TEXT);
    EXPECT_EQ(pixel((X + 3 + 2) * 8 + 2, (Y + 2) * 16 + 5), TEXT) << "a state of '  7' is on";
}

TEST_F(StatusWindow, MalformedReportsStayWithinTheLine) {
    const char* lines[] = {"", "M\n", "M,4,only one,1\n", "M,12,a,1,b,0\n", "M,-3,a\n", "M,x,y\n"};
    for (const char* l : lines) {
        Report(l);
        ToggleBoardStatusWin();
        EXPECT_TRUE(Shown()) << "'" << l << "'";
        EXPECT_EQ(pixel(40, Bottom(6)), FRAME) << "'" << l << "': counted as at most the fields there";
        ToggleBoardStatusWin();
    }
}

TEST_F(StatusWindow, TogglingTwiceLeavesTheScreenAsItWas) {
    Report("M,2,a,1,b,0,T,V,S,B,Mem\n");
    for (uint32_t i = 0; i < 640 * 480; ++i) vok_test::BoardFixture::at(i) = static_cast<uint8_t>(i % 251);
    std::vector<uint8_t> before(vram(), vram() + 640 * 480);
    RemoveBoardStatusWin();  // no window: nothing happens
    EXPECT_EQ(std::vector<uint8_t>(vram(), vram() + 640 * 480), before);
    ToggleBoardStatusWin();
    EXPECT_TRUE(Shown());
    ToggleBoardStatusWin();
    EXPECT_EQ(std::vector<uint8_t>(vram(), vram() + 640 * 480), before);
    std::string runs = Runs();
    DisplayBoardStatusWin();
    EXPECT_EQ(Runs(), runs) << "no program runs while the window is off";
    EXPECT_EQ(std::vector<uint8_t>(vram(), vram() + 640 * 480), before);
}

TEST_F(StatusWindow, TextsLongerThanTheWindowLeaveNothingBehind) {
    // A long switch name pushes the information column right; a long memory field
    // runs on to the screen's edge and beyond.
    Report("M,1," + std::string(60, 'n') + ",1,T,V,S,B," + std::string(100, 'm') + "\n");
    for (uint32_t i = 0; i < 640 * 480; ++i) vok_test::BoardFixture::at(i) = static_cast<uint8_t>(i % 251);
    std::vector<uint8_t> before(vram(), vram() + 640 * 480);
    ToggleBoardStatusWin();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Cell(X + 8 + 10, Y + 1), TEXT) << "the long name is drawn";
    ToggleBoardStatusWin();
    for (uint32_t i = 0; i < 640 * 480; ++i)
        ASSERT_EQ(vram()[i], before[i]) << "left at (" << i % 640 << ", " << i / 640 << ")";
}

TEST_F(StatusWindow, RemovedWindowComesBackOnDisplayAndOnToggle) {
    Report("M,1,a,1,T,V,S,B,Mem\n");
    ToggleBoardStatusWin();
    RemoveBoardStatusWin();
    EXPECT_FALSE(Shown());
    DisplayBoardStatusWin();
    EXPECT_TRUE(Shown()) << "still wanted";
    RemoveBoardStatusWin();
    ToggleBoardStatusWin();
    EXPECT_TRUE(Shown()) << "the toggle decides by what is on screen";
}
}  // namespace
