// vok: the graphical menu shell.
#include <cstdlib>

#include "dos/path.h"
#include "pc/dosmain.h"
#include "vok/create.h"
#include "vok/globals.h"
#include "vok/init.h"
#include "vok/menufile.h"

int main(int argc, char** argv) {
    // The program's own folder: every data file lies beside it.
    char* exe_path = GetExesPath(argc > 0 ? argv[0] : nullptr);
    if (!exe_path) std::exit(0);
    vok_str[EXE_PATH] = exe_path;
    AddInputString("%Exe_Path", exe_path);  // without it, commands keep the name as written

    // The reader has said what is wrong.
    if (!ReadInitFile("VOK.INI")) std::exit(0);
    if (!LoadFontFile(vok_str[FONT_FILE])) std::exit(0);

    main_menu = RdMenuFile(vok_str[MAIN_MENU_FILE]);
    std::exit(0);
}
