// Board status report lines of any content: the parser must stay within the line and
// the nine switch slots.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vok/statusreport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The shell reads at most 511 characters of the line.
    if (size > 511) size = 511;
    std::vector<char> line(data, data + size);
    line.push_back(0);
    BoardStatus s;
    ParseBoardStatus(line.data(), &s);
    size_t total = 0;
    auto touch = [&](const char* t) {
        if (t) total += std::strlen(t);
    };
    touch(s.monitor);
    for (int i = 0; i < s.n; ++i) touch(s.switch_name[i]);
    touch(s.transfer_mode);
    touch(s.video_mode);
    touch(s.vmode_status);
    touch(s.bios_rev);
    touch(s.memory_size);
    if (s.n < 0 || s.n > MAX_SWITCHES || total > size) __builtin_trap();
    return 0;
}
