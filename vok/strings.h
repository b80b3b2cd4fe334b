// Line scanning shared by VOK.INI, the menu files and the board status report.
// Every text returned is a new block from AllocMem, owned by the caller.
#pragma once
#include <cstddef>
#include <cstdint>

// A new block holding the `len` characters at `from`, zero-terminated; null when memory is out.
char* CopyText(const char* from, size_t len);

char* CopyQuotedString(const char* line, int16_t n);
char* CopyStringArg(const char* line, int16_t n);
const char* SkipWhiteSpace(const char* text);
char* ReplaceString(const char* text, const char* pattern, const char* replacement);
// ReplaceString that also carries one mark a character: the characters taken from `text`
// keep their marks in `mask` (0 without one), those of a replacement are marked 1. With
// `result_mask`, the result's marks are put there as a new block of the result's length
// plus one. Null, and no marks, when memory runs out or the result does not fit.
char* ReplaceMarked(const char* text, const uint8_t* mask, const char* pattern, const char* replacement,
                    uint8_t** result_mask);
void ClipOffNewLine(char* text);

// Upper case as DOS file names and the shell's values have it: a to z only, every other
// character as it is.
inline char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The same for each character of a text, in place; null is left alone.
void UpperCaseText(char* text);
