// The event script reader on arbitrary text: it reads or refuses, never misbehaves, and
// what it reads keeps within the ranges the player relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pc/input/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input has no terminating zero and may contain zero bytes, so its length travels with it.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<pc::input::Happening> out;
    std::string error;
    bool ok = pc::input::read_script(text, out, error);
    // A refusal must come with a message that starts with "line "; rfind from position 0 tests
    // that prefix alone.
    if (!ok && error.rfind("line ", 0) != 0) std::abort();
    // Runs after a refusal too, so anything a refused script leaves in out must be in range as
    // well.
    for (const pc::input::Happening& h : out) {
        switch (h.kind) {
        case pc::input::Happening::key:
            if (h.a < 1 || h.a > 0xFFFF) std::abort();
            break;
        case pc::input::Happening::move:
        case pc::input::Happening::moveto:
            if (std::abs(h.a) > pc::input::max_script_pixels || std::abs(h.b) > pc::input::max_script_pixels)
                std::abort();
            break;
        case pc::input::Happening::press:
        case pc::input::Happening::release:
            // A single bit per happening: 1, 2 or 4 passes, while 0 or a combination such as 3
            // aborts.
            if (h.a != 1 && h.a != 2 && h.a != 4) std::abort();
            break;
        case pc::input::Happening::snap:
        case pc::input::Happening::paste:
            if (h.file.empty()) std::abort();
            break;
        case pc::input::Happening::scroll:
            if (h.a != 1 && h.a != -1) std::abort();
            break;
        }
    }
    return 0;
}
