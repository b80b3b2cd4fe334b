// Runs the built shell headless in a scratch copy of a small configuration, driven
// by an event script, and reads back what it left: standard output, exit status,
// snapshots (palette indices), and the logs of the programs it started.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/scratch.h"

namespace shell_test {
namespace fs = std::filesystem;

// Palette entries of the configured colours when no background picture is shown
// (each colour key takes an entry from 12 down to 1, in VOK.INI key order).
enum : uint8_t {
    KEY_DESC = 1, HEADLINE = 2, CURSOR_BG = 3, CURSOR_FG = 4, SHADOW = 5, BORDER = 6,
    FRAME = 7, WIN_BG = 8, INACTIVE = 9, ACTIVE = 10, HELP_TEXT = 11, BACKGROUND = 12,
};

// The test font's cell: 8 x 16 pixels; every printable glyph but the blank is a block
// over rows 2 to 13 and columns 1 to 6 of its cell.
constexpr int CW = 8, CH = 16;

using vok_test::Image;
inline Image ReadPng(const fs::path& path) { return vok_test::ReadIndexedPng(path.string()); }

// A menu window on screen, in cells: top-left text cell, inside width and rows.
struct Box {
    int x, y, width, rows;
};
// The pixel in the entry row's highlight bar left of its text: the text colour of
// the menu when the entry is selected, the window background when it is not.
inline uint8_t Bar(const Image& im, Box m, int row) { return im.at((m.x + 1) * CW - 2, (m.y + row) * CH + 8); }
// A pixel of the window's inside margin at its lower right.
inline uint8_t Inside(const Image& im, Box m) { return im.at((m.x + m.width) * CW, (m.y + m.rows) * CH); }
// The middle of the glyph drawn in a text cell.
inline uint8_t Cell(const Image& im, int col, int row) { return im.at(col * CW + 3, row * CH + 8); }

struct Result {
    int status = -1;
    std::string out, err;
};

class ShellTest : public ::testing::Test {
protected:
    vok_test::ScratchDir scratch_dir{"vok-shell"};
    fs::path scratch = scratch_dir.path;  // drive D:
    fs::path dir;      // the program folder, D:\VOK
    std::map<std::string, std::string> settings;  // VOKPC_ variables for the run
    std::map<std::string, std::string> ini;       // VOK.INI, key -> whole line
    bool write_ini = true;                        // Run writes VOK.INI from `ini`
    int watchdog_seconds = 120;                   // a run still going then is ended

    void SetUp() override;

    // Back to the default configuration and settings, the programs' logs removed.
    void Reset();
    void Write(const std::string& rel, const std::string& content);  // below dir
    std::string Read(const fs::path& path);
    // Writes VOK.INI from `ini` (a key whose line is empty is left out).
    void WriteIni();
    // Runs the shell with the script (one happening a line); VOK.INI is written first.
    Result Run(const std::string& script);
    Image Snap(const std::string& name) { return ReadPng(scratch / name); }
    // The lines logged by a stand-in program in the program folder ("rec", "status").
    std::vector<std::string> Log(const std::string& program);
    // What the mode utility stand-in was asked, one run a line: its arguments joined
    // by blanks, empty for a run without any.
    std::vector<std::string> ModeRequests();
    // A logged line of a CALL: the working folder and the arguments, as the recorder
    // writes them, for a program run in folder `cwd` below the scratch drive.
    std::string Logged(const std::string& cwd_rel, const std::vector<std::string>& args);
    // Screen byte count at which two snapshots differ.
    static size_t Differences(const Image& a, const Image& b);
};

// True when `out` ends with the closing banner: four lines, each beginning with a tab.
bool EndsWithBanner(const std::string& out);
// `out` without its closing banner.
std::string BeforeBanner(const std::string& out);
}  // namespace shell_test
