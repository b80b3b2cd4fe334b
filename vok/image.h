// The background picture (a GIF file) or the plain fill, and the palette entries of
// the configured colours.
#pragma once
#include <cstdint>

void DisplayBackgroundImage(const char* name);

// A watcher of the picture reader, told what it read and why it did not show the
// picture, so that a configuration checker can say so; the shell itself leaves it
// null. Each call names what happened, a number and a record, by `what`:
enum : uint8_t {
    PICTURE_SCREEN,   // record: the 7-byte logical screen descriptor, just read
    PICTURE_IMAGE,    // record: the 9-byte image descriptor, just read
    PICTURE_REFUSED,  // number: a REFUSED_ reason; the fill is shown instead
    PICTURE_DECODED,  // number: the decoder's result (not 0: refused); record: the int16_t rows handed out
};
// Why the reader refused a picture before decoding it.
enum : uint8_t {
    REFUSED_NOT_OPENED,
    REFUSED_SIGNATURE,          // no GIF87a or GIF89a
    REFUSED_SCREEN_SHORT,       // the file ends inside the logical screen descriptor
    REFUSED_TABLE_SIZE,         // the screen's colour table size field is not 256 colours
    REFUSED_TABLE_SHORT,        // the file ends inside the global colour table
    REFUSED_NO_IMAGE,           // no image separator before the end of the file
    REFUSED_IMAGE_SHORT,        // the file ends inside the image descriptor
    REFUSED_LOCAL_TABLE_SIZE,   // the image's own colour table is not 256 colours
    REFUSED_LOCAL_TABLE_SHORT,  // the file ends inside the image's colour table
    REFUSED_NO_TABLE,           // neither a global nor a local colour table
    REFUSED_WIDTH,              // a width of 0 or above the decoder's 16-bit signed row width
    REFUSED_NO_MEMORY,          // no memory for the read buffer
};
extern void (*picture_watch)(uint8_t what, int number, const void* record);
