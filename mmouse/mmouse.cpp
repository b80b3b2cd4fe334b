// mmouse: one kind of event from the mouse driver and the console keyboard. The pointer
// is kept here, in half pixels, from the driver's motion counters; the driver's own
// position and cursor are never used.
#include "mmouse/mmouse.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pc/rt/crt.h"
#include "pc/rt/event_files.h"
#include "pc/rt/regs.h"

namespace {
int16_t mouse_active = 0;
int16_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
int16_t x_pos = 0, y_pos = 0;
FILE* record_file = nullptr;
FILE* play_file = nullptr;

// Positions are clamped in host integers first, so that a burst of motion or a far-off
// position ends at the edge instead of wrapping round to the other side.
int16_t clamp_to(int v, int16_t lo, int16_t hi) { return static_cast<int16_t>(std::clamp<int>(v, lo, hi)); }
int16_t half_units(int16_t pixels) { return clamp_to(2 * pixels, INT16_MIN, INT16_MAX); }

void Clamp() {
    x_pos = clamp_to(x_pos, min_x, max_x);
    y_pos = clamp_to(y_pos, min_y, max_y);
}

int16_t MouseCall(uint16_t function) {
    REGS r{};
    r.x.ax = function;
    int86(0x33, &r, &r);
    return static_cast<int16_t>(r.x.ax);
}

// The streams are closed when the program ends, whichever way it ends normally, so
// that a record is complete on disk.
void CloseEventFiles() {
    if (record_file) std::fclose(record_file);
    if (play_file) std::fclose(play_file);
    record_file = play_file = nullptr;
}

void CloseAtExit() {
    static bool registered = false;
    if (!registered) std::atexit(CloseEventFiles);
    registered = true;
}

void PutWord(uint8_t* p, uint16_t w) {
    p[0] = static_cast<uint8_t>(w & 0xFF);
    p[1] = static_cast<uint8_t>(w >> 8);
}
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// One record from the play file; false when it is used up, or ends inside a record:
// the file is then closed and events come from the devices again.
bool PlayRecord(int16_t* x, int16_t* y, int16_t* flag, uint16_t* key) {
    uint8_t rec[8];
    if (std::fread(rec, 1, sizeof rec, play_file) != sizeof rec) {
        std::fclose(play_file);
        play_file = nullptr;
        return false;
    }
    *x = static_cast<int16_t>(Word(rec));
    *y = static_cast<int16_t>(Word(rec + 2));
    *flag = static_cast<int16_t>(Word(rec + 4));
    *key = Word(rec + 6);
    return true;
}

void RecordEvent(int16_t x, int16_t y, int16_t flag, uint16_t key) {
    uint8_t rec[8];
    PutWord(rec, static_cast<uint16_t>(x));
    PutWord(rec + 2, static_cast<uint16_t>(y));
    PutWord(rec + 4, static_cast<uint16_t>(flag));
    PutWord(rec + 6, key);
    // Each event reaches the file at once, so a session cut short still replays. A
    // record that cannot be written (a full disk) ends the recording: the machine
    // warns once, and a record with a gap would replay wrong.
    if (std::fwrite(rec, 1, sizeof rec, record_file) != sizeof rec || std::fflush(record_file) != 0) {
        pc::input::record_failed();
        std::fclose(record_file);
        record_file = nullptr;
    }
}
}  // namespace

int16_t InitMouse() {
    if (MouseCall(0x0000) == 0) return 0;
    mouse_active = 1;
    MouseCall(0x0002);
    return 1;
}

void SetMouseSize(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    if (x0 > x1) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    min_x = half_units(x0);
    max_x = half_units(x1);
    min_y = half_units(y0);
    max_y = half_units(y1);
    Clamp();
}

void SetMousePos(int16_t x, int16_t y) {
    x_pos = half_units(x);
    y_pos = half_units(y);
    Clamp();
}

void GetMouseDeltas(int16_t* dx, int16_t* dy) {
    REGS r{};
    r.x.ax = 0x000B;
    int86(0x33, &r, &r);
    *dx = static_cast<int16_t>(r.x.cx);
    *dy = static_cast<int16_t>(r.x.dx);
}

int16_t GetMouse(int16_t* x, int16_t* y) {
    int16_t dx, dy;
    GetMouseDeltas(&dx, &dy);
    x_pos = clamp_to(x_pos + dx, min_x, max_x);
    y_pos = clamp_to(y_pos + dy, min_y, max_y);
    *x = static_cast<int16_t>(x_pos / 2);
    *y = static_cast<int16_t>(y_pos / 2);
    REGS r{};
    r.x.ax = 0x0003;
    int86(0x33, &r, &r);
    return static_cast<int16_t>(r.x.bx);
}

int16_t GetMouseEvent(int16_t* x, int16_t* y) {
    int16_t ox, oy;
    GetMouse(&ox, &oy);
    int16_t flag;
    do {
        flag = GetMouse(x, y);
    } while (flag == 0 && *x == ox && *y == oy);
    return flag;
}

int16_t GetEvent(int16_t* x, int16_t* y, uint16_t* key) {
    int16_t flag;
    if (play_file && PlayRecord(x, y, &flag, key)) return flag;

    int16_t oflag = 0, ox = 0, oy = 0;
    if (mouse_active) oflag = GetMouse(&ox, &oy);
    *key = 0;
    do {
        if (mouse_active) {
            flag = GetMouse(x, y);
        } else {
            flag = 0;
            *x = *y = 0;
        }
        if (crt::kbhit()) {
            int c = crt::getch();
            if (c != 0) *key = static_cast<uint16_t>(c);
            else *key = static_cast<uint16_t>(0xFF00 + crt::getch());
        }
    } while (*key == 0 && flag == oflag && *x == ox && *y == oy);

    if (record_file) RecordEvent(*x, *y, flag, *key);
    return flag;
}

void OpenRecordFile(const char* f_name) {
    if (record_file) std::fclose(record_file);
    record_file = crt::fopen(f_name, "wb");
    CloseAtExit();
}

void OpenPlayFile(const char* f_name) {
    if (play_file) std::fclose(play_file);
    play_file = crt::fopen(f_name, "rb");
    CloseAtExit();
}

// The machine's record and play settings open the files before the program starts.
namespace {
const bool event_files_registered = (pc::input::register_event_files(OpenRecordFile, OpenPlayFile), true);
}
