// The board status window (F2) and the query of the active video mode, both fed by
// the status program's report line.
#pragma once

void ToggleBoardStatusWin();
void RemoveBoardStatusWin();
void DisplayBoardStatusWin();
void GetActiveVideoMode();
