// VOK.INI reader: any file, every key table state restored between inputs.
#include <cstring>

#include "dos/alloc.h"
#include "fuzz_pc.h"
#include "vok/init.h"

namespace {
uint8_t kinds[64];
int num_keys = 0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vok_fuzz::BootOnce();
    vok_fuzz::StartRun();
    // Filled on the first input, before any read, so the table's starting kinds are saved; a null
    // name ends it.
    if (!num_keys)
        for (; init_keys[num_keys].name; ++num_keys) kinds[num_keys] = init_keys[num_keys].kind;
    for (int i = 0; i < num_keys; ++i) init_keys[i].kind = kinds[i];

    vok_fuzz::Hold("VOK.INI", data, size);
    vok_fuzz::ArenaMark mark;
    ReadInitFile("VOK.INI");
    // Freed before the check, which would otherwise count them as leaked; nulling keeps freed
    // pointers from the next input.
    for (int i = STATUS_PROG; i < NUM_STR; ++i) {
        FreeMem(vok_str[i]);
        vok_str[i] = nullptr;
    }
    mark.Check();
    return 0;
}
