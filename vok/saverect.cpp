// Saving a screen rectangle reads display memory, so it lives apart from the records
// that need no graphics library.
#include "dos/alloc.h"
#include "vok/create.h"
#include "vokvga/vga.h"

SaveRect* CreateSaveRect(int16_t x_pos, int16_t y_pos, int16_t delta_x, int16_t delta_y) {
    if (delta_x < 0 || delta_y < 0) return nullptr;
    auto* rect = static_cast<SaveRect*>(AllocMem(static_cast<uint32_t>(sizeof(SaveRect))));
    if (!rect) return nullptr;
    uint32_t size = static_cast<uint32_t>(delta_x) * static_cast<uint32_t>(delta_y);
    auto* buffer = static_cast<uint8_t*>(AllocMem(size));
    if (!buffer) {
        FreeMem(rect);
        return nullptr;
    }
    RdRect(static_cast<uint16_t>(x_pos), static_cast<uint16_t>(y_pos), static_cast<uint16_t>(delta_x),
           static_cast<uint16_t>(delta_y), buffer);
    rect->x_pos = x_pos;
    rect->y_pos = y_pos;
    rect->delta_x = delta_x;
    rect->delta_y = delta_y;
    rect->buffer = buffer;
    rect->next = nullptr;
    return rect;
}
