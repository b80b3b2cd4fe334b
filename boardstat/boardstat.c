/* boardstat: prints the board status report line that the shell's status window and
   video mode query read. The report is fixed; the hardware is not consulted. */
#include <stdio.h>

#include "pc/rt/no_terminal.h"

VOKPC_NO_TERMINAL;

int main(void) {
    fputs("NEC 5D,4,Turbo Memory,1,8/16 Video Memory,0,Reserved,1,Turbo BIOS,1,8-bit,VGA,Loaded,1.0,512K\n", stdout);
    return 0;
}
