// The background picture on a 640x480 board: files made by giflib's encoder (and by
// ImageMagick) must show exactly what giflib decodes of them,
// with the file's colours; files that cannot be shown give the plain fill.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dos/alloc.h"
#include "pc/memory/memory.h"
#include "support/board_fixture.h"
#include "support/giflib.h"
#include "support/process.h"
#include "tests/vok/gif/lzw_writer.h"
#include "vok/globals.h"
#include "vok/image.h"
#include "vokvga/vga.h"

namespace vok_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds GIF files in memory, shows them with DisplayBackgroundImage and compares every screen
// pixel, and the palette, with a reference. GifScreen sets up the board and the configured
// colours; its Show writes and displays a file, then ExpectShown or ExpectFallback judges the
// result. Two tables of builder functions supply files that must be shown and files that must be
// refused. The remaining tests cover cut data, repeated display, exhausted memory and the matching
// of configured colours to palette entries. Many builders patch single bytes at fixed offsets,
// which hold only for a 256-entry global table.
char exe_dir[] = "D:";

// Counts the directory entries of /proc/self/fd. These include "." and ".." and the descriptor
// opendir itself holds, so the number is too high by a constant and only the difference between
// two calls means anything.
int OpenFiles() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

// Three bytes an entry in the order a GIF colour table has them, so 256 colours give the 768 bytes
// that the offsets in the builders below count on.
Bytes TableBytes(const std::vector<GifColorType>& colours) {
    Bytes b;
    for (const GifColorType& c : colours) b.insert(b.end(), {c.Red, c.Green, c.Blue});
    return b;
}

// The global table has 256 entries whatever `colours` says; that argument only limits the indexes
// used by the pixels. A case that wants a smaller table has to replace p.global itself.
GifPicture Picture(int w, int h, int colours = 256) {
    GifPicture p;
    p.width = w;
    p.height = h;
    p.pixels = PhotoPixels(w, h, colours);
    p.global = Palette(256);
    return p;
}

