// Font loader: any file as the font.
#include "dos/alloc.h"
#include "fuzz_pc.h"
#include "vok/init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vok_fuzz::BootOnce();
    vok_fuzz::StartRun();
    vok_fuzz::Hold("VOK.FNT", data, size);
    vok_fuzz::ArenaMark mark;
    if (LoadFontFile("VOK.FNT")) {
        // Every glyph slot lies inside the block: its first and its last byte can be
        // read (the block is one piece, so every byte between them can too).
        size_t bytes = static_cast<size_t>((char_width + 7) / 8) * static_cast<size_t>(char_height) * 256;
        volatile uint8_t ends = static_cast<uint8_t>(font_data[0] + font_data[bytes - 1]);
        (void)ends;
        FreeMem(font_data);
        font_data = nullptr;
    }
    mark.Check();
    return 0;
}
