// vokvga: the graphics library. Display initialisation and banks, drawing primitives,
// the colour table, the cursor sprite, monitors and BIOS video modes.
#pragma once
#include <cstdint>

// ---- Display initialisation and bank switching --------------------------------
struct AddrEntry {
    uint16_t offset;  // offset of the line's first pixel in its bank
    // Bank of the first pixel only; the rest of the line may run into the next one.
    uint16_t bank;
};

// The installed routine also records the bank in vga_bank, which stepping to the next or previous
// bank relies on.
extern void (*set_vga_bank_ptr)(uint8_t bank);
extern uint8_t vga_bank;
extern uint8_t vga_max_bank;
// Bytes from one scan line to the next; on a VESA board this comes from the mode information, not
// from the visible width.
extern uint16_t vga_bpl;
// Last valid coordinates, one less than the screen size.
extern uint16_t vga_max_x;
extern uint16_t vga_max_y;
extern AddrEntry addr_table[768];
// BIOS mode for each resolution code 0 to 3, here and in vesa_modes; a 0 entry makes that board's
// initialisation return 0.
extern uint8_t tseng_modes[4];
extern uint16_t vesa_modes[4];
extern uint8_t mode_info[256];

// Returns 1 once a board is set up, 0 when neither kind is. Any clr_scr other than 1 asks the BIOS
// to keep display memory.
int16_t InitVga(int16_t res, int16_t clr_scr);
int16_t InitVESA(int16_t res, int16_t clr_scr);
int16_t InitET4000(int16_t res, int16_t clr_scr);
void GetScreenSize(uint16_t* width, uint16_t* height);
void WaitVrt();

// ---- Drawing primitives ---------------------------------------------------------
uint16_t RdPixel(uint16_t x_pos, uint16_t y_pos);
// RAST_OP 2 is XOR, 3 is OR, 4 is AND; any other value replaces the pixel.
void WrPixel(uint16_t x_pos, uint16_t y_pos, uint8_t value, uint8_t RAST_OP);
void RdHLine(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint8_t* buffer);
void WrHLine(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, const uint8_t* buffer);
void RepHLine(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint8_t value);
void RepVLine(uint16_t x_pos, uint16_t y_pos, uint16_t delta_y, uint8_t value);
// Rows follow each other in the buffer without padding, so an 11 by 21 rectangle takes 231 bytes.
void RdRect(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint16_t delta_y, uint8_t* buffer);
void WrRect(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint16_t delta_y, const uint8_t* buffer);
void SwRect(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint16_t delta_y, uint8_t* buffer);
void RepFRect(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint16_t delta_y, uint8_t value);
// The same call a second time brings the old pixels back.
void XorFRect(uint16_t x_pos, uint16_t y_pos, uint16_t delta_x, uint16_t delta_y, uint8_t value);
// Both corners are included: 10, 10 to 12, 12 outlines 3 by 3 pixels.
void RepURect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t value);
void RdLutValue(uint8_t index, uint8_t* r_ptr, uint8_t* g_ptr, uint8_t* b_ptr);
void WrLutValue(uint8_t index, uint8_t red, uint8_t gre, uint8_t blu);
void RdLutBuf(uint8_t index, uint16_t count, uint8_t* buffer);
void WrLutBuf(uint8_t index, uint16_t count, const uint8_t* buffer);

// ---- Mouse cursor sprite --------------------------------------------------------
void SetCursorColor(uint8_t fg, uint8_t bg);
void Cursor(int16_t x, int16_t y);
void CursorOn();
// Call before drawing under the arrow, or the next restore puts the old saved pixels over the new
// ones.
void CursorOff();
void DrawCursor();

// ---- Monitors and BIOS video mode -----------------------------------------------
int16_t MonoMonitorPresent();
void SelectMonitor(int16_t monitor);
void SetVideoMode(uint8_t mode);
uint8_t GetVideoMode();
