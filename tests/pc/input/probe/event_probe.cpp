// Prints each event as "button x y key" (key in hex) and, like the shell, waits for the
// buttons to be released after a left click. Esc ends it. With the argument "keys" it
// reads the keyboard alone, in a kbhit loop, and prints each byte.
#include <cstdio>
#include <cstring>

#include "mmouse/mmouse.h"
#include "pc/rt/crt.h"
#include "pc/rt/dosmain.h"

int main(int argc, char** argv) {
    if (argc > 1 && !std::strcmp(argv[1], "keys")) {
        for (;;) {
            while (!crt::kbhit()) {
            }
            int c = crt::getch();
            std::printf("%d\n", c);
            std::fflush(stdout);
            if (c == 27) return 0;
        }
    }
    if (InitMouse()) {
        SetMouseSize(0, 0, 639, 479);
        SetMousePos(480, 240);
    }
    for (;;) {
        int16_t x, y;
        uint16_t key;
        int16_t flag = GetEvent(&x, &y, &key);
        std::printf("%d %d %d %04X\n", flag, x, y, key);
        std::fflush(stdout);
        if (flag == 1) Flag0Wait(nullptr);
        if (key == 0x1B) return 0;
    }
}
