// The LZW decoder of GIF raster data: bytes in through get_byte, rows out through
// out_line, both supplied by the picture reader (image.cpp).
#pragma once
#include <cstdint>

// Results of decoder besides 0 (done) and the negative values passed up unchanged
// from get_byte (at the code size byte) and from out_line.
constexpr int16_t DECODER_NO_ROW_BUFFER = -10;  // no row buffer (or no row width)
constexpr int16_t DECODER_BAD_CODE_SIZE = -20;  // initial code size outside 2 to 9
constexpr int16_t DECODER_BAD_STRING = -30;     // a string that overruns the stack or loops

// What out_line returns for the last row it wants (any positive value will do).
constexpr int16_t OUT_LINE_ENOUGH = 1;

// Decodes one image's raster data into rows of line_width pixels.
int16_t decoder(int16_t line_width);

// Codes met that were above the next free slot; counted over the whole run.
extern uint16_t bad_code_count;

// Provided by the caller of decoder: the next data byte (0 to 255) or a negative
// value when none can be read; one finished row, 0 to go on, positive when no further
// row is wanted (the decode then ends with 0), or negative to stop.
int16_t get_byte();
int16_t out_line(uint8_t* pixels, int16_t count);
