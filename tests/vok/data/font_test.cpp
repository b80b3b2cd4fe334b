/*
 * Loads small font files with LoadFontFile and checks the globals it fills: font_data, char_width
 * and char_height. Font builds the bytes of a file, good or damaged, and WriteFile stores them as
 * F.FNT. Refusals are also checked for what they leave behind: Arena snapshots show that no block
 * stays taken, and OpenHandles shows that the file was closed. In the loops SetUpPc comes before
 * the snapshot, so each case is measured against its own starting state.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "vok/init.h"

namespace {
using vok_test::DataFixture;

// A font file: signature, width, height, reserved, then `glyph_bytes` bytes of a pattern.
std::string Font(int16_t width, int16_t height, size_t glyph_bytes, uint8_t sig0 = 0xAA, uint8_t sig1 = 0x55,
                 uint16_t reserved = 0) {
    std::string f;
    // Numbers are stored low byte first, and negative ones in two's complement: width -8 becomes
    // F8 FF.
    for (int v : {int{sig0}, int{sig1}, width & 0xFF, (width >> 8) & 0xFF, height & 0xFF, (height >> 8) & 0xFF,
                  reserved & 0xFF, reserved >> 8})
        f += static_cast<char>(v);
    // The step 7 is odd, so any 256 bytes in a row all differ and data loaded even one byte off is
    // noticed.
    for (size_t i = 0; i < glyph_bytes; ++i) f += static_cast<char>((i * 7 + 3) & 0xFF);
    return f;
}

// Counts this process's open descriptors through /proc. The iterator's own descriptor is in each
// count, so only a comparison of two counts means anything.
size_t OpenHandles() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

class FontFile : public DataFixture {};

TEST_F(FontFile, GlyphsAreLoadedAsInTheFile) {
    struct Case {
        int16_t width, height;
        // Bytes per glyph: the width rounded up to whole bytes, times the height. 12x20 takes 2 *
        // 20 = 40, 33x31 takes 5 * 31 = 155.
        size_t slot;
    } cases[] = {{8, 16, 16}, {12, 20, 40}, {16, 32, 64}, {1, 255, 255}, {32, 32, 128}, {33, 31, 155}};
    for (const auto& c : cases) {
        SetUpPc();
        std::string file = Font(c.width, c.height, c.slot * 256);
        WriteFile("F.FNT", file);
        auto before = Arena();
        ASSERT_EQ(LoadFontFile("F.FNT"), 1) << c.width << "x" << c.height;
        EXPECT_EQ(char_width, c.width);
        EXPECT_EQ(char_height, c.height);
        ASSERT_NE(font_data, nullptr);
        EXPECT_EQ(before.used + 1, Arena().used) << "one block, kept for the whole run";
        EXPECT_EQ(std::string(reinterpret_cast<char*>(font_data), c.slot * 256), file.substr(8));
        // The glyph of code 65 starts at 65 slots into the data.
        EXPECT_EQ(font_data[65 * c.slot], static_cast<uint8_t>(file[8 + 65 * c.slot]));
    }
}

TEST_F(FontFile, TheUsualCellOf8By16) {
    std::string file = Font(8, 16, 4096, 0xAA, 0x55, 0xBEEF);  // the reserved bytes are not looked at
    ASSERT_EQ(file.size(), 4104u);
    WriteFile("F.FNT", file);
    ASSERT_EQ(LoadFontFile("F.FNT"), 1);
    // Glyph 65 lies 65 * 16 = 1040 bytes into the data, which is 1048 in the file after the 8-byte
    // header.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(font_data) + 65 * 16, 16), file.substr(1048, 16));
}

TEST_F(FontFile, AShortFileLeavesTheMissingGlyphBytesClear) {
    for (size_t have : {0u, 100u, 4095u}) {
        SetUpPc();
        std::string file = Font(8, 16, have);
        WriteFile("F.FNT", file);
        ASSERT_EQ(LoadFontFile("F.FNT"), 1) << have;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(font_data), have), file.substr(8));
        for (size_t i = have; i < 4096; ++i) ASSERT_EQ(font_data[i], 0) << have << " bytes, byte " << i;
    }
}

TEST_F(FontFile, WhatIsNotAFontIsRefused) {
    // The sizes sit just past a limit. 1x256 needs 256 * 256 = 65,536 bytes, one row more than the
    // accepted 1x255; 32x33 is 1,056 pixels. With -8 by -16 the product is positive, so each side
    // needs its own check.
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"signature in the other order", Font(8, 16, 4096, 0x55, 0xAA)},
        {"no signature", Font(8, 16, 4096, 0, 0)},
        {"shorter than the header", Font(8, 16, 0).substr(0, 7)},
        {"empty", ""},
        {"width 0", Font(0, 16, 4096)},
        {"height 0", Font(8, 0, 4096)},
        {"negative width", Font(-8, 16, 4096)},
        {"both negative", Font(-8, -16, 4096)},
        {"glyph data of 65,536 bytes", Font(1, 256, 65536)},
        {"glyph data of 65,536 bytes, wider", Font(16, 128, 65536)},
        {"cell beyond 1,024 pixels", Font(32, 33, 5 * 33 * 256)},
        {"a very wide cell", Font(1025, 1, 129 * 256)},
        {"the largest header", Font(32767, 32767, 0)},
    };
    for (const auto& c : cases) {
        SetUpPc();
        WriteFile("F.FNT", c.file);
        auto before = Arena();
        size_t handles = OpenHandles();
        EXPECT_EQ(LoadFontFile("F.FNT"), 0) << c.what;
        EXPECT_EQ(font_data, nullptr) << c.what;
        EXPECT_EQ(char_width, 8) << c.what;
        EXPECT_EQ(char_height, 16) << c.what;
        EXPECT_EQ(Arena(), before) << c.what;
        EXPECT_EQ(OpenHandles(), handles) << c.what << ": the file is closed";
    }
}

TEST_F(FontFile, AMissingFileOrNoMemoryGivesNoFont) {
    EXPECT_EQ(LoadFontFile("NONE.FNT"), 0);
    EXPECT_EQ(LoadFontFile(nullptr), 0);
    // Leaves 4,095 bytes where the glyphs need 4,096, so the file opens and is valid but its block
    // cannot be had.
    SetUpPc(0x500 + 4095);
    WriteFile("F.FNT", Font(8, 16, 4096));
    auto before = Arena();
    size_t handles = OpenHandles();
    EXPECT_EQ(LoadFontFile("F.FNT"), 0);
    EXPECT_EQ(font_data, nullptr);
    EXPECT_EQ(Arena(), before);
    EXPECT_EQ(OpenHandles(), handles);
}
}  // namespace
