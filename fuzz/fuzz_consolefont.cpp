// The font converter's readers of console fonts (PSF1, PSF2, BDF) and the font file
// it builds from what they read.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/bitmapfont.h"
#include "tools/fontfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    voktools::BitmapFont font;
    std::string error;
    bool ok = size >= 9 && std::memcmp(data, "STARTFONT", 9) == 0
                  ? voktools::ReadBdf(std::string(bytes.begin(), bytes.end()), font, error)
                  : voktools::ReadPsf(bytes, font, error);
    if (ok) {
        voktools::VokFont out;
        for (bool positional : {false, true}) voktools::MakeVokFont(font, positional, out, error);
    }
    return 0;
}