class GifScreen : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        ASSERT_EQ(InitVga(1, 1), 1);
        KeepScreenSize();
        ASSERT_EQ(scr_dx, 640);
        // Pictures are looked up by way of this path: with a null here even an existing file gives
        // the fallback, as FallsBackOnAMissingFileOrName checks.
        vok_str[EXE_PATH] = exe_dir;
        // Each colour differs from the others even after the shift to 6 bits, so a swapped palette
        // entry is noticed. Colour 3, for example, is 60, 228, 15 and must arrive in the palette
        // as 15, 57, 3.
        for (int k = 0; k < NUM_RGB; ++k) vok_rgb[k] = ColorSpec{int16_t(20 * k), int16_t(255 - 9 * k), int16_t(4 * k + 3), 0};
    }
    void TearDown() override {
        vok_str[EXE_PATH] = nullptr;
        BoardFixture::TearDown();
    }

    // Shows the file and checks that nothing was left open or allocated.
    void Show(const Bytes& file, const char* name = "PIC.GIF") {
        // Built from iterators, not from a C string, because the file contains zero bytes. The
        // counts are taken after the write, so that they cover the display call alone.
        WriteFile(name, std::string(file.begin(), file.end()));
        int files = OpenFiles();
        uint32_t blocks = pc::mem::used_blocks();
        DisplayBackgroundImage(name);
        EXPECT_EQ(OpenFiles(), files) << "the picture file stayed open";
        EXPECT_EQ(pc::mem::used_blocks(), blocks) << "a memory block was kept";
    }

    // The screen holds giflib's rows from the top-left corner, cut at the right edge,
    // and the background index elsewhere; the palette is giflib's table shifted by 2.
    void ExpectShown(const GiflibImage& img, const std::string& what) {
        // A failed ASSERT leaves only this helper, not the test that called it, so a loop over
        // cases goes on to its next case.
        ASSERT_TRUE(img.ok) << what;
        for (int y = 0; y < scr_dy; ++y) {
            for (int x = 0; x < scr_dx; ++x) {
                // Pixels are indexed by the picture's own width, not the screen's: in the 997-wide
                // case row 1 starts at pixel 997 and its columns from 640 on are skipped. The
                // descriptor's left and top play no part, so a picture placed at (50, 60) is still
                // expected in the corner.
                int want = y < img.rows && x < img.width
                               ? img.pixels[static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)]
                               : img.background;
                if (pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) != want) {
                    ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is "
                                  << int(pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) << ", giflib has " << want;
                    // Stops at the first difference; a picture shifted by one pixel would
                    // otherwise report up to 307,200 failures.
                    return;
                }
            }
        }
        ASSERT_EQ(img.table.size(), 256u) << what;
        for (int i = 0; i < 256; ++i) {
            const GifColorType& c = img.table[static_cast<size_t>(i)];
            const uint8_t* e = dac_entry(i);
            // The DAC holds 6 bits a component, so a file value of 255 is expected as 63.
            if (e[0] != c.Red >> 2 || e[1] != c.Green >> 2 || e[2] != c.Blue >> 2) {
                ADD_FAILURE() << what << ": palette entry " << i << " differs from the file's";
                return;
            }
        }
    }

    // The configured colours in entries 12 down to 1, black in 0, and the fill.
    void ExpectFallback(const std::string& what) {
        // Or-ing the three components gives 0 only if each of them is 0.
        const uint8_t* black = dac_entry(0);
        EXPECT_EQ(black[0] | black[1] | black[2], 0) << what;
        for (int k = 0; k < NUM_RGB; ++k) {
            // The order is reversed: colour 0 sits in entry 12, which is also the index the fill
            // uses, and colour 11 in entry 1. lut_index must name the same entry, since it is how
            // a configured colour is found in the palette.
            const uint8_t* e = dac_entry(12 - k);
            EXPECT_EQ(e[0], vok_rgb[k].red >> 2) << what << " colour " << k;
            EXPECT_EQ(e[1], vok_rgb[k].green >> 2) << what << " colour " << k;
            EXPECT_EQ(e[2], vok_rgb[k].blue >> 2) << what << " colour " << k;
            EXPECT_EQ(vok_rgb[k].lut_index, 12 - k) << what;
        }
        for (int y = 0; y < scr_dy; ++y)
            for (int x = 0; x < scr_dx; ++x)
                if (pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) != 12) {
                    ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is not the fill";
                    return;
                }
    }
};

// The file is built by a function so that this happens inside the running test, where the EXPECT
// in Encode can report a failure, and not during static initialisation.
struct OracleCase {
    const char* what;
    std::function<Bytes()> make;
};

Bytes Encode(const GifPicture& p) {
    Bytes f = GiflibEncode(p);
    EXPECT_FALSE(f.empty());
    return f;
}

