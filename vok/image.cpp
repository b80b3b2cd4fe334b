// The background picture: a 256-colour GIF drawn from the top-left corner, or the
// plain fill in default_background. Either way every configured colour gets the
// palette entry that all later drawing uses.
#include "vok/image.h"

#include <cstdint>
#include <cstring>

#include "dos/alloc.h"
#include "pc/rt/crt.h"
#include "vok/decoder.h"
#include "vok/globals.h"
#include "vok/menufile.h"
#include "vokvga/vga.h"

namespace {

constexpr uint16_t READ_BUF_SIZE = 32768;
constexpr int COLOR_TABLE_SIZE = 768;   // 256 red, green, blue triples
constexpr uint8_t IMAGE_SEPARATOR = 0x2C;
constexpr uint8_t EXTENSION_INTRODUCER = 0x21;
constexpr uint8_t TABLE_PRESENT = 0x80;
constexpr uint8_t TABLE_SIZE_BITS = 0x07;
constexpr uint8_t TABLE_SIZE_256 = 7;

int gif_file = -1;
uint8_t color_table[COLOR_TABLE_SIZE];
uint8_t* read_buf = nullptr;
uint16_t read_pos;
uint16_t unserved;   // bytes of the last read not yet handed out
int16_t next_row;

void Watch(uint8_t what, int number = 0, const void* record = nullptr) {
    if (picture_watch) picture_watch(what, number, record);
}

int16_t Refuse(uint8_t why) {
    Watch(PICTURE_REFUSED, why);
    return 0;
}

bool ReadBytes(void* buffer, unsigned count) {
    return crt::read(gif_file, buffer, count) == static_cast<int>(count);
}

int16_t CheckGifSignature() {
    char sig[6];
    if (!ReadBytes(sig, sizeof sig)) return 0;
    return std::memcmp(sig, "GIF87a", 6) == 0 || std::memcmp(sig, "GIF89a", 6) == 0;
}

// Passes over everything up to the image separator, one byte at a time. Extension
// blocks are passed over whole, so that a 0x2C byte in their data (a comment, a
// transparent colour 44) is not taken for the separator.
bool SkipToImage() {
    uint8_t b;
    for (;;) {
        if (!ReadBytes(&b, 1)) return false;
        if (b == IMAGE_SEPARATOR) return true;
        if (b != EXTENSION_INTRODUCER) continue;
        uint8_t label;
        if (!ReadBytes(&label, 1)) return false;
        for (;;) {
            uint8_t len;
            uint8_t data[255];
            if (!ReadBytes(&len, 1)) return false;
            if (len == 0) break;
            if (!ReadBytes(data, len)) return false;
        }
    }
}

void LoadGifPalette() {
    for (int i = 0; i < COLOR_TABLE_SIZE; ++i) color_table[i] = static_cast<uint8_t>(color_table[i] >> 2);
    WrLutBuf(0, 256, color_table);
}

// Squared distance of a palette entry from a configured colour, in 6-bit components.
int16_t ColorDistance(const uint8_t* entry, const ColorSpec* color) {
    int16_t dr = static_cast<int16_t>(entry[0] - (color->red >> 2));
    int16_t dg = static_cast<int16_t>(entry[1] - (color->green >> 2));
    int16_t db = static_cast<int16_t>(entry[2] - (color->blue >> 2));
    return static_cast<int16_t>(dr * dr + dg * dg + db * db);
}

bool SameDacColor(const ColorSpec& a, const ColorSpec& b) {
    return a.red >> 2 == b.red >> 2 && a.green >> 2 == b.green >> 2 && a.blue >> 2 == b.blue >> 2;
}

// Gives every configured colour the nearest palette entry, the lowest one on a tie.
void MatchColorsToPalette() {
    uint8_t* lut = static_cast<uint8_t*>(AllocMem(static_cast<uint32_t>(COLOR_TABLE_SIZE)));
    if (!lut) return;
    RdLutBuf(0, 256, lut);
    for (int k = 0; k < NUM_RGB; ++k) {
        // A colour configured before gets the same entry without a search: the
        // distance looks at nothing but the three 6-bit values.
        int same = 0;
        while (same < k && !SameDacColor(vok_rgb[same], vok_rgb[k])) ++same;
        if (same < k) {
            vok_rgb[k].lut_index = vok_rgb[same].lut_index;
            continue;
        }
        int16_t best = 0x7FFF;
        for (int i = 0; i < 256; ++i) {
            int16_t d = ColorDistance(lut + 3 * i, &vok_rgb[k]);
            if (d < best) {
                best = d;
                vok_rgb[k].lut_index = static_cast<uint8_t>(i);
            }
        }
    }
    FreeMem(lut);
}

// Steps 2 on of showing the picture, with the file open; 1 when it was shown.
int16_t ShowOpenGif() {
    if (!CheckGifSignature()) return Refuse(REFUSED_SIGNATURE);
    uint8_t screen[7];  // logical screen descriptor
    if (!ReadBytes(screen, sizeof screen)) return Refuse(REFUSED_SCREEN_SHORT);
    Watch(PICTURE_SCREEN, 0, screen);
    const uint8_t screen_flags = screen[4];
    const uint8_t background = screen[5];
    // Only pictures of 256 colours are shown.
    if ((screen_flags & TABLE_SIZE_BITS) != TABLE_SIZE_256) return Refuse(REFUSED_TABLE_SIZE);
    if ((screen_flags & TABLE_PRESENT) && !ReadBytes(color_table, COLOR_TABLE_SIZE))
        return Refuse(REFUSED_TABLE_SHORT);

    if (!SkipToImage()) return Refuse(REFUSED_NO_IMAGE);
    uint8_t image[9];  // image descriptor
    if (!ReadBytes(image, sizeof image)) return Refuse(REFUSED_IMAGE_SHORT);
    Watch(PICTURE_IMAGE, 0, image);
    const uint16_t width = static_cast<uint16_t>(image[4] | (image[5] << 8));
    const uint8_t image_flags = image[8];
    if (image_flags & TABLE_PRESENT) {
        if ((image_flags & TABLE_SIZE_BITS) != TABLE_SIZE_256) return Refuse(REFUSED_LOCAL_TABLE_SIZE);
        if (!ReadBytes(color_table, COLOR_TABLE_SIZE)) return Refuse(REFUSED_LOCAL_TABLE_SHORT);
    } else if (!(screen_flags & TABLE_PRESENT)) {
        return Refuse(REFUSED_NO_TABLE);
    }
    // The decoder's line width is 16-bit signed.
    if (width == 0 || width > 0x7FFF) return Refuse(REFUSED_WIDTH);

    LoadGifPalette();
    RepFRect(0, 0, static_cast<uint16_t>(scr_dx), static_cast<uint16_t>(scr_dy), background);

    read_buf = static_cast<uint8_t*>(AllocMem(static_cast<uint32_t>(READ_BUF_SIZE)));
    if (!read_buf) return Refuse(REFUSED_NO_MEMORY);
    read_pos = 0;
    unserved = 0;
    next_row = 0;
    int16_t result = decoder(static_cast<int16_t>(width));
    Watch(PICTURE_DECODED, result, &next_row);
    FreeMem(read_buf);
    read_buf = nullptr;
    return result == 0;
}

int16_t ShowGifFile(const char* name) {
    gif_file = OpenVokBinaryFile(name);
    if (gif_file < 0) return Refuse(REFUSED_NOT_OPENED);
    int16_t shown = ShowOpenGif();
    crt::close(gif_file);
    gif_file = -1;
    return shown;
}

}  // namespace

