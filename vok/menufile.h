// Data files beside the shell, and the menu file reader.
#pragma once
#include <cstdint>
#include <cstdio>

#include "vok/records.h"

// Files named relative to the program directory (vok_str slot 0).
FILE* OpenVokTextFile(const char* name);
int OpenVokBinaryFile(const char* name);

MenuList* RdMenuFile(const char* name);
MenuEntry* RdEntry(MenuList* menu, const char* line);
MenuEntry* RdSubmenu(MenuList* menu, const char* line);
Action* RdActionList(FILE* file);
Action* ParseAction(Action** list, uint8_t kind, const char* rest);
