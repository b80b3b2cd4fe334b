// The background picture reader and its LZW decoder on arbitrary files, drawing on a
// 640x480 board. An input whose first byte is odd is raster data: it gets a valid
// header, a 256-entry table and an image descriptor whose width comes from its next
// two bytes, so that the decoder sees most of the inputs.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/board/board.h"
#include "pc/boot.h"
#include "pc/dosfs.h"
#include "pc/memory.h"
#include "pc/settings.h"
#include "vok/globals.h"
#include "vok/image.h"
#include "vokvga/vga.h"

namespace {

std::string folder;
char exe_dir[] = "D:";

bool SetUp() {
    char tmpl[] = "/tmp/vok-fuzz-gif-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    folder = tmpl;
    pc::Settings& s = pc::settings();
    s.drives[3] = folder;
    pc::boot_core();
    pc::dosfs::select_drive(3);
    pc::board::install(pc::BoardKind::vesa, false);
    if (InitVga(1, 1) != 1) std::abort();
    uint16_t w, h;
    GetScreenSize(&w, &h);
    scr_dx = static_cast<int16_t>(w);
    scr_dy = static_cast<int16_t>(h);
    vok_str[EXE_PATH] = exe_dir;
    std::atexit([] {
        std::remove((folder + "/F.GIF").c_str());
        rmdir(folder.c_str());
    });
    return true;
}

std::vector<uint8_t> AsFile(const uint8_t* data, size_t size) {
    if (size == 0 || !(data[0] & 1)) return std::vector<uint8_t>(data, data + size);
    std::vector<uint8_t> f = {'G', 'I', 'F', '8', '9', 'a', 0x80, 0x02, 0xE0, 0x01, 0xF7, 0x05, 0};
    for (int i = 0; i < 768; ++i) f.push_back(static_cast<uint8_t>(i * 5));
    uint8_t lo = size > 1 ? data[1] : 1, hi = size > 2 ? (data[2] & 0x0F) : 0;
    f.insert(f.end(), {0x2C, 0, 0, 0, 0, lo, hi, 0xE0, 0x01, 0x00});
    if (size > 3) f.insert(f.end(), data + 3, data + size);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = SetUp();
    (void)ready;
    std::vector<uint8_t> file = AsFile(data, size);
    FILE* out = std::fopen((folder + "/F.GIF").c_str(), "wb");
    if (!out) std::abort();
    if (!file.empty()) std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    uint32_t blocks = pc::mem::used_blocks();
    DisplayBackgroundImage("F.GIF");
    if (pc::mem::used_blocks() != blocks) std::abort();  // a block was kept
    return 0;
}
