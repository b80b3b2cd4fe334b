// Line scanning shared by VOK.INI, the menu files and the board status report.
// Every text returned is a new block from AllocMem, owned by the caller.
#pragma once
#include <cstdint>

char* CopyQuotedString(const char* line, int16_t n);
char* CopyStringArg(const char* line, int16_t n);
const char* SkipWhiteSpace(const char* text);
char* ReplaceString(const char* text, const char* pattern, const char* replacement);
void ClipOffNewLine(char* text);
