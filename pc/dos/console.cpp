// Console output: characters to standard output, as the DOS console writes them.
#include <cstdio>

#include "pc/rt/crt.h"
#include "pc/machine/devices.h"

namespace crt {
int putch(int c) {
    std::putchar(c);
    // The bell is a character on standard output like any other; in a window it is
    // also heard as a tone.
    if (c == 7) {
        std::fflush(stdout);
        pc::frontend_bell();
    }
    return c;
}
}  // namespace crt