const OracleCase oracle_cases[] = {
    {"87a, as large as the screen", [] { return Encode(Picture(640, 480)); }},
    {"89a with a graphic control and a comment",
     [] {
         GifPicture p = Picture(640, 480);
         p.gif89 = true;
         // The length is given because the first byte is zero; without it the string would end
         // before it began and the extension would be empty.
         p.extensions = {{GRAPHICS_EXT_FUNC_CODE, std::string("\x00\x0A\x00\x00", 4)},
                         {COMMENT_EXT_FUNC_CODE, "a background"}};
         return Encode(p);
     }},
    {"89a whose extensions hold 0x2C bytes",
     [] {
         GifPicture p = Picture(300, 200);
         p.gif89 = true;
         // 0x2C, a comma in ASCII, is the byte that introduces an image. A reader that searched
         // for it instead of skipping extensions by their sub-block lengths would start on an
         // image inside this data.
         p.extensions = {{GRAPHICS_EXT_FUNC_CODE, std::string("\x01\x2C\x00\x2C", 4)},
                         {COMMENT_EXT_FUNC_CODE, "drawn, then, reduced,,"},
                         {APPLICATION_EXT_FUNC_CODE, "NETSCAPE2.0"}};
         return Encode(p);
     }},
    {"local table over a global one",
     [] {
         GifPicture p = Picture(400, 300);
         p.local = Palette(256, 5);
         return Encode(p);
     }},
    {"local table and no global one",
     [] {
         GifPicture p = Picture(400, 300);
         p.local = p.global;
         p.global.clear();
         Bytes f = Encode(p);
         // Byte 10 holds the screen descriptor's flags. The mask keeps the colour resolution and
         // clears the bit announcing a global table; the size field of 7 still says 2 << 7 = 256
         // colours. With 3 in that field the file is refused, as a fallback case below shows.
         f[10] = static_cast<uint8_t>((f[10] & 0x70) | 0x07);  // size field 7, no table
         return f;
     }},
    {"width 1", [] { return Encode(Picture(1, 480)); }},
    {"width 7, height 3", [] { return Encode(Picture(7, 3)); }},
    {"113 by 97, placed at (50, 60)",
     [] {
         GifPicture p = Picture(113, 97);
         p.left = 50;
         p.top = 60;
         // The area around this small picture must be filled with the file's background index, so
         // a value is set for it here.
         p.background = 17;
         return Encode(p);
     }},
    {"one pixel wider than the screen", [] { return Encode(Picture(641, 20)); }},
    {"997 by 3", [] { return Encode(Picture(997, 3)); }},
    {"800 by 600", [] { return Encode(Picture(800, 600)); }},
    {"width 32767", [] { return Encode(Picture(32767, 2)); }},
    {"code size 2", [] { GifPicture p = Picture(200, 100, 4); p.global = Palette(4); return WidenGlobalTable(Encode(p)); }},
    {"code size 3", [] { GifPicture p = Picture(200, 100, 8); p.global = Palette(8); return WidenGlobalTable(Encode(p)); }},
    {"code size 4", [] { GifPicture p = Picture(200, 100, 16); p.global = Palette(16); return WidenGlobalTable(Encode(p)); }},
    {"code size 5", [] { GifPicture p = Picture(200, 100, 32); p.global = Palette(32); return WidenGlobalTable(Encode(p)); }},
    {"code size 6", [] { GifPicture p = Picture(200, 100, 64); p.global = Palette(64); return WidenGlobalTable(Encode(p)); }},
    {"code size 7", [] { GifPicture p = Picture(200, 100, 128); p.global = Palette(128); return WidenGlobalTable(Encode(p)); }},
    {"flat colours", [] { GifPicture p = Picture(640, 480); p.pixels = FlatPixels(640, 480); return Encode(p); }},
    {"table full at 12 bits without a clear",
     [] {
         LzwOptions o;
         // The full table stays in use to the end of the data, so the decoder must go on reading
         // 12-bit codes without adding strings.
         o.clear_when_full = false;
         return GifContainer(640, 480, TableBytes(Palette(256)), LzwEncode(PhotoPixels(640, 480), o));
     }},
    {"several clear codes in a row",
     [] {
         LzwOptions o;
         o.leading_clears = 3;
         // All four places lie within the 76,800 pixels. 5 and 6 are neighbours, so just one pixel
         // is coded between two runs of clears.
         o.clears_before = {5, 6, 1000, 50000};
         o.clear_run = 4;
         return GifContainer(320, 240, TableBytes(Palette(256)), LzwEncode(PhotoPixels(320, 240), o));
     }},
    {"sub-blocks of 7 bytes",
     [] {
         LzwOptions o;
         // Seven bytes are 56 bits, no multiple of the first code width of 9, so codes run across
         // the sub-block boundaries.
         o.block_size = 7;
         return GifContainer(320, 240, TableBytes(Palette(256)), LzwEncode(PhotoPixels(320, 240), o));
     }},
};

TEST_F(GifScreen, ShowsWhatGiflibDecodes) {
    for (const OracleCase& c : oracle_cases) {
        Bytes file = c.make();
        ASSERT_FALSE(file.empty()) << c.what;
        // Start from a screen and palette that the picture must overwrite.
        RepFRect(0, 0, 640, 480, 99);
        Show(file);
        ExpectShown(GiflibSlurp(file), c.what);
    }
}

