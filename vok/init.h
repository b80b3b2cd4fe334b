// VOK.INI and the font.
#pragma once
#include <cstdint>

int16_t ReadInitFile(const char* name);
int16_t GetIntArg(const char* line, int16_t n);
int16_t LoadFontFile(const char* name);
