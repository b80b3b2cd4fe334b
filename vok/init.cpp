/*
 * Loads the shell's configuration and its font into the shared globals. ReadInitFile matches each
 * line of the file against a key table whose entries point straight at the variables to fill, then
 * uses the same table to report the keys that never turned up. LoadFontFile checks the header of a
 * font file before it replaces the current glyphs and cell size. The configuration reader works in
 * the shared io_buffer, so whatever that held before is lost.
 */
#include "vok/init.h"

#include <cstdio>
#include <cstring>

#include "dos/alloc.h"
#include "pc/rt/crt.h"
#include "vok/globals.h"
#include "vok/menufile.h"
#include "vok/strings.h"

// The kind tells how to parse the value and what type the target points to, so the two must agree.
// It is also the progress mark: KEY_READ replaces it once a key is dealt with, and a later call of
// ReadInitFile would skip that key. The null name ends both loops over the table.
InitKey init_keys[] = {
    {"main_menu_pos", KEY_POSITION, &vok_pos[MAIN_MENU_POS]},
    {"help_window_pos", KEY_POSITION, &vok_pos[HELP_WINDOW_POS]},
    {"board_status_pos", KEY_POSITION, &vok_pos[BOARD_STATUS_POS]},
    {"headline_pos", KEY_POSITION, &vok_pos[HEADLINE_POS]},
    {"key_desc_pos", KEY_POSITION, &vok_pos[KEY_DESC_POS]},
    {"query_pos", KEY_POSITION, &vok_pos[QUERY_POS]},
    {"default_background", KEY_COLOR, &vok_rgb[DEFAULT_BACKGROUND]},
    {"help_text", KEY_COLOR, &vok_rgb[HELP_TEXT]},
    {"window_active_text", KEY_COLOR, &vok_rgb[WINDOW_ACTIVE_TEXT]},
    {"window_inactive_text", KEY_COLOR, &vok_rgb[WINDOW_INACTIVE_TEXT]},
    {"window_background", KEY_COLOR, &vok_rgb[WINDOW_BACKGROUND]},
    {"window_frame", KEY_COLOR, &vok_rgb[WINDOW_FRAME]},
    {"window_border", KEY_COLOR, &vok_rgb[WINDOW_BORDER]},
    {"window_shadow", KEY_COLOR, &vok_rgb[WINDOW_SHADOW]},
    {"cursor_foreground", KEY_COLOR, &vok_rgb[CURSOR_FOREGROUND]},
    {"cursor_background", KEY_COLOR, &vok_rgb[CURSOR_BACKGROUND]},
    {"headline_color", KEY_COLOR, &vok_rgb[HEADLINE_COLOR]},
    {"key_desc_color", KEY_COLOR, &vok_rgb[KEY_DESC_COLOR]},
    {"status_prog", KEY_WORD, &vok_str[STATUS_PROG]},
    {"vmode_prog", KEY_WORD, &vok_str[VMODE_PROG]},
    {"main_menu_file", KEY_WORD, &vok_str[MAIN_MENU_FILE]},
    {"gif_image", KEY_WORD, &vok_str[GIF_IMAGE]},
    {"font_file", KEY_WORD, &vok_str[FONT_FILE]},
    {"invalid_number", KEY_QUOTED, &vok_str[INVALID_NUMBER]},
    {"invalid_path", KEY_QUOTED, &vok_str[INVALID_PATH]},
    {"invalid_file_name", KEY_QUOTED, &vok_str[INVALID_FILE_NAME]},
    {"switch_defs", KEY_QUOTED, &vok_str[SWITCH_DEFS]},
    {"monitor_mode", KEY_QUOTED, &vok_str[MONITOR_MODE]},
    {"transfer_mode", KEY_QUOTED, &vok_str[TRANSFER_MODE]},
    {"video_mode", KEY_QUOTED, &vok_str[VIDEO_MODE]},
    {"vmode_status", KEY_QUOTED, &vok_str[VMODE_STATUS]},
    {"bios_rev", KEY_QUOTED, &vok_str[BIOS_REV]},
    {"memory_size", KEY_QUOTED, &vok_str[MEMORY_SIZE]},
    {"on", KEY_QUOTED, &vok_str[ON_TEXT]},
    {"off", KEY_QUOTED, &vok_str[OFF_TEXT]},
    {"headline_text", KEY_QUOTED, &vok_str[HEADLINE_TEXT]},
    {"key_desc_text", KEY_QUOTED, &vok_str[KEY_DESC_TEXT]},
    {nullptr, KEY_READ, nullptr},
};

// The result may point into a static buffer that the next call overwrites. EXE_PATH has no key in
// the table, so it must be set before the configuration is read; while it is null the folder is an
// empty string.
const char* VokFolderName() {
    static char host[4096];
    const char* dir = vok_str[EXE_PATH];
    if (!dir) return "";
    // A program in a drive's root has the directory "C:".
    static char path[8];  // returned when the host has no name for it
    // In DOS a bare "C:" means the current directory of that drive, so the backslash is added to
    // name the root itself.
    if (dir[0] && dir[1] == ':' && !dir[2]) {
        path[0] = dir[0];
        path[1] = ':';
        path[2] = '\\';
        path[3] = 0;
        dir = path;
    }
    const char* h = crt::host_name(dir, host, sizeof host);
    return h ? h : dir;
}