TEST_F(GifScreen, TruncatedFileKeepsTheCompleteRows) {
    GifPicture p = Picture(640, 480, 255);
    p.background = 255;  // no pixel of the picture has it
    Bytes full = Encode(p);
    // Signature, screen descriptor, 256-entry table, image descriptor and code size byte: 792
    // bytes in all.
    const size_t data = 6 + 7 + 768 + 10 + 1;  // after the code size byte
    // The cuts fall on different parts of the data: after the first sub-block's length byte alone,
    // after 256 bytes (a length byte and a full 255-byte sub-block), and further on. The last one
    // removes the trailer, the zero-length terminator and one byte of raster data.
    for (size_t keep : {data + 1, data + 256, data + 700, full.size() / 3, full.size() * 3 / 4, full.size() - 3}) {
        Bytes cut(full.begin(), full.begin() + static_cast<long>(keep));
        // The number of rows giflib completes before the cut decides where the background must
        // begin. As the picture avoids index 255, a partly decoded row drawn on the screen would
        // be noticed.
        GiflibImage img = GiflibRows(cut);
        Show(cut);
        ExpectShown(img, "cut after " + std::to_string(keep) + " bytes, giflib decoded " + std::to_string(img.rows) + " rows");
    }
}

// ImageMagick's convert, run to its end; a stand-in of the same name would make the
// comparison below one with files ImageMagick never wrote.
Ran Convert(std::vector<std::string> args) {
    Launch l;
    l.argv = {"convert"};
    l.argv.insert(l.argv.end(), args.begin(), args.end());
    return RunProgram(l, 60);
}

