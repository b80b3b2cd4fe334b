// psf2vok: converts a console font (PSF1, PSF2, gzip-compressed or not, or BDF) into
// the shell's font file, with the glyphs in code page 437 order.
//   psf2vok [--positional] INPUT OUTPUT
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/bitmapfont.h"
#include "tools/fontfile.h"

using namespace voktools;

// Returns 2 so that main can hand its result straight on; a font that cannot be read, converted or
// written gives 1 instead.
static int Usage() {
    std::fprintf(stderr,
                 "usage: psf2vok [--positional] INPUT OUTPUT\n"
                 "  INPUT       a PSF1 or PSF2 console font (.psf, .psfu, also gzip-compressed) or a BDF font\n"
                 "  OUTPUT      the font file the shell loads (font_file in VOK.INI)\n"
                 "  --positional  take glyphs 0 to 255 as they stand, ignoring the font's Unicode table\n");
    return 2;
}

int main(int argc, char** argv) {
    bool positional = false;
    std::string in, out;
    for (int i = 1; i < argc; ++i) {
        // The option may stand before, between or after the names. A lone "-" has no second
        // character, so it counts as a name, and a third name is a usage error.
        if (std::strcmp(argv[i], "--positional") == 0) positional = true;
        else if (argv[i][0] == '-' && argv[i][1]) return Usage();
        else if (in.empty()) in = argv[i];
        else if (out.empty()) out = argv[i];
        else return Usage();
    }
    // The output name is filled only after the input name, so this one test catches either
    // missing.
    if (out.empty()) return Usage();

    std::vector<uint8_t> data;
    std::string error;
    BitmapFont font;
    if (!LoadFile(in, data, error)) {
        std::fprintf(stderr, "psf2vok: %s\n", error.c_str());
        return 1;
    }
    // The length test keeps memcmp inside the data; whatever is not BDF goes to ReadPsf, which
    // gives the reason if it is no PSF either.
    bool bdf = data.size() >= 9 && std::memcmp(data.data(), "STARTFONT", 9) == 0;
    bool ok = bdf ? ReadBdf(std::string(data.begin(), data.end()), font, error) : ReadPsf(data, font, error);
    VokFont vok;
    if (!ok || !MakeVokFont(font, positional, vok, error)) {
        std::fprintf(stderr, "psf2vok: %s: %s\n", in.c_str(), error.c_str());
        return 1;
    }
    // Opened only once the conversion has succeeded, so a bad input leaves an existing output file
    // as it was.
    std::ofstream f(out, std::ios::binary);
    f.write(reinterpret_cast<const char*>(vok.bytes.data()), std::streamsize(vok.bytes.size()));
    // A failed open or write leaves the stream failed, so this one test covers those and the
    // flush.
    if (!f.flush()) {
        std::fprintf(stderr, "psf2vok: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %dx%d font, %zu bytes\n", out.c_str(), font.width, font.height, vok.bytes.size());
    if (!vok.missing.empty()) {
        std::printf("no glyph (left blank) for %zu codes:", vok.missing.size());
        for (int c : vok.missing) std::printf(" %02X", c);
        std::printf("\n");
    }
    return 0;
}
