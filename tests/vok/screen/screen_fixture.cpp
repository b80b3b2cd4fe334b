/*
 * Sets up the display board and the global colours, font and path that the drawing code reads,
 * then lets tests compare display memory with what they expect. SetUp must run first, since pixel
 * access takes offset y * 640 + x and so needs its check that the pitch is 640. The glyph reader
 * decodes the same packed bits that the font loader writes, which lets a cell check predict each
 * pixel.
 */
#include "screen_fixture.h"

#include <algorithm>
#include <cstring>

#include "dos/alloc.h"
#include "vokvga/vga.h"

namespace vok_test {

void ScreenFixture::SetUp() {
    BoardFixture::SetUp();
    ASSERT_EQ(InitVga(1, 1), 1);
    ASSERT_EQ(pc::board::picture().pitch, 640);
    scr_dx = 640;
    scr_dy = 480;
    const uint8_t lut[NUM_RGB] = {FILL, HELP, ACTIVE, INACTIVE, BACK, FRAME, BORDER, SHADOW, 20, 21, 22, 23};
    for (int i = 0; i < NUM_RGB; ++i) vok_rgb[i].lut_index = lut[i];
    LoadDefaultFont();
    Fill(FILL);
    vok_str[EXE_PATH] = exe_dir;  // help files are read from the scratch drive's root
}

// The globals outlive the fixture, so pointers into its members exe_dir and font are cleared
// before those members are destroyed.
void ScreenFixture::TearDown() {
    vok_str[EXE_PATH] = nullptr;
    font_data = nullptr;
    char_width = 8;
    char_height = 16;
    BoardFixture::TearDown();
}

std::vector<void*> ScreenFixture::TakeAllMemory() {
    std::vector<void*> blocks;
    // A size is retried until it fails and only then halved, so the loop ends once not even 16
    // bytes can be had.
    for (uint32_t size = 65536; size >= 16;)
        if (void* p = AllocMem(size))
            blocks.push_back(p);
        else
            size /= 2;
    return blocks;
}

void ScreenFixture::FreeBlocks(const std::vector<void*>& blocks) {
    for (void* p : blocks) FreeMem(p);
}

void ScreenFixture::LoadFont(int16_t cw, int16_t ch, const std::function<bool(int, int)>& bit) {
    // The slot is sized for rows padded to whole bytes, but the bits are packed without padding: a
    // 12x20 glyph has 40 bytes and fills the first 30.
    size_t slot = static_cast<size_t>((cw + 7) / 8) * ch;
    font.assign(256 * slot, 0);
    for (int c = 0; c < 256; ++c)
        for (int i = 0; i < cw * ch; ++i)
            if (bit(c, i)) font[c * slot + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    // Set after assign, which may move the buffer.
    font_data = font.data();
    char_width = cw;
    char_height = ch;
}

void ScreenFixture::LoadDefaultFont() {
    LoadFont(8, 16, [](int c, int i) {
        int row = i / 8, col = i % 8;
        if (c == ' ' || row == 0 || row == 15) return false;
        return ((c * 37 + row * 11 + col * 5) % 7) < 3;
    });
}

bool ScreenFixture::GlyphBit(int c, int px, int py) const {
    // In a 12-pixel-wide font, pixel (3, 1) is bit 15, the lowest bit of byte 1.
    int i = py * char_width + px;
    size_t slot = static_cast<size_t>((char_width + 7) / 8) * char_height;
    return (font[c * slot + i / 8] >> (7 - i % 8)) & 1;
}

uint8_t ScreenFixture::Px(int x, int y) const { return at(y * 640 + x); }
void ScreenFixture::SetPx(int x, int y, uint8_t v) { at(y * 640 + x) = v; }

void ScreenFixture::Fill(uint8_t v) {
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) SetPx(x, y, v);
}

void ScreenFixture::FillRandom(uint32_t seed) {
    std::mt19937 rng(seed);
    uint8_t* m = vram();
    for (uint32_t i = 0; i < pc::board::memory_size; ++i) m[i] = static_cast<uint8_t>(rng());
}

std::vector<uint8_t> ScreenFixture::Memory() const {
    return std::vector<uint8_t>(vram(), vram() + pc::board::memory_size);
}

long ScreenFixture::Changed(const std::vector<uint8_t>& before) const {
    const uint8_t* now = vram();
    size_t n = std::min<size_t>(before.size(), pc::board::memory_size);
    if (std::memcmp(now, before.data(), n) != 0)
        for (size_t i = 0; i < n; ++i)
            if (now[i] != before[i]) return static_cast<long>(i);
    // A shorter snapshot that matches so far counts as differing at its end.
    return n == pc::board::memory_size ? -1 : static_cast<long>(n);
}

long ScreenFixture::ScreenChanged(const std::vector<uint8_t>& before) const {
    const size_t n = 640 * 480;
    if (before.size() < n) return 0;
    const uint8_t* now = vram();
    if (std::memcmp(now, before.data(), n) != 0)
        for (size_t i = 0; i < n; ++i)
            if (now[i] != before[i]) return static_cast<long>(i);
    return -1;
}

// A mismatch ends only this helper at its first wrong pixel; the calling test goes on.
void ScreenFixture::ExpectCell(int col, int row, unsigned char c, uint8_t fg, uint8_t bg) const {
    int x0 = col * char_width, y0 = row * char_height;
    for (int py = 0; py < char_height; ++py)
        for (int px = 0; px < char_width; ++px)
            ASSERT_EQ(Px(x0 + px, y0 + py), GlyphBit(c, px, py) ? fg : bg)
                << "cell (" << col << ", " << row << ") code " << int(c) << " pixel (" << px << ", " << py
                << ")";
}

}  // namespace vok_test
