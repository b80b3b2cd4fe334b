// Framed windows over saved screen areas, text in the loaded font, and menus.
#include "vok/drawmenu.h"

#include "dos/alloc.h"
#include "vok/create.h"
#include "vok/globals.h"
#include "vokvga/vga.h"

namespace {

// One character cell of screen pixels and the cell being composed over it.
constexpr int CELL_BUF_SIZE = 1024;
uint8_t screen_cell[CELL_BUF_SIZE];
uint8_t text_cell[CELL_BUF_SIZE];

uint8_t Lut(int slot) { return vok_rgb[slot].lut_index; }

// Saves a screen rectangle as a list of horizontal strips, none over 64 KiB. A strip
// that runs past the right or bottom edge is read as the primitives read it, on
// through display memory, and so written back the same way.
SaveRect* SaveBoxArea(int16_t x, int16_t y, int16_t width, int16_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    int32_t size = static_cast<int32_t>(width) * height;
    if (size <= 65536L) return CreateSaveRect(x, y, width, height);

    int16_t strip = static_cast<int16_t>(65536L / width);
    SaveRect* list = CreateSaveRect(x, y, width, strip);
    if (!list) return nullptr;
    SaveRect* last = list;
    y = static_cast<int16_t>(y + strip);
    height = static_cast<int16_t>(height - strip);
    while (height > 0) {
        int16_t rows = height < strip ? height : strip;
        SaveRect* next = CreateSaveRect(x, y, width, rows);
        if (!next) break;  // the window is drawn all the same; these rows stay unsaved
        last->next = next;
        last = next;
        y = static_cast<int16_t>(y + rows);
        height = static_cast<int16_t>(height - rows);
    }
    return list;
}

}  // namespace

int16_t BoxPlacement(const Position* pos, int16_t width, int16_t height) {
    if (!pos) return BOX_OFF_SCREEN;
    if (width < 0 || height < 0) return BOX_TOO_LARGE;
    const int32_t cw = char_width, ch = char_height;
    // The saved area: from the outer ring's top-left corner, window and shadow.
    const int32_t x = cw * pos->x - 6, y = ch * pos->y - 6;
    const int32_t dx = cw * width + 15, dy = ch * height + 15;
    if (dx <= 0 || dy <= 0 || dx > INT16_MAX || dy > INT16_MAX) return BOX_TOO_LARGE;
    return x >= 0 && x < scr_dx && y >= 0 && y < scr_dy ? BOX_PLACED : BOX_OFF_SCREEN;
}

int16_t CanPlaceBox(const Position* pos, int16_t width, int16_t height) {
    return BoxPlacement(pos, width, height) == BOX_PLACED;
}

int16_t BoxTextEnd(const Position* box, int16_t width) {
    const int16_t cw = char_width > 0 ? char_width : 1;
    // The saved area ends 9 pixels right of the last text cell of the inside.
    return static_cast<int16_t>(box->x + width + 9 / cw);
}

void DispBoxString(const Position* box, int16_t width, int16_t column, int16_t row, const char* text,
                   uint8_t colour) {
    if (!box || !text) return;
    const int16_t end = BoxTextEnd(box, width);
    char cell[2] = {0, 0};
    for (const char* p = text; *p && column < end; ++p, ++column) {
        cell[0] = *p;
        DispString(column, row, cell, colour);
    }
}

SaveRect* DrawBox(const Position* pos, int16_t width, int16_t height) {
    // Only a saved area that starts on the screen can be put back: the primitives
    // would draw the rest of any other window and restore none of it.
    if (!CanPlaceBox(pos, width, height)) return nullptr;
    const int16_t cw = char_width, ch = char_height;

    // The inside, with a 2-pixel margin of background around the text cells.
    int16_t x0 = static_cast<int16_t>(cw * pos->x - 2);
    int16_t y0 = static_cast<int16_t>(ch * pos->y - 2);
    int16_t w = static_cast<int16_t>(cw * width + 4);
    int16_t h = static_cast<int16_t>(ch * height + 4);

    // Four rings on the left and top; four rings and a 3-pixel shadow right and below.
    SaveRect* saved = SaveBoxArea(static_cast<int16_t>(x0 - 4), static_cast<int16_t>(y0 - 4),
                                  static_cast<int16_t>(w + 11), static_cast<int16_t>(h + 11));
    if (!saved) return nullptr;

    RepFRect(x0, y0, w, h, Lut(WINDOW_BACKGROUND));

    static const int ring_colour[4] = {WINDOW_FRAME, WINDOW_BORDER, WINDOW_BORDER, WINDOW_FRAME};
    for (int16_t i = 1; i <= 4; ++i)
        RepURect(static_cast<int16_t>(x0 - i), static_cast<int16_t>(y0 - i),
                 static_cast<int16_t>(x0 + w - 1 + i), static_cast<int16_t>(y0 + h - 1 + i),
                 Lut(ring_colour[i - 1]));

    // Corner marks across the two border rings.
    int16_t xo0 = static_cast<int16_t>(x0 - 4), yo0 = static_cast<int16_t>(y0 - 4);
    int16_t xo1 = static_cast<int16_t>(x0 + w + 3), yo1 = static_cast<int16_t>(y0 + h + 3);
    uint8_t frame = Lut(WINDOW_FRAME);
    RepHLine(xo0 + 1, yo0 + 10, 2, frame);
    RepHLine(xo1 - 2, yo0 + 10, 2, frame);
    RepHLine(xo0 + 1, yo1 - 10, 2, frame);
    RepHLine(xo1 - 2, yo1 - 10, 2, frame);
    RepVLine(xo0 + 10, yo0 + 1, 2, frame);
    RepVLine(xo0 + 10, yo1 - 2, 2, frame);
    RepVLine(xo1 - 10, yo0 + 1, 2, frame);
    RepVLine(xo1 - 10, yo1 - 2, 2, frame);

    // Drop shadow, 3 pixels down and right.
    uint8_t shadow = Lut(WINDOW_SHADOW);
    RepFRect(xo0 + 3, yo1 + 1, static_cast<uint16_t>(cw * width + 12), 3, shadow);
    RepFRect(xo1 + 1, yo0 + 3, 3, static_cast<uint16_t>(ch * height + 11), shadow);
    return saved;
}

