// The font converter against console fonts from the Debian packages: every glyph slot
// of the converted file must hold exactly the bits of the source glyph that draws the
// slot's code page 437 character. The source side is read independently: gzip
// uncompresses, kbd's psfxtable lists the font's Unicode table, glibc's iconv gives the
// code page.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cctype>
#include <cstring>
#include <map>
#include <sstream>

#include "support/files.h"
#include "support/process.h"
#include "support/scratch.h"
#include "tools/cp437.h"

namespace {
using namespace vok_test;
namespace fs = std::filesystem;

const char* kFontDir = "/usr/share/consolefonts/";

// Codes 1 to 31 and 127 are the adapters' graphic symbols, which iconv does not give.
const std::map<int, char32_t> kSymbols = {
    {0x01, 0x263A}, {0x02, 0x263B}, {0x03, 0x2665}, {0x04, 0x2666}, {0x05, 0x2663}, {0x06, 0x2660},
    {0x07, 0x2022}, {0x08, 0x25D8}, {0x09, 0x25CB}, {0x0A, 0x25D9}, {0x0B, 0x2642}, {0x0C, 0x2640},
    {0x0D, 0x266A}, {0x0E, 0x266B}, {0x0F, 0x263C}, {0x10, 0x25BA}, {0x11, 0x25C4}, {0x12, 0x2195},
    {0x13, 0x203C}, {0x14, 0x00B6}, {0x15, 0x00A7}, {0x16, 0x25AC}, {0x17, 0x21A8}, {0x18, 0x2191},
    {0x19, 0x2193}, {0x1A, 0x2192}, {0x1B, 0x2190}, {0x1C, 0x221F}, {0x1D, 0x2194}, {0x1E, 0x25B2},
    {0x1F, 0x25BC}, {0x7F, 0x2302},
};

char32_t Cp437ByIconv(int code) {
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    EXPECT_NE(cd, iconv_t(-1));
    char in = char(code);
    uint8_t out[4] = {};
    char *ip = &in, *op = reinterpret_cast<char*>(out);
    size_t il = 1, ol = 4;
    EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), size_t(-1));
    iconv_close(cd);
    return out[0] | out[1] << 8 | out[2] << 16 | char32_t(out[3]) << 24;
}

char32_t Cp437Char(int code) {
    auto it = kSymbols.find(code);
    return it != kSymbols.end() ? it->second : Cp437ByIconv(code);
}

// The uncompressed source font, with only the header fields needed to find its glyphs.
struct Source {
    std::vector<uint8_t> data;
    int width = 0, height = 0;
    size_t offset = 0, charsize = 0, count = 0;
    std::map<char32_t, int> first_glyph;  // from psfxtable

    bool Bit(int glyph, int x, int y) const {
        size_t row = (size_t(width) + 7) / 8;
        return data[offset + size_t(glyph) * charsize + y * row + x / 8] >> (7 - x % 8) & 1;
    }
};

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24;
}

Source ReadSource(const fs::path& psf, const fs::path& scratch) {
    Source s;
    s.data = ReadBytes(psf);
    if (s.data.size() > 4 && s.data[0] == 0x36 && s.data[1] == 0x04) {
        s.width = 8;
        s.height = s.data[3];
        s.offset = 4;
        s.charsize = s.height;
        s.count = (s.data[2] & 1) ? 512 : 256;
    } else {
        s.offset = Le32(s.data, 8);
        s.count = Le32(s.data, 16);
        s.charsize = Le32(s.data, 20);
        s.height = int(Le32(s.data, 24));
        s.width = int(Le32(s.data, 28));
    }
    fs::path table = scratch / "table.txt";
    fs::remove(table);
    Ran r = RunProgram({.argv = {"psfxtable", "-i", psf.string(), "-ot", table.string()}}, 60);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::istringstream lines(ReadText(table));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string pos, tok;
        ls >> pos;
        int glyph = std::stoi(pos, nullptr, 16);
        while (ls >> tok)
            if (tok.rfind("U+", 0) == 0 && tok.find(',') == std::string::npos)
                s.first_glyph.emplace(char32_t(std::stoul(tok.substr(2), nullptr, 16)), glyph);
    }
    return s;
}

fs::path Uncompress(const std::string& name, const fs::path& scratch) {
    fs::path out = scratch / "source.psf";
    Ran r = RunProgram({.argv = {"gzip", "-dc", std::string(kFontDir) + name}}, 60);
    EXPECT_EQ(r.status, 0);
    std::ofstream(out, std::ios::binary) << r.out;
    return out;
}

