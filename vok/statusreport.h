// The board status report line, taken apart in place.
#pragma once
#include <cstdint>

constexpr int MAX_SWITCHES = 9;

struct BoardStatus {
    const char* monitor;
    int16_t n;  // switches, 0 to 9
    const char* switch_name[MAX_SWITCHES];
    int16_t switch_state[MAX_SWITCHES];  // 0 off, anything else on
    const char* transfer_mode;
    const char* video_mode;
    const char* vmode_status;
    const char* bios_rev;
    const char* memory_size;
};

// Splits `report` (one line, its newline cut off) at its commas into `status`. Missing
// fields are null; a count outside 0 to 9 is taken as 0, so nothing is read beyond the
// line or beyond the nine switch slots.
void ParseBoardStatus(char* report, BoardStatus* status);

// Decimal text as the run-time converts it: blanks, a sign, digits. False when there
// are no digits (value 0); values beyond 16 bits are held at the limits.
bool DecimalValue(const char* text, int16_t* value);
