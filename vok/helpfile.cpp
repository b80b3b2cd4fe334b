// A text file from the program directory shown in a window that grows upwards from a
// fixed bottom line and spans nearly the whole screen width.
#include <cstdint>
#include <cstdio>

#include "vok/drawmenu.h"
#include "vok/globals.h"
#include "vok/menufile.h"
#include "vok/strings.h"

SaveRect* DispHelpFile(const Position* pos, const char* file_name) {
    const int16_t cw = char_width, ch = char_height;
    if (!pos || !file_name || cw <= 0 || ch <= 0) return nullptr;

    FILE* file = OpenVokTextFile(file_name);
    if (!file) return nullptr;

    const int16_t x = pos->x, y = pos->y;
    const int16_t width = static_cast<int16_t>(scr_dx / cw - 3);

    // The frame reaches 6 pixels above the first text row, so that row can be no
    // higher than this; a longer file shows its first lines only.
    const int32_t top_row = (6 + ch - 1) / ch;
    const int32_t fit = static_cast<int32_t>(y) - top_row + 1;

    // First pass: how many rows the window needs (the window is drawn before any text).
    // Each line of the file is one row: a line longer than the line buffer shows its
    // first part (the window cuts it sooner), and the rest is not shown as a row of its
    // own.
    int32_t lines = 0;
    while (lines <= fit && RdTextLine(io_buffer, IO_BUFFER_SIZE, file)) ++lines;
    if (lines > fit) {
        lines = fit;
        if (lines <= 0) {
            fclose(file);
            return nullptr;
        }
    }

    // A window that cannot be placed is not drawn (null).
    const int32_t first_row = y - lines + 1;
    Position at = {x, static_cast<int16_t>(first_row)};
    SaveRect* saved =
        width < 0 || first_row > INT16_MAX ? nullptr : DrawBox(&at, width, static_cast<int16_t>(lines));
    if (!saved) {
        fclose(file);
        return nullptr;
    }

    // Long lines run on over the frame and shadow, but never beyond the saved area,
    // so that taking the window away leaves nothing behind.
    uint8_t colour = vok_rgb[HELP_TEXT].lut_index;
    rewind(file);
    for (int32_t row = 0; row < lines && RdTextLine(io_buffer, IO_BUFFER_SIZE, file); ++row) {
        ClipOffNewLine(io_buffer);
        DispBoxString(&at, width, x, static_cast<int16_t>(first_row + row), io_buffer, colour);
    }
    fclose(file);
    return saved;
}