void (*picture_watch)(uint8_t what, int number, const void* record) = nullptr;

int16_t get_byte() {
    if (unserved == 0) {
        if (!read_buf || gif_file < 0) return -1;
        int n = crt::read(gif_file, read_buf, READ_BUF_SIZE);
        if (n <= 0) return -1;
        unserved = static_cast<uint16_t>(n);
        read_pos = 0;
    }
    --unserved;
    return read_buf[read_pos++];
}

// Rows wider than the screen are cut at its right edge. Once the screen's last row is
// drawn no further row could be seen, so the decode ends there: a picture that
// expands to far more rows than the screen has costs no more than one that fits.
int16_t out_line(uint8_t* pixels, int16_t count) {
    if (next_row < scr_dy && count > 0) {
        int16_t n = count < scr_dx ? count : scr_dx;
        if (n > 0) WrHLine(0, static_cast<uint16_t>(next_row), static_cast<uint16_t>(n), pixels);
    }
    if (next_row < 0x7FFF) ++next_row;
    return next_row >= scr_dy ? OUT_LINE_ENOUGH : 0;
}

void DisplayBackgroundImage(const char* name) {
    if (ShowGifFile(name)) {
        MatchColorsToPalette();
        return;
    }
    WrLutValue(0, 0, 0, 0);
    for (int k = 0; k < NUM_RGB; ++k) {
        const uint8_t entry = static_cast<uint8_t>(12 - k);
        WrLutValue(entry, static_cast<uint8_t>(vok_rgb[k].red >> 2), static_cast<uint8_t>(vok_rgb[k].green >> 2),
                   static_cast<uint8_t>(vok_rgb[k].blue >> 2));
        vok_rgb[k].lut_index = entry;
    }
    RepFRect(0, 0, static_cast<uint16_t>(scr_dx), static_cast<uint16_t>(scr_dy), vok_rgb[DEFAULT_BACKGROUND].lut_index);
}
