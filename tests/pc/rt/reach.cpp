// Compiled with the include path of a layer above the machine: the program's view of
// the PC is found, the machine behind it must not be.
#include "pc/rt/crt.h"
#include "pc/board/board.h"