bool SlotBit(const std::vector<uint8_t>& vok, int code, int width, int height, int x, int y) {
    size_t slot = size_t((width + 7) / 8) * height;
    size_t bit = size_t(y) * width + x;
    return vok[8 + code * slot + bit / 8] >> (7 - bit % 8) & 1;
}

bool SlotBlank(const std::vector<uint8_t>& vok, int code, int width, int height) {
    size_t slot = size_t((width + 7) / 8) * height;
    for (size_t i = 0; i < slot; ++i)
        if (vok[8 + code * slot + i]) return false;
    return true;
}

bool SlotIsGlyph(const std::vector<uint8_t>& vok, int code, const Source& s, int glyph) {
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (SlotBit(vok, code, s.width, s.height, x, y) != s.Bit(glyph, x, y)) return false;
    return true;
}

void ExpectHeader(const std::vector<uint8_t>& vok, int width, int height) {
    size_t slot = size_t((width + 7) / 8) * height;
    ASSERT_EQ(vok.size(), 8 + 256 * slot);
    EXPECT_EQ(vok[0], 0xAA);
    EXPECT_EQ(vok[1], 0x55);
    EXPECT_EQ(vok[2] | vok[3] << 8, width);
    EXPECT_EQ(vok[4] | vok[5] << 8, height);
}

struct FontCase {
    const char* file;
    int width, height;
};

class ConvertedFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(ConvertedFont, EverySlotHoldsTheSourceGlyphOfItsCodePage437Character) {
    const FontCase& c = GetParam();
    ScratchDir dir;
    fs::path out = dir.path / "FONT.FNT";
    // The converter reads the compressed file itself.
    Ran r = RunProgram({.argv = {PSF2VOK_PATH, std::string(kFontDir) + c.file, out.string()}}, 60);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    Source src = ReadSource(Uncompress(c.file, dir.path), dir.path);
    ASSERT_EQ(src.width, c.width);
    ASSERT_EQ(src.height, c.height);
    std::vector<uint8_t> vok = ReadBytes(out);
    ExpectHeader(vok, c.width, c.height);

    EXPECT_TRUE(SlotBlank(vok, 0, c.width, c.height));
    int found = 0;
    for (int code = 1; code < 256; ++code) {
        auto it = src.first_glyph.find(Cp437Char(code));
        if (it != src.first_glyph.end()) {
            ++found;
            EXPECT_TRUE(SlotIsGlyph(vok, code, src, it->second))
                << "code " << code << " should hold glyph " << it->second;
            continue;
        }
        // The font lacks the character itself: a look-alike's glyph, or nothing.
        bool ok = SlotBlank(vok, code, c.width, c.height);
        for (char32_t alt : voktools::Cp437Candidates(uint8_t(code))) {
            auto a = src.first_glyph.find(alt);
            if (a != src.first_glyph.end()) ok = ok || SlotIsGlyph(vok, code, src, a->second);
        }
        EXPECT_TRUE(ok) << "code " << code;
    }
    // Printable ASCII and the line-drawing set are in all of these fonts.
    for (int code : {int('A'), int('z'), int('~'), 0xB3, 0xC4, 0xC9, 0xDB})
        EXPECT_TRUE(src.first_glyph.count(Cp437Char(code))) << code;
    EXPECT_GT(found, 200);
}

