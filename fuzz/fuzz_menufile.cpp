// Menu file reader: the input is the main menu file, beside a few fixed files that
// name it and each other. An input that begins with '#' (a line the reader ignores)
// gives its second byte as the conventional memory left free, in units of 64 bytes,
// so that exhaustion is fuzzed too.
#include "dos/alloc.h"
#include "fuzz_pc.h"
#include "vok/freemenu.h"
#include "vok/menufile.h"

namespace {
void WriteTree() {
    vok_fuzz::Hold("SUB.MNU",
                        "LABEL \"Sub\"\nSUBMENU \"back\", , , M.MNU\nSUBMENU \"deep\", S.HLP, , DEEP\\D.MNU\n"
                        "ENTRY \"run\", R.HLP, RF1.HLP\n  CALL X.EXE %A\n  IF %A \"y\"\n    DISPLAY Y.TXT\n  END\nEND\n");
    vok_fuzz::Hold("DEEP/D.MNU",
                        "SUBMENU \"self\", , , ..\\DEEP\\D.MNU\nSUBMENU \"up\", , , SUB.MNU\n"
                        "SUBMENU \"empty\", , , EMPTY.MNU\nENTRY \"in\"\n  INPUT \"n\"; NUMBER, %N \"1\"\nEND\n");
    vok_fuzz::Hold("EMPTY.MNU", "");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool tree = false;
    vok_fuzz::BootOnce();
    vok_fuzz::StartRun();
    if (!tree) {
        WriteTree();
        tree = true;
    }
    vok_fuzz::Hold("M.MNU", data, size);
    vok_fuzz::ArenaMark mark;
    void* filler = nullptr;
    if (size >= 2 && data[0] == '#') {
        uint32_t leave = data[1] * 4u;
        uint32_t largest = pc::mem::largest_free();
        if (largest > leave) filler = AllocMem((largest - leave) * 16u);
    }
    MenuList* menu = RdMenuFile("M.MNU");
    FreeMenuList(menu);
    FreeMem(filler);
    mark.Check();
    return 0;
}
