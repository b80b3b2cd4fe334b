// The background picture reader and its LZW decoder on arbitrary files, drawing on a
// 640x480 board. An input whose first byte is odd is raster data: it gets a valid
// header, a 256-entry table and an image descriptor whose width comes from its next
// two bytes, so that the decoder sees most of the inputs.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_pc.h"
#include "pc/board/board.h"
#include "vok/image.h"
#include "vokvga/vga.h"

namespace {
bool SetUp() {
    vok_fuzz::BootOnce();
    pc::board::install(pc::BoardKind::vesa, false);
    if (InitVga(1, 1) != 1) std::abort();
    KeepScreenSize();
    return true;
}

// The fixed part of a raster-data input: header, screen descriptor and colour table.
std::vector<uint8_t> Head() {
    std::vector<uint8_t> f = {'G', 'I', 'F', '8', '9', 'a', 0x80, 0x02, 0xE0, 0x01, 0xF7, 0x05, 0};
    for (int i = 0; i < 768; ++i) f.push_back(static_cast<uint8_t>(i * 5));
    return f;
}

void AsFile(const uint8_t* data, size_t size, std::vector<uint8_t>& f) {
    static const std::vector<uint8_t> head = Head();
    if (size == 0 || !(data[0] & 1)) {
        f.assign(data, data + size);
        return;
    }
    f = head;
    uint8_t lo = size > 1 ? data[1] : 1, hi = size > 2 ? (data[2] & 0x0F) : 0;
    f.insert(f.end(), {0x2C, 0, 0, 0, 0, lo, hi, 0xE0, 0x01, 0x00});
    if (size > 3) f.insert(f.end(), data + 3, data + size);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = SetUp();
    (void)ready;
    vok_fuzz::StartRun();
    static std::vector<uint8_t> file;
    AsFile(data, size, file);
    vok_fuzz::Hold("F.GIF", file.data(), file.size());
    vok_fuzz::ArenaMark mark;
    DisplayBackgroundImage("F.GIF");
    mark.Check();  // every block given back
    return 0;
}
