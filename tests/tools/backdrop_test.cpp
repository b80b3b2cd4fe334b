// The background picture: the demo's own file and the generator that made it. The
// shell takes the global colour table of the GIF as its palette and gives each
// configured colour the nearest entry by 6-bit components (the lowest entry wins a
// tie), so each configured colour must find an entry of exactly its own colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>

#include "support/files.h"
#include "support/giflib.h"
#include "support/process.h"
#include "support/scratch.h"

namespace {
using namespace vok_test;
namespace fs = std::filesystem;

struct Colour {
    int r, g, b;
};

// Lines `key = R, G, B` of a configuration text.
std::vector<Colour> ColourKeys(const std::string& ini) {
    std::vector<Colour> out;
    std::istringstream in(ini);
    std::string line;
    while (std::getline(in, line)) {
        Colour c;
        char key[64], tail;
        if (std::sscanf(line.c_str(), "%63s = %d , %d , %d %c", key, &c.r, &c.g, &c.b, &tail) == 4) out.push_back(c);
    }
    return out;
}

struct Match {
    int index, distance;
};

Match Nearest(const GiflibImage& d, Colour c) {
    Match best{-1, 0x7FFF};
    for (int i = 0; i < static_cast<int>(d.global.size()); ++i) {
        const GifColorType& e = d.global[static_cast<size_t>(i)];
        int dr = (e.Red >> 2) - (c.r >> 2), dg = (e.Green >> 2) - (c.g >> 2), db = (e.Blue >> 2) - (c.b >> 2);
        int dist = dr * dr + dg * dg + db * db;
        if (dist < best.distance) best = {i, dist};
    }
    return best;
}

void ExpectShellReadable(const std::vector<uint8_t>& file, int width, int height) {
    ASSERT_GT(file.size(), 13u + 768u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF87a");
    EXPECT_EQ(file[10] & 0x87, 0x87);   // a global table, size field 7: 256 entries
    EXPECT_EQ(file[13 + 768], 0x2C);    // the image follows the table at once
    GiflibImage d = GiflibSlurp(file);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, width);
    EXPECT_EQ(d.height, height);
    EXPECT_EQ(d.global.size(), 256u);
}

TEST(DemoPicture, GivesEveryConfiguredColourAnEntryOfItsOwn) {
    std::vector<uint8_t> file = ReadBytes(fs::path(DEMO_DIR) / "BACKDROP.GIF");
    ExpectShellReadable(file, 640, 480);
    GiflibImage d = GiflibSlurp(file);
    std::vector<Colour> colours = ColourKeys(ReadText(fs::path(DEMO_DIR) / "VOK.INI"));
    ASSERT_EQ(colours.size(), 12u);
    std::set<int> distinct_colours, entries;
    for (const Colour& c : colours) {
        Match m = Nearest(d, c);
        EXPECT_EQ(m.distance, 0) << c.r << "," << c.g << "," << c.b;
        distinct_colours.insert((c.r >> 2) << 12 | (c.g >> 2) << 6 | (c.b >> 2));
        entries.insert(m.index);
    }
    EXPECT_EQ(entries.size(), distinct_colours.size());
    // A gradient, not a flat fill: most of the palette is on the screen.
    std::set<uint8_t> used(d.pixels.begin(), d.pixels.end());
    EXPECT_GT(used.size(), 128u);
}

TEST(Backdrop, ReservesTheColoursItIsGiven) {
    ScratchDir dir;
    fs::path ini = dir.path / "VOK.INI";
    // Two colours equal in 6 bits share an entry; a position line is no colour.
    std::ofstream(ini) << "window_frame = 255, 0, 0\nwindow_border = 253, 2, 1\nmain_menu_pos = 3, 4\n"
                          "help_text = 10, 200, 30\n";
    fs::path out = dir.path / "PIC.GIF";
    Ran r = RunProgram({.argv = {MKBACKDROP_PATH, "--ini", ini.string(), "--reserve", "0,0,0", "--reserve", "128,64,32",
                          "--size", "320x200", out.string()}},
                60);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<uint8_t> file = ReadBytes(out);
    ExpectShellReadable(file, 320, 200);
    GiflibImage d = GiflibSlurp(file);
    const Colour wanted[] = {{255, 0, 0}, {253, 2, 1}, {10, 200, 30}, {0, 0, 0}, {128, 64, 32}};
    for (const Colour& c : wanted) EXPECT_EQ(Nearest(d, c).distance, 0) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(Nearest(d, wanted[0]).index, Nearest(d, wanted[1]).index);
}

TEST(Backdrop, RefusesMoreThanSixtyFourColours) {
    ScratchDir dir;
    fs::path ini = dir.path / "MANY.INI";
    {
        std::ofstream f(ini);
        for (int i = 0; i < 65; ++i) f << "c" << i << " = " << i % 64 * 4 << ", " << i / 64 * 4 << ", 0\n";
    }
    Ran r = RunProgram({.argv = {MKBACKDROP_PATH, "--ini", ini.string(), (dir.path / "X.GIF").string()}}, 60);
    EXPECT_EQ(r.status, 1);
}

}  // namespace