// PSF1 with 512 glyphs and with 256 (both with tables), and PSF2 at widths that fill
// whole bytes, leave bits over in each row (the slot then holds one continuous stream),
// and take two bytes a row.
INSTANTIATE_TEST_SUITE_P(DebianConsoleFonts, ConvertedFont,
                         ::testing::Values(FontCase{"Uni2-TerminusBold16.psf.gz", 8, 16},
                                           FontCase{"Lat15-Terminus16.psf.gz", 8, 16},
                                           FontCase{"Uni2-Terminus20x10.psf.gz", 10, 20},
                                           FontCase{"Uni2-Terminus12x6.psf.gz", 6, 12},
                                           FontCase{"Uni2-Terminus32x16.psf.gz", 16, 32}),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Without a Unicode table, or when told to, the glyphs are taken in their own order.
TEST(FontConverter, TakesGlyphsInOrderWithoutATableOrWhenAsked) {
    ScratchDir dir;
    fs::path plain = Uncompress("Uni2-VGA16.psf.gz", dir.path);
    fs::path stripped = dir.path / "stripped.psf";
    ASSERT_EQ(RunProgram({.argv = {"psfstriptable", plain.string(), stripped.string()}}, 60).status, 0);
    Source src = ReadSource(plain, dir.path);
    struct {
        fs::path input;
        const char* option;
    } cases[] = {{stripped, ""}, {plain, "--positional"}};
    for (const auto& c : cases) {
        fs::path out = dir.path / "OUT.FNT";
        Launch l{.argv = {PSF2VOK_PATH, c.option, c.input.string(), out.string()}};
        if (!*c.option) l.argv.erase(l.argv.begin() + 1);
        Ran r = RunProgram(l, 60);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        std::vector<uint8_t> vok = ReadBytes(out);
        ExpectHeader(vok, 8, 16);
        for (int code = 0; code < 256; ++code)
            EXPECT_TRUE(SlotIsGlyph(vok, code, src, code)) << c.input << " " << c.option << " code " << code;
    }
}

TEST(FontConverter, PlacesBdfGlyphsInTheCellByTheirBoxes) {
    ScratchDir dir;
    fs::path bdf = dir.path / "tiny.bdf";
    // Cell 8x16 with its bottom 4 rows below the baseline. 'A' is 5x3 at x 1, standing on
    // the baseline; U+2592 (code page 437 0xB1) fills the cell's top row.
    std::ofstream(bdf) << "STARTFONT 2.1\nFONT tiny\nSIZE 16 75 75\nFONTBOUNDINGBOX 8 16 0 -4\n"
                          "STARTPROPERTIES 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
                          "ENDPROPERTIES\nCHARS 2\n"
                          "STARTCHAR A\nENCODING 65\nBBX 5 3 1 0\nBITMAP\n20\n50\nF8\nENDCHAR\n"
                          "STARTCHAR shade\nENCODING 9618\nBBX 8 1 0 11\nBITMAP\nFF\nENDCHAR\nENDFONT\n";
    fs::path out = dir.path / "OUT.FNT";
    ASSERT_EQ(RunProgram({.argv = {PSF2VOK_PATH, bdf.string(), out.string()}}, 60).status, 0);
    std::vector<uint8_t> vok = ReadBytes(out);
    ExpectHeader(vok, 8, 16);
    // The baseline lies 4 rows above the bottom: rows 9 to 11 hold 'A'.
    std::vector<uint8_t> a(16, 0);
    a[9] = 0x20 >> 1;
    a[10] = 0x50 >> 1;
    a[11] = 0xF8 >> 1;
    EXPECT_EQ(std::vector<uint8_t>(vok.begin() + 8 + 65 * 16, vok.begin() + 8 + 66 * 16), a);
    std::vector<uint8_t> shade(16, 0);
    shade[0] = 0xFF;
    EXPECT_EQ(std::vector<uint8_t>(vok.begin() + 8 + 0xB1 * 16, vok.begin() + 8 + 0xB2 * 16), shade);
    EXPECT_TRUE(SlotBlank(vok, 'B', 8, 16));
}

TEST(FontConverter, RefusesWhatIsNotAUsableFontAndWritesNothing) {
    ScratchDir dir;
    auto write = [&](const char* name, std::vector<uint8_t> bytes) {
        fs::path p = dir.path / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return p;
    };
    std::vector<uint8_t> psf1_short = {0x36, 0x04, 0x00, 0x10};
    psf1_short.resize(4 + 100 * 16);
    // A PSF2 header for 256 glyphs of 40x40: a slot of 200 bytes but a 1,600-pixel cell.
    std::vector<uint8_t> psf2_big = {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0,
                                     0,    1,    0,    0,    200, 0, 0, 0, 40, 0, 0, 0, 40, 0, 0, 0};
    psf2_big.resize(32 + 256 * 200);
    // Glyphs made in a cell that a second bounding box would change.
    std::string twice = "STARTFONT 2.1\nFONTBOUNDINGBOX 8 1 0 0\nCHARSET_REGISTRY \"ISO10646\"\n"
                        "STARTCHAR A\nENCODING 65\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n"
                        "FONTBOUNDINGBOX 16 16 0 0\nSTARTCHAR B\nENCODING 66\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n";
    std::string huge_box = "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTCHAR A\nENCODING 65\n"
                           "BBX 8 1 0 2147483000\nBITMAP\nFF\nENDCHAR\n";
    const fs::path inputs[] = {
        write("twice.bdf", std::vector<uint8_t>(twice.begin(), twice.end())),
        write("huge.bdf", std::vector<uint8_t>(huge_box.begin(), huge_box.end())),
        write("empty.psf", {}),
        write("text.psf", {'h', 'e', 'l', 'l', 'o'}),
        write("short.psf", psf1_short),
        write("big.psf", psf2_big),
        dir.path / "missing.psf",
    };
    for (const fs::path& in : inputs) {
        fs::path out = dir.path / "OUT.FNT";
        Ran r = RunProgram({.argv = {PSF2VOK_PATH, in.string(), out.string()}}, 60);
        EXPECT_EQ(r.status, 1) << in;
        EXPECT_FALSE(fs::exists(out)) << in;
    }
}

}  // namespace
