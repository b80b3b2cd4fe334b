// Button waits: poll the mouse until the buttons are released or change, calling the
// routine with each new position.
#include "mmouse/mmouse.h"

void Flag0Wait(MouseRoutine routine) {
    int16_t x, y, flag;
    do {
        flag = GetMouse(&x, &y);
        if (routine) routine(x, y);
    } while (flag != 0);
}

void FlagChangeWait(MouseRoutine routine, int16_t flag_in) {
    int16_t x, y, flag;
    do {
        flag = GetMouse(&x, &y);
        if (routine) routine(x, y);
    } while (flag == flag_in);
}
