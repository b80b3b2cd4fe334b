// The input dialog of INPUT actions: asks for one value, checks it against its kind
// ("PATH", "FILE", "NUMBER") and stores it upper-cased in input_list.
#pragma once

#include "vok/records.h"

// How the dialog ended: the value was stored; Esc cancelled it (nothing stored, and
// the entry's further actions are not to run); Alt+Q (or the window's close) asks
// the shell to end.
enum : int16_t { INPUT_CANCELLED = 0, INPUT_ACCEPTED = 1, INPUT_QUIT = 2 };
int16_t GetUserInput(Action* action);
