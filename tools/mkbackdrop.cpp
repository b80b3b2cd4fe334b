// mkbackdrop: writes a background picture for the shell, a 640x480 GIF with a full
// 256-entry colour table whose first entries are the configured colours.
//   mkbackdrop [--ini VOK.INI] [--reserve R,G,B]... [--size WxH] OUTPUT.GIF
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/backdrop.h"
#include "tools/gifwrite.h"

using namespace voktools;

// Turns the command line into reserved colours, a size and an output name, has MakeBackdrop
// compute palette and pixels, passes them through EncodeGif and writes the resulting bytes. The
// exit status is 2 for a bad command line and 1 when a file or the palette fails.
static int Usage() {
    std::fprintf(stderr,
                 "usage: mkbackdrop [--ini VOK.INI] [--reserve R,G,B]... [--size WxH] OUTPUT.GIF\n"
                 "  --ini FILE       reserve exact palette entries for every colour key of FILE\n"
                 "  --reserve R,G,B  reserve one more colour (0 to 255 each)\n"
                 "  --size WxH       picture size (default 640x480)\n");
    return 2;
}

int main(int argc, char** argv) {
    std::vector<Rgb> reserved;
    std::string out;
    int width = 640, height = 480;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last, without its value, fails this test and ends in the usage text
        // through the '-' check below.
        if ((a == "--ini" || a == "--reserve" || a == "--size") && i + 1 < argc) {
            std::string v = argv[++i];
            if (a == "--ini") {
                std::ifstream f(v);
                if (!f) {
                    std::fprintf(stderr, "mkbackdrop: cannot open %s\n", v.c_str());
                    return 1;
                }
                std::stringstream ss;
                ss << f.rdbuf();
                std::vector<Rgb> c = ReadIniColours(ss.str());
                reserved.insert(reserved.end(), c.begin(), c.end());
            } else if (a == "--reserve") {
                // ReadIniColours skips lines without an equals sign, so one is put in front:
                // "8,12,38" gives one colour, while "8,12" or "300,0,0" gives none and is refused.
                std::vector<Rgb> c = ReadIniColours("= " + v);
                if (c.size() != 1) return Usage();
                reserved.push_back(c[0]);
            } else if (std::sscanf(v.c_str(), "%dx%d", &width, &height) != 2 || width < 1 ||
                       height < 1 || width > 4096 || height > 4096) {
                return Usage();
            }
        } else if (a[0] == '-' || !out.empty()) {
            return Usage();
        } else {
            out = a;
        }
    }
    if (out.empty()) return Usage();

    Picture pic;
    // Colours are compared after dropping two bits per component, so 8,12,38 and 9,13,39 take one
    // entry between them.
    if (!MakeBackdrop(width, height, reserved, pic)) {
        std::fprintf(stderr, "mkbackdrop: more than 64 distinct colours to reserve\n");
        return 1;
    }
    std::vector<uint8_t> gif = EncodeGif(pic.width, pic.height, pic.palette, pic.pixels, pic.background);
    std::ofstream f(out, std::ios::binary);
    f.write(reinterpret_cast<const char*>(gif.data()), std::streamsize(gif.size()));
    // One test covers opening, writing and flushing, because a stream that failed earlier stays
    // failed.
    if (!f.flush()) {
        std::fprintf(stderr, "mkbackdrop: cannot write %s\n", out.c_str());
        return 1;
    }
    // The count is of colours as given, before equal ones are merged.
    std::printf("%s: %dx%d, %zu bytes, %zu colours reserved\n", out.c_str(), width, height, gif.size(),
                reserved.size());
    return 0;
}