TEST_F(GifScreen, ShowsWhatGiflibDecodesOfImageMagickFiles) {
    const Ran version = Convert({"-version"});
    ASSERT_TRUE(version.out.starts_with("Version: ImageMagick "))
        << "convert on the PATH is not ImageMagick (scripts/deps.sh test installs it): " << version.out << version.err;
    // A picture of at most 256 colours, so that the conversion keeps every pixel.
    std::vector<GifColorType> pal = Palette(256, 3);
    std::vector<uint8_t> px = PhotoPixels(320, 200);
    std::string ppm = "P6\n320 200\n255\n";
    // P6 stores raw bytes, three a pixel, so the indexes are turned into colours here and
    // ImageMagick has to build a palette of its own, in whatever order. The comparison therefore
    // uses the made file's table, not pal.
    for (uint8_t i : px) ppm += {char(pal[i].Red), char(pal[i].Green), char(pal[i].Blue)};
    WriteFile("in.ppm", ppm);
    struct Case { const char* what; std::vector<std::string> options; } cases[] = {
        {"plain", {}},
        {"with a comment", {"-set", "comment", "one, two, three"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{(scratch / "in.ppm").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back((scratch / "im.gif").string());
        const Ran made_it = Convert(args);
        ASSERT_EQ(made_it.status, 0) << c.what << ": " << made_it.err;
        std::string made = ReadFile(scratch / "im.gif");
        // The viewer refuses a global table of fewer than 256 entries, and ExpectShown requires
        // 256, so the table is brought to that size before both sides read the file.
        Bytes file = WidenGlobalTable(Bytes(made.begin(), made.end()));
        Show(file);
        ExpectShown(GiflibSlurp(file), std::string("ImageMagick, ") + c.what);
    }
}

TEST_F(GifScreen, ShowsTheDemoBackground) {
    std::string path = std::string(VOK_SOURCE_DIR) + "/demo/BACKDROP.GIF";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) GTEST_SKIP() << "no demo background";
    Bytes file;
    // c is an int so that a data byte of 0xFF is not taken for EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) file.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    Show(file);
    ExpectShown(GiflibSlurp(file), "demo background");
}

// Raster data whose code size byte is `size`, the rest a valid stream.
Bytes WithCodeSize(uint8_t size) {
    Bytes f = GifContainer(64, 64, TableBytes(Palette(256)), LzwEncode(PhotoPixels(64, 64), {}));
    // The first byte after the image descriptor, at offset 791. Only this byte changes; the codes
    // behind it remain those of the original stream.
    f[6 + 7 + 768 + 10] = size;
    return f;
}

Bytes WithScreenFlags(Bytes f, uint8_t flags) {
    f[10] = flags;
    return f;
}

// Changes the width in the image descriptor alone, low byte first; the raster data still holds 64
// by 64 pixels. 32768 becomes 0x00, 0x80, which is negative as a signed 16-bit number, while 32767
// is the largest such number and is among the cases that are shown.
Bytes WithWidth(int width) {
    Bytes f = GifContainer(64, 64, TableBytes(Palette(256)), LzwEncode(PhotoPixels(64, 64), {}));
    f[6 + 7 + 768 + 5] = static_cast<uint8_t>(width & 0xFF);
    f[6 + 7 + 768 + 6] = static_cast<uint8_t>(width >> 8);
    return f;
}

struct FallbackCase {
    const char* what;
    std::function<Bytes()> make;
};

const FallbackCase fallback_cases[] = {
    {"16-colour file",
     [] {
         // The table is left at 16 entries. The "code size 4" case above has as many colours but a
         // widened table, and is shown: the table's size decides, not the number of colours used.
         GifPicture p = Picture(100, 100, 16);
         p.global = Palette(16);
         return Encode(p);
     }},
    {"no global table and a size field of 3",
     [] {
         // The local table has 256 entries; the screen descriptor says 16 colours.
         Bytes local = TableBytes(Palette(256));
         Bytes raster = LzwEncode(PhotoPixels(64, 64), {});
         local.insert(local.end(), raster.begin(), raster.end());
         // The local table goes in front of the raster data, where a GIF has it, and 0x87
         // announces its 256 entries. 0x73 has the global table bit clear and 3 in the size field,
         // 2 << 3 = 16 colours, so that field alone separates this file from the one shown with
         // only a local table.
         return WithScreenFlags(GifContainer(64, 64, {}, local, 0, 0x87), 0x73);
     }},
    {"neither a global nor a local table", [] { return GifContainer(64, 64, {}, LzwEncode(PhotoPixels(64, 64), {})); }},
    {"local table of 16 entries",
     [] {
         Bytes local = TableBytes(Palette(16));
         Bytes raster = LzwEncode(PhotoPixels(64, 64, 16), {});
         local.insert(local.end(), raster.begin(), raster.end());
         // 0x83 announces a local table of 2 << 3 = 16 entries. The full global table does not
         // rescue the file, because the local one takes precedence.
         return GifContainer(64, 64, TableBytes(Palette(256)), local, 0, 0x83);
     }},
    {"wrong signature", [] { Bytes f = Encode(Picture(64, 64)); f[4] = '8'; return f; }},
    {"empty file", [] { return Bytes{}; }},
    {"header only", [] { Bytes f = Encode(Picture(64, 64)); f.resize(6 + 7 + 768); return f; }},
    {"no image separator", [] { Bytes f = Encode(Picture(64, 64)); f.resize(6 + 7 + 768); f.push_back(0x3B); return f; }},
    {"image descriptor cut short", [] { Bytes f = Encode(Picture(64, 64)); f.resize(6 + 7 + 768 + 5); return f; }},
    {"file ends before the raster data", [] { Bytes f = Encode(Picture(64, 64)); f.resize(6 + 7 + 768 + 10); return f; }},
    {"width 0", [] { return WithWidth(0); }},
    {"width 32768", [] { return WithWidth(32768); }},
    {"width 65535", [] { return WithWidth(65535); }},
    {"code size 1", [] { return WithCodeSize(1); }},
    {"code size 10", [] { return WithCodeSize(10); }},
    {"a string that loops",
     [] {
         CodeWriter w(2);
         // 4 clears and 1 is a pixel. The first 7 lies beyond the next free slot, 6, and is taken
         // as 6; the second fills slot 7 with itself as prefix; the third can never be expanded.
         // Slot 7 is the last for 3 bits, hence the width of 4 from there on.
         for (auto [code, width] : {std::pair{4, 3}, {1, 3}, {7, 3}, {7, 3}, {7, 4}, {5, 4}}) w.Put(unsigned(code), width);
         return GifContainer(8, 8, TableBytes(Palette(256)), w.Finish());
     }},
};

TEST_F(GifScreen, FallsBackWhenThePictureCannotBeShown) {
    for (const FallbackCase& c : fallback_cases) {
        // A picture first, so that the fallback is seen to replace it.
        Show(Encode(Picture(640, 480)));
        Show(c.make());
        ExpectFallback(c.what);
    }
}

TEST_F(GifScreen, DecodeEndsAtTheScreensLastRow) {
    // Rows below the screen can never be seen, so the data after its last row is not
    // decoded: a string there that loops refuses only a picture that ends above it.
    std::vector<uint8_t> px = PhotoPixels(640, 480);
    struct Case { const char* what; int rows; bool shown; } cases[] = {
        {"the loop after the last row", 480, true},
        {"the loop inside the screen", 479, false},
    };
    for (const Case& c : cases) {
        CodeWriter w(8);
        const size_t n = static_cast<size_t>(c.rows) * 640;
        // The good pixels come first, 307,200 for 480 rows or 306,560 for 479, and the loop
        // follows them directly, so only the position of the loop differs between the two cases.
        PutOneCodeAPixel(w, px, n);
        // The same loop at code size 8: 256 clears, 257 ends and 258 is the first free slot, so
        // 259 is the code that gets itself as prefix. So few slots are filled that the width stays
        // at 9 bits.
        for (unsigned code : {256u, 1u, 259u, 259u, 259u, 257u}) w.Put(code, 9);
        // A height of 2000 keeps the picture's own end out of the matter: only the screen's last
        // row can stop the decoder before the loop.
        Show(GifContainer(640, 2000, TableBytes(Palette(256)), w.Finish()));
        if (!c.shown) {
            // The 479 good rows are replaced too. Data that merely ends early keeps its rows, but
            // a looping string is a decoder error and leads to the fallback.
            ExpectFallback(c.what);
            continue;
        }
        // The expected picture is put together by hand from the pixels that were encoded, since
        // the stream is deliberately bad beyond them. It covers the whole screen, so its
        // background index is not consulted.
        GiflibImage want;
        want.ok = true;
        want.width = 640;
        want.rows = c.rows;
        want.pixels.assign(px.begin(), px.begin() + static_cast<long>(n));
        want.table = Palette(256);
        ExpectShown(want, c.what);
    }
}

TEST_F(GifScreen, PictureExpandingFarBeyondTheScreenShowsItsFirstRows) {
    // 300 rows of a photo, then 2,000 strings of 3,839 pixels each.
    Bytes f = GifContainer(640, 480, TableBytes(Palette(256)), LzwBomb(PhotoPixels(640, 300), 2000));
    Show(f);
    // The photo leaves 180 rows, or 115,200 pixels, to fill. Thirty strings give 115,170, so the
    // screen is full early in the 31st of the 2,000.
    ExpectShown(GiflibRows(f), "what giflib decodes of the first 480 rows");
}

TEST_F(GifScreen, FallsBackOnAMissingFileOrName) {
    DisplayBackgroundImage("NOSUCH.GIF");
    ExpectFallback("missing file");
    // Puts a picture back on the screen, so that the next fallback has something to replace, and
    // leaves PIC.GIF on disk, so that the last call fails for want of a directory and not of a
    // file.
    Show(Encode(Picture(64, 64)));
    DisplayBackgroundImage(nullptr);
    ExpectFallback("no name");
    vok_str[EXE_PATH] = nullptr;
    DisplayBackgroundImage("PIC.GIF");
    ExpectFallback("no program directory");
}

TEST_F(GifScreen, DecoderFailureAfterThePaletteKeepsTheRestOfIt) {
    // The picture's palette is loaded before the data turns out bad: the fallback
    // replaces entries 0 to 12 and the fill, and leaves the others as the file had them.
    Bytes f = WithCodeSize(10);
    Show(f);
    ExpectFallback("code size 10");
    std::vector<GifColorType> pal = Palette(256);
    for (int i = 13; i < 256; ++i) EXPECT_EQ(dac_entry(i)[0], pal[static_cast<size_t>(i)].Red >> 2) << i;
}

TEST_F(GifScreen, FallsBackWithoutMemoryForTheReadBuffer) {
    // Takes 16 KB blocks until none is left. They are held across Show, so they appear in both of
    // its block counts and do not disturb its check, and are freed only after the result has been
    // examined.
    std::vector<void*> held;
    while (void* p = AllocMem(uint32_t{16384})) held.push_back(p);
    Show(Encode(Picture(64, 64)));
    ExpectFallback("no memory");
    for (void* p : held) FreeMem(p);
}

TEST_F(GifScreen, ShowingAgainRedrawsFromTheTop) {
    GifPicture a = Picture(640, 480);
    // Smaller than the screen, so everything it does not cover must change from the first picture
    // to background 3. Showing the large one again then fails if a row position is carried over
    // from the call before.
    GifPicture b = Picture(320, 100);
    b.pixels = FlatPixels(320, 100);
    b.background = 3;
    Bytes fa = Encode(a), fb = Encode(b);
    Show(fa);
    Show(fb);
    ExpectShown(GiflibSlurp(fb), "second picture");
    Show(fa);
    ExpectShown(GiflibSlurp(fa), "first picture again");
}

// Colour matching: every configured colour takes the nearest palette entry by the
// squared distance of the 6-bit components, the lowest entry on a tie.
TEST_F(GifScreen, ConfiguredColoursTakeTheNearestEntryLowestOnATie) {
    // Every entry far from the colours below, except those the cases name.
    std::vector<GifColorType> pal(256, GifColorType{252, 0, 252});
    // Takes 8-bit components, as the file stores them; the matching sees them shifted right by 2.
    auto set = [&pal](int i, int r, int g, int b) {
        pal[static_cast<size_t>(i)] = GifColorType{GifByteType(r), GifByteType(g), GifByteType(b)};
    };
    set(9, 100, 100, 100);
    set(40, 100, 100, 100);  // the same colour again
    set(200, 100, 100, 100);
    set(20, 4, 8, 12);       // 6 bits: 1, 2, 3
    set(21, 12, 8, 4);       // 6 bits: 3, 2, 1
    set(30, 0, 0, 0);
    set(31, 3, 3, 3);        // also 0, 0, 0 in 6 bits
    set(50, 255, 255, 0);
    set(250, 200, 40, 40);   // 6 bits: 50, 10, 10
    set(251, 200, 40, 48);   // 6 bits: 50, 10, 12
    // For 8, 8, 8 the 6-bit colour is 2, 2, 2. Entry 20 (1, 2, 3) and entry 21 (3, 2, 1) both lie
    // at a squared distance of 1 + 0 + 1 = 2, while black in entry 30 is at 12, so the lower of
    // the tied two, 20, is expected.
    struct Case { ColorSpec colour; uint8_t entry; const char* what; } cases[] = {
        {{100, 100, 100, 0}, 9, "equal colour at 9, 40 and 200: the lowest"},
        {{101, 103, 99, 0}, 9, "equal after the shift by 2"},
        {{8, 8, 8, 0}, 20, "6 bits 2, 2, 2: as near to 20 as to 21"},
        {{2, 1, 0, 0}, 30, "black and a near-black equal after the shift"},
        {{255, 255, 3, 0}, 50, "yellow"},
        {{200, 40, 44, 0}, 250, "6 bits 50, 10, 11: one from 250 and one from 251"},
        {{200, 40, 47, 0}, 250, "still 11 after the shift"},
        {{200, 40, 48, 0}, 251, "exactly 251"},
        {{250, 0, 250, 0}, 0, "the far colour itself: entry 0 has it"},
        {{9, 10, 11, 0}, 20, "the 6 bits of an earlier colour, 2, 2, 2: its entry"},
    };
    // Must come before Show, because the entries are chosen while the picture is displayed. Each
    // case occupies its own slot in vok_rgb, so one picture checks them all.
    for (size_t k = 0; k < std::size(cases); ++k) vok_rgb[k] = cases[k].colour;
    GifPicture p = Picture(64, 64);
    p.global = pal;
    Show(Encode(p));
    for (size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(vok_rgb[k].lut_index, cases[k].entry) << cases[k].what;
}

}  // namespace
}  // namespace vok_test
