// The shell run in this process on the virtual PC, so that the screen and the
// conventional memory can be compared before the main menu opens and after it has
// closed again: every window and menu on the way must have been taken off exactly,
// and every block handed back.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/machine/boot.h"
#include "pc/memory/memory.h"
#include "support/scratch.h"
#include "support/test_config.h"

// The shell's file-local loop and start-up, compiled into this test.
#include "vok/vok.cpp"

namespace {
namespace fs = std::filesystem;

void WriteFile(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

// A 640 x 480 picture of 256 colours with a pattern in every pixel, so that any pixel
// left wrong after a window is removed shows.
void WriteBackground(const fs::path& p) {
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                      static_cast<GifByteType>((i * 37) & 255)};
    int error = 0;
    GifFileType* gif = EGifOpenFileName(p.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifPutScreenDesc(gif, 640, 480, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, 640, 480, false, nullptr);
    std::vector<GifPixelType> row(640);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) row[x] = static_cast<GifPixelType>((x * 3 + y * 5 + (x ^ y)) & 255);
        EGifPutLine(gif, row.data(), 640);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
}

std::vector<uint8_t> Screen() {
    std::vector<uint8_t> s(static_cast<size_t>(scr_dx) * scr_dy);
    for (int y = 0; y < scr_dy; ++y) RdHLine(0, static_cast<uint16_t>(y), static_cast<uint16_t>(scr_dx), &s[y * scr_dx]);
    return s;
}

size_t Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

std::string Click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

TEST(ShellInProcess, AfterEveryMenuAndWindowClosedTheScreenAndMemoryAreAsBefore) {
    vok_test::ScratchDir scratch_dir("vok-restore");
    const fs::path& scratch = scratch_dir.path;
    fs::path dir = scratch / "VOK";
    fs::create_directories(dir);
    WriteBackground(dir / "BACK.GIF");
    // No status or mode program: the run stays in this process.
    vok_test::Ini ini = vok_test::With(vok_test::DefaultIni(), "status_prog", "status_prog = NOSTATUS.EXE");
    vok_test::WriteConfig(dir, vok_test::With(ini, "vmode_prog", "vmode_prog = NOVMODE.EXE"));
    WriteFile(dir / "MAIN.MNU",
              "LABEL \"Main\"\n"
              "ENTRY \"Alpha\", A.HLP, A1.HLP\n"
              "  CALL NOSUCH.EXE > nul\n"
              "  DISPLAY SHOW.TXT\n"
              "  INPUT \"Name:\", FILE, %N \"def\"\n"
              "END\n"
              "SUBMENU \"Beta\", B.HLP, , SUB.MNU\n"
              "ENTRY \"Gamma\"\n"
              "  SET_VGA_MODE\n"
              "  CD D:\\VOK\n"
              "  INPUT \"Row:\"; NUMBER, %R\n"
              "END\n");
    WriteFile(dir / "SUB.MNU", "LABEL \"Sub\"\nSUBMENU \"Deeper\", D.HLP, , DEEP.MNU\nENTRY \"Leaf\"\nEND\n");
    WriteFile(dir / "DEEP.MNU", "LABEL \"Deep\"\nENTRY \"End\", E.HLP\n  DISPLAY SHOW.TXT\nEND\n");
    WriteFile(dir / "A.HLP", "Alpha help\n");
    WriteFile(dir / "A1.HLP", "F1 line one\nF1 line two\nF1 line three\n");
    WriteFile(dir / "B.HLP", "Beta help\nsecond line\n");
    WriteFile(dir / "D.HLP", "Deeper help\n");
    WriteFile(dir / "E.HLP", "End help\n");
    WriteFile(dir / "SHOW.TXT", "A text\nof two lines\n");

    // Main at (2, 3), 7 wide: entry rows 2 (Alpha), 3 (Beta), 4 (Gamma); Sub at
    // (11, 6), 8 wide; Deep at (21, 8).
    auto row_y = [](int menu_y, int row) { return (menu_y + row) * 16 + 8; };
    // Alpha's CALL comes first: the rebuild after it repaints the whole screen, which
    // would hide any mark left before it. The pointer is moved onto each window while
    // it is up, so that a window taken off under the arrow, or drawn over it, would
    // leave its mark.
    std::string script = std::string("moveto 30 420\nkey Enter\nmoveto 50 430\nkey Space\n") +  // CALL, rebuild, DISPLAY
                         "key Home\ntype abcdefghij\nkey Enter\nkey Space\nkey Esc\n" +  // rejected, then Esc
                         "key Down\nkey Right\nmoveto 100 115\nkey Right\n" +  // three menus with help windows
                         Click(36, row_y(3, 2)) +                           // the grandparent: nothing
                         "key Enter\nmoveto 60 425\nkey Space\n" +         // End's DISPLAY under the arrow
                         Click(108, row_y(6, 3)) +                          // the parent: Deep closes
                         "key Down\nkey Down\nkey Left\n" +                 // Sub closes
                         "key Up\nkey F1\nmoveto 300 410\nkey Space\n" +   // Alpha's F1 window
                         "key Alt+M\nmoveto 40 60\nkey Down\n" +            // bare background and back
                         Click(36, row_y(3, 4)) + Click(36, row_y(3, 4)) +  // Gamma selected, activated
                         "type 12x\nkey Backspace\nkey Esc\n" +             // its dialog, left with Esc
                         "moveto 20 60\nkey Esc\n";
    WriteFile(scratch / "script.txt", script);

    setenv("VOKPC_DISPLAY", "headless", 1);
    setenv("VOKPC_SCRIPT", (scratch / "script.txt").c_str(), 1);
    setenv("VOKPC_DRIVE_D", scratch.c_str(), 1);
    std::string dos_argv0;
    ASSERT_EQ(pc::boot("/proc/self/exe", dos_argv0), 0);

    char argv0[] = "D:\\VOK\\VOK.EXE";
    int16_t x = 0, y = 0;
    ASSERT_TRUE(StartShell(argv0, &x, &y));
    ASSERT_NE(main_menu, nullptr);
    std::vector<uint8_t> before = Screen();
    uint32_t free_before = pc::mem::free_paragraphs(), blocks_before = pc::mem::used_blocks();

    RunMenu(main_menu, x, y);

    EXPECT_EQ(displayed_menus, nullptr);
    EXPECT_EQ(Differences(Screen(), before), 0u);
    EXPECT_EQ(pc::mem::free_paragraphs(), free_before);
    EXPECT_EQ(pc::mem::used_blocks(), blocks_before);
    EXPECT_EQ(GetInputValue("%N"), nullptr) << "both dialogs were left with Esc";
}
}  // namespace
