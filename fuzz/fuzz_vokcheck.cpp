// The configuration checker on any VOK.INI and main menu: an input holding a line
// "====" gives VOK.INI before it and MAIN.MNU after it; any other input is MAIN.MNU
// beside a VOK.INI that names it. The font, programs and a help file are fixed.
#include <stdlib.h>

#include <string>

#include "fuzz_pc.h"
#include "tools/vokcheck/check.h"

namespace {
const char* GOOD_INI =
    "main_menu_pos = 3, 4\nhelp_window_pos = 1, 27\nboard_status_pos = 1, 18\nheadline_pos = 3, 1\n"
    "key_desc_pos = 2, 29\nquery_pos = 1, 16\ndefault_background = 1, 2, 3\nhelp_text = 1, 2, 3\n"
    "window_active_text = 1, 2, 3\nwindow_inactive_text = 1, 2, 3\nwindow_background = 1, 2, 3\n"
    "window_frame = 1, 2, 3\nwindow_border = 1, 2, 3\nwindow_shadow = 1, 2, 3\ncursor_foreground = 1, 2, 3\n"
    "cursor_background = 1, 2, 3\nheadline_color = 1, 2, 3\nkey_desc_color = 1, 2, 3\nstatus_prog = STATUS\n"
    "vmode_prog = VMODE\nmain_menu_file = MAIN.MNU\ngif_image = BACK.GIF\nfont_file = FONT.FNT\n"
    "invalid_number = \"n\"\ninvalid_path = \"p\"\ninvalid_file_name = \"f\"\nswitch_defs = \"s\"\n"
    "monitor_mode = \"m\"\ntransfer_mode = \"t\"\nvideo_mode = \"v\"\nvmode_status = \"s\"\nbios_rev = \"b\"\n"
    "memory_size = \"m\"\non = \"ON\"\noff = \"OFF\"\nheadline_text = \"h\"\nkey_desc_text = \"k\"\n";

void WriteFixed() {
    std::string font = std::string("\xAA\x55\x08\x00\x10\x00\x00\x00", 8) + std::string(4096, '\0');
    vok_fuzz::WriteFile("FONT.FNT", font);
    vok_fuzz::WriteFile("STATUS", "#!/bin/sh\n");
    vok_fuzz::WriteFile("VMODE", "#!/bin/sh\n");
    vok_fuzz::WriteFile("A.HLP", "help\n");
    vok_fuzz::WriteFile("SUB.MNU", "LABEL \"Sub\"\nSUBMENU \"back\", A.HLP, , MAIN.MNU\nENTRY \"x\", A.HLP\n  EXIT\nEND\n");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool fixed = false;
    vok_fuzz::BootOnce();
    if (!fixed) {
        // Programs are looked for in the program folder only: a search of the host's
        // folders for every random word would be all the fuzzer measures.
        setenv("PATH", "", 1);
        WriteFixed();
        fixed = true;
    }
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find("====\n");
    if (split != std::string::npos) {
        vok_fuzz::WriteFile("VOK.INI", input.substr(0, split));
        vok_fuzz::WriteFile("MAIN.MNU", input.substr(split + 5));
    } else {
        vok_fuzz::WriteFile("VOK.INI", GOOD_INI);
        vok_fuzz::WriteFile("MAIN.MNU", input);
    }
    vokcheck::Check check;
    vokcheck::CheckFolder(vok_fuzz::Scratch().string(), check);
    std::string out;
    vokcheck::PrintText(check, out);
    vokcheck::PrintJson(check, out);
    return 0;
}
