/* vmode: stands in for the display board's mode utility, which the shell runs with
   "VGA" at start-up and on SET_VGA_MODE and with the recorded mode text at exit.
   There is no board to switch here; when the host variable VMODE_LOG names a file,
   each run appends one line to it: the arguments it was given, joined by blanks (an
   empty line when it was given none), so that what the shell asked can be checked. */
#include <stdio.h>
#include <stdlib.h>

#include "pc/rt/no_terminal.h"

VOKPC_NO_TERMINAL;

int main(int argc, char** argv) {
    const char* log = getenv("VMODE_LOG");
    if (!log || !*log) return 0;
    FILE* f = fopen(log, "a");
    if (!f) return 1;
    for (int i = 1; i < argc; ++i) fprintf(f, i > 1 ? " %s" : "%s", argv[i]);
    fputc('\n', f);
    return fclose(f) == 0 ? 0 : 1;
}
