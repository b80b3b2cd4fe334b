// Releasing the shell's records. The caller clears its own reference afterwards.
#pragma once

#include "vok/records.h"

void FreeMenuList(MenuList* menu);
void FreeMenuEntry(MenuEntry* entry);
void FreeAction(Action* action);
void FreeSaveRectList(SaveRect* list);
void FreeInputList(InputString* list);
