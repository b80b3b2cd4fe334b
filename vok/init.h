// VOK.INI and the font.
#pragma once
#include <cstdint>

// The kind of a key's value; KEY_READ once the key has been read.
enum : uint8_t { KEY_READ = 0, KEY_WORD = 1, KEY_QUOTED = 2, KEY_COLOR = 4, KEY_POSITION = 5 };

// One key of VOK.INI: its name, the kind of its value and where the value goes (a
// Position, a ColorSpec or a vok_str slot).
struct InitKey {
    const char* name;
    uint8_t kind;
    void* target;
};
// The 37 keys in the order of their messages, ended by a row whose name is null.
extern InitKey init_keys[];

// Reads the keys; prints, on standard output, why the shell cannot start with the
// file: 1 when every key was read, else 0.
int16_t ReadInitFile(const char* name);
int16_t GetIntArg(const char* line, int16_t n);
int16_t LoadFontFile(const char* name);

// The program directory for messages to the person who configures the shell: as the
// host names it, or as a DOS path when the host's name is not to be had.
const char* VokFolderName();
