// vok: the graphical menu shell.
#include <cstdlib>

#include "pc/dosmain.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::exit(0);
}
