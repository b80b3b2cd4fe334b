// The shell's start-up in stages, each run as a process of its own from the shell's
// folder: "main" ends as soon as main is reached (the program loaded and relocated),
// "boot" once the virtual PC has booted, "picture" once the 640x480 screen is set and
// the background picture shown. The differences between the stages' times are their
// costs.
#include <cstring>
#include <string>

#include "dos/path.h"
#include "pc/machine/boot.h"
#include "vok/globals.h"
#include "vok/image.h"
#include "vokvga/vga.h"

int main(int argc, char** argv) {
    const char* stage = argc > 1 ? argv[1] : "";
    if (std::strcmp(stage, "main") == 0) return 0;
    std::string dos_argv0;
    if (int status = pc::boot(argc > 0 ? argv[0] : nullptr, dos_argv0)) return status;
    if (std::strcmp(stage, "boot") == 0) return 0;
    vok_str[EXE_PATH] = GetExesPath(dos_argv0.data());
    if (!vok_str[EXE_PATH] || !InitVga(1, 1)) return 1;
    KeepScreenSize();
    DisplayBackgroundImage(argc > 2 ? argv[2] : "BACKDROP.GIF");
    return 0;
}