// Returns 1 only when the file opened, every key was found and no key's line was cut. Errors do
// not stop the reading, so one run reports them all, and values already stored stay in place.
int16_t ReadInitFile(const char* name) {
    FILE* file = OpenVokTextFile(name);
    // Every message names the file as the shell's configuration, whatever name was
    // passed, and says in which folder the shell looked for it.
    if (!file) {
        const char* folder = VokFolderName();
        std::printf(*folder ? "ERROR: Can not open 'VOK.INI' in %s.\n" : "ERROR: Can not open 'VOK.INI'.\n", folder);
        return 0;
    }
    int16_t ok = 1;
    long line = 0;
    for (int16_t got; (got = RdTextLine(io_buffer, IO_BUFFER_SIZE, file)) != 0;) {
        ++line;
        // Names are compared as prefixes and the loop goes on after a match, so a new key must not
        // begin with the full name of another, or one line would fill both.
        for (InitKey* key = init_keys; key->name; ++key) {
            // The first letters first: most keys differ there, and a line meets every key.
            if (key->kind == KEY_READ || io_buffer[0] != key->name[0] ||
                std::strncmp(io_buffer, key->name, std::strlen(key->name)) != 0)
                continue;
            if (got == 2) {
                // What the cut leaves is not the value written.
                std::printf("VOK.INI:%ld: ERROR: the line of '%s' is longer than %d characters!\n", line, key->name,
                            IO_BUFFER_SIZE - 1);
                ok = 0;
                // Marked as read although nothing was stored, so that the final check does not
                // also call the key uninitialized.
                key->kind = KEY_READ;
                continue;
            }
            switch (key->kind) {
                case KEY_WORD:
                    *static_cast<char**>(key->target) = CopyStringArg(io_buffer, 2);
                    break;
                case KEY_QUOTED:
                    *static_cast<char**>(key->target) = CopyQuotedString(io_buffer, 1);
                    break;
                // Components are kept as written; the picture code drops the low two bits later,
                // turning 255 into 63 for the palette.
                case KEY_COLOR: {
                    auto* color = static_cast<ColorSpec*>(key->target);
                    color->red = GetIntArg(io_buffer, 2);
                    color->green = GetIntArg(io_buffer, 3);
                    color->blue = GetIntArg(io_buffer, 4);
                    break;
                }
                case KEY_POSITION: {
                    auto* pos = static_cast<Position*>(key->target);
                    pos->x = GetIntArg(io_buffer, 2);
                    pos->y = GetIntArg(io_buffer, 3);
                    break;
                }
                default:
                    break;
            }
            key->kind = KEY_READ;  // the first line for a key wins
        }
    }
    for (const InitKey* key = init_keys; key->name; ++key) {
        if (key->kind == KEY_READ) continue;
        std::printf("VOK.INI: ERROR: '%s' is uninitialized!\n", key->name);
        ok = 0;
    }
    std::fclose(file);
    return ok;
}

// A missing argument gives 0, the same as a written 0, and conversion stops at the first character
// that is not a digit, so "12x" gives 12.
int16_t GetIntArg(const char* line, int16_t n) {
    char* arg = CopyStringArg(line, n);
    if (!arg) return 0;
    const char* p = arg;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // 16-bit arithmetic: a number too large wraps as the run-time's conversion does.
    uint16_t value = 0;
    // For "70000" the last step makes 7000 * 10 = 70000, which is kept as 4464; "40000" fits the
    // unsigned value but is returned as -25536.
    for (; *p >= '0' && *p <= '9'; ++p) value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*p - '0'));
    if (negative) value = static_cast<uint16_t>(0u - value);
    FreeMem(arg);
    return static_cast<int16_t>(value);
}

namespace {
constexpr uint8_t FONT_SIGNATURE[2] = {0xAA, 0x55};
constexpr int FONT_HEADER = 8;
// The glyph data is read at once and addressed through one segment; the text
// renderer keeps one cell of pixels in buffers of 1,024 bytes.
constexpr uint32_t MAX_FONT_DATA = 65535;
constexpr int32_t MAX_CELL = 1024;
}  // namespace

// The globals change only after every check has passed, so a failed load leaves the font and cell
// size in use as they were.
int16_t LoadFontFile(const char* name) {
    int file = OpenVokBinaryFile(name);
    if (file < 0) return 0;
    uint8_t header[FONT_HEADER];
    if (crt::read(file, header, FONT_HEADER) != FONT_HEADER || header[0] != FONT_SIGNATURE[0] ||
        header[1] != FONT_SIGNATURE[1]) {
        crt::close(file);
        return 0;
    }
    // Both sizes are stored low byte first; the last two header bytes are not looked at.
    auto width = static_cast<int16_t>(header[2] | header[3] << 8);
    auto height = static_cast<int16_t>(header[4] | header[5] << 8);
    // Each glyph takes the bytes of a width rounded up to 8, times the height: 8 x 16 gives 16
    // bytes, 4096 for all 256. DispString computes its glyph offsets by the same rule, so the two
    // must change together.
    uint32_t size = width > 0 && height > 0
                        ? static_cast<uint32_t>((width + 7) / 8) * static_cast<uint32_t>(height) * 256u
                        : 0;
    // The cell limit also stops huge sizes whose byte count has wrapped around in 32 bits and
    // looks small; width times height itself cannot overflow here.
    if (size == 0 || size > MAX_FONT_DATA || static_cast<int32_t>(width) * height > MAX_CELL) {
        crt::close(file);
        return 0;
    }
    auto* data = static_cast<uint8_t*>(AllocMem(size));
    if (!data) {
        crt::close(file);
        return 0;
    }
    // A short file leaves the missing glyph bytes clear.
    std::memset(data, 0, size);
    crt::read(file, data, static_cast<uint16_t>(size));
    crt::close(file);
    char_width = width;
    char_height = height;
    font_data = data;
    return 1;
}