void DispString(int16_t column, int16_t row, const char* text, uint8_t colour) {
    const int16_t cw = char_width, ch = char_height;
    if (!text || !font_data || cw <= 0 || ch <= 0) return;
    const int32_t pixels = static_cast<int32_t>(cw) * ch;
    if (pixels > CELL_BUF_SIZE) return;  // a cell must fit the two buffers
    const uint32_t slot = static_cast<uint32_t>((cw + 7) / 8) * static_cast<uint32_t>(ch);

    int16_t x = static_cast<int16_t>(cw * column);
    int16_t y = static_cast<int16_t>(ch * row);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const uint8_t* glyph = font_data + *p * slot;
        RdRect(x, y, cw, ch, screen_cell);
        // The glyph's bits run as one stream over the whole cell, row after row: eight
        // pixels from each of its bytes, the highest bit first.
        int32_t i = 0;
        for (const uint8_t* bits = glyph; i + 8 <= pixels; i += 8, ++bits)
            for (int k = 0; k < 8; ++k) text_cell[i + k] = (*bits >> (7 - k)) & 1 ? colour : screen_cell[i + k];
        if (i < pixels)
            for (const uint8_t last = glyph[i >> 3]; i < pixels; ++i)
                text_cell[i] = (last >> (7 - (i & 7))) & 1 ? colour : screen_cell[i];
        WrRect(x, y, cw, ch, text_cell);
        x = static_cast<int16_t>(x + cw);
    }
}

void RestoreScreen(const SaveRect* list) {
    for (const SaveRect* r = list; r; r = r->next)
        if (r->buffer && r->delta_x > 0 && r->delta_y > 0)
            WrRect(r->x_pos, r->y_pos, r->delta_x, r->delta_y, r->buffer);
}

int16_t DrawMenu(MenuList* menu) {
    if (!menu) return 0;
    menu->window_save = DrawBox(&menu->pos, menu->width, menu->rows);
    if (!menu->window_save) return 0;
    DrawMenuText(menu);
    return 1;
}

int16_t DrawMenuText(MenuList* menu) {
    if (!menu) return 0;
    const int16_t cw = char_width, ch = char_height;
    const int16_t X = menu->pos.x, Y = menu->pos.y, W = menu->width;
    uint8_t c = Lut(menu->active ? WINDOW_ACTIVE_TEXT : WINDOW_INACTIVE_TEXT);

    if (menu->label) {
        DispString(static_cast<int16_t>(X + 1), Y, menu->label, c);
        // The separator repeats the frame's colour pattern across the inside.
        int16_t x = static_cast<int16_t>(X * cw - 3);
        int16_t len = static_cast<int16_t>(W * cw + 6);
        int16_t p = static_cast<int16_t>((Y + 1) * ch + ch / 2 - 2);
        static const int line_colour[4] = {WINDOW_FRAME, WINDOW_BORDER, WINDOW_BORDER, WINDOW_FRAME};
        if (len > 0)
            for (int16_t i = 0; i < 4; ++i)
                RepHLine(x, static_cast<uint16_t>(p + i), len, Lut(line_colour[i]));
    }
    for (MenuEntry* e = menu->entries; e; e = e->next)
        if (e->label) DispString(static_cast<int16_t>(X + 1), static_cast<int16_t>(Y + e->row), e->label, c);
    if (menu->selected) ReverseEntryLabel(menu, menu->selected, c);
    return 1;
}

void ReverseEntryLabel(MenuList* menu, MenuEntry* entry, uint8_t colour) {
    if (!menu || !entry) return;
    const int16_t cw = char_width, ch = char_height;
    int16_t x = static_cast<int16_t>((menu->pos.x + 1) * cw - 3);
    int16_t y = static_cast<int16_t>((menu->pos.y + entry->row) * ch);
    int16_t w = static_cast<int16_t>((menu->width - 2) * cw + 5);
    int16_t h = static_cast<int16_t>(ch + 1);
    if (w <= 0 || h <= 0) return;

    // The bar is moved through one buffer, which holds at most 64 KiB.
    uint32_t size = static_cast<uint32_t>(w) * static_cast<uint32_t>(h);
    if (size > 65536UL) return;
    uint8_t* buf = static_cast<uint8_t*>(AllocMem(size));
    if (!buf) return;
    RdRect(x, y, w, h, buf);
    uint8_t back = Lut(WINDOW_BACKGROUND);
    for (uint32_t i = 0; i < size; ++i) buf[i] = buf[i] == colour ? back : colour;
    WrRect(x, y, w, h, buf);
    FreeMem(buf);
}
