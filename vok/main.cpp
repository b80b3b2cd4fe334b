// vok: the graphical menu shell. Its life is in vok/vok.cpp.
#include "pc/rt/dosmain.h"
#include "vok/vok.h"

int main(int argc, char** argv) { VokMain(argc, argv); }
