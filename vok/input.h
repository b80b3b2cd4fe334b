// The input dialog of INPUT actions: asks for one value, checks it against its kind
// ("PATH", "FILE", "NUMBER") and stores it upper-cased in input_list.
#pragma once

#include "vok/records.h"

void GetUserInput(Action* action);
