// mmouse: mouse and keyboard events, record and play files, button waits.
#pragma once
#include <cstdint>

int16_t InitMouse();
void SetMouseSize(int16_t x0, int16_t y0, int16_t x1, int16_t y1);
void SetMousePos(int16_t x, int16_t y);
void GetMouseDeltas(int16_t* dx, int16_t* dy);
int16_t GetMouse(int16_t* x, int16_t* y);
int16_t GetMouseEvent(int16_t* x, int16_t* y);
int16_t GetEvent(int16_t* x, int16_t* y, uint16_t* key);
void OpenRecordFile(const char* f_name);
void OpenPlayFile(const char* f_name);

// The routine called with the pointer position after every poll of the waits.
using MouseRoutine = int (*)(int16_t x, int16_t y);
void Flag0Wait(MouseRoutine routine);
void FlagChangeWait(MouseRoutine routine, int16_t flag_in);
