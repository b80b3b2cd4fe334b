// The board status window and the active video mode query. Both run the status
// program with its output in a temporary file beside the shell and read its first
// line, the board status report:
//   monitor,n,name 1,state 1,...,name n,state n,transfer,video mode,status,BIOS,memory
#include "vok/status.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dos/alloc.h"
#include "pc/rt/crt.h"
#include "vok/cmdline.h"
#include "vok/drawmenu.h"
#include "vok/freemenu.h"
#include "vok/globals.h"
#include "vok/menufile.h"
#include "vok/statusreport.h"
#include "vok/strings.h"
#include "vokvga/vga.h"

namespace {
constexpr int REPORT_SIZE = 512;

// The temporary file's name: the X's are replaced once, by the first query of the run.
char temp_name[] = "usXXXXXX";

int16_t status_wanted = 0;
SaveRect* status_save = nullptr;

// The last report, kept until the next display; the parsed fields point into it.
char report[REPORT_SIZE];
BoardStatus board;

const char* text_or_empty(const char* s) { return s ? s : ""; }

// Makes the temporary name unique, once per run, in the shell's directory.
bool MakeTempName() {
    if (!std::strchr(temp_name, 'X')) return true;
    char path[IO_BUFFER_SIZE];
    int len = std::snprintf(path, sizeof path, "%s\\%s", text_or_empty(vok_str[EXE_PATH]), temp_name);
    if (len < 0 || len >= static_cast<int>(sizeof path)) return false;
    if (!crt::mktemp(path)) return false;
    std::memcpy(temp_name + 2, path + len - 6, 6);
    return true;
}

void RemoveTempFile() {
    char path[IO_BUFFER_SIZE];
    int len = std::snprintf(path, sizeof path, "%s\\%s", text_or_empty(vok_str[EXE_PATH]), temp_name);
    if (len > 0 && len < static_cast<int>(sizeof path)) crt::remove(path);
}

// Runs the status program with its output redirected into the temporary file.
// False when no command could be built (no program configured, or too long).
bool RunStatusProgram() {
    if (!vok_str[STATUS_PROG] || !MakeTempName()) return false;
    CommandLine cmd;
    BeginCommand(&cmd);
    AppendExeDir(&cmd);
    AppendCommand(&cmd, vok_str[STATUS_PROG], false);
    AppendCommand(&cmd, " > ", false);
    AppendExeDir(&cmd);
    AppendCommand(&cmd, temp_name, false);
    if (!cmd.fits) {
        RemoveTempFile();  // the name was made as a file; nothing will read it
        return false;
    }
    RunCommandLine(&cmd);  // its exit status says nothing about the report
    return true;
}

// Reads the report's first line into `line`; false when the file cannot be opened.
// An empty file leaves `line` empty. The file is removed once it has been read.
bool ReadReport(char* line, int size) {
    FILE* f = OpenVokTextFile(temp_name);
    if (!f) return false;
    if (!std::fgets(line, size, f)) line[0] = 0;
    std::fclose(f);
    RemoveTempFile();
    return true;
}

// Draws the switch picture at the window's top left; returns its width in cells.
int16_t DrawSwitchPanel(int16_t n, uint8_t colour) {
    const int16_t X = vok_pos[BOARD_STATUS_POS].x, Y = vok_pos[BOARD_STATUS_POS].y;
    const int16_t cw = char_width, ch = char_height;
    const char* on = text_or_empty(vok_str[ON_TEXT]);
    const char* off = text_or_empty(vok_str[OFF_TEXT]);
    int16_t L = static_cast<int16_t>(std::max(std::strlen(on), std::strlen(off)));

    DispString(static_cast<int16_t>(X + 1), static_cast<int16_t>(Y + 2), on, colour);
    DispString(static_cast<int16_t>(X + 1), static_cast<int16_t>(Y + 3), off, colour);
    char numbers[MAX_SWITCHES + 1];
    std::memcpy(numbers, "123456789", static_cast<size_t>(n));
    numbers[n] = 0;
    DispString(static_cast<int16_t>(X + L + 2), static_cast<int16_t>(Y + 1), numbers, colour);

    for (int16_t i = 1; i <= n; ++i) {
        int16_t c = static_cast<int16_t>(X + L + 1 + i);
        int16_t px = static_cast<int16_t>(c * cw);
        int16_t py = static_cast<int16_t>((Y + 2) * ch);
        int16_t knob_y = board.switch_state[i - 1] != 0 ? py : static_cast<int16_t>(py + ch + 4);
        RepFRect(static_cast<uint16_t>(px + 2), static_cast<uint16_t>(knob_y), static_cast<uint16_t>(cw - 3),
                 static_cast<uint16_t>(ch - 4), colour);
        RepURect(px, py, static_cast<int16_t>(px + cw), static_cast<int16_t>(py + 2 * ch), colour);
    }
    RepURect(static_cast<int16_t>(X * cw + cw / 2), static_cast<int16_t>(Y * ch + ch / 2),
             static_cast<int16_t>((X + L + n + 3) * cw - cw / 2), static_cast<int16_t>((Y + 5) * ch - ch / 2), colour);
    return static_cast<int16_t>(L + n + 4);
}

}  // namespace

void ToggleBoardStatusWin() {
    if (status_save) {
        RestoreScreen(status_save);
        FreeSaveRectList(status_save);
        status_save = nullptr;
        status_wanted = 0;
    } else {
        status_wanted = 1;
        DisplayBoardStatusWin();
    }
}

void RemoveBoardStatusWin() {
    if (!status_save) return;
    RestoreScreen(status_save);
    FreeSaveRectList(status_save);
    status_save = nullptr;
}

void DisplayBoardStatusWin() {
    if (!status_wanted) return;
    int16_t width = static_cast<int16_t>(scr_dx / char_width - 3);
    if (!RunStatusProgram() || !ReadReport(report, REPORT_SIZE)) return;
    ParseBoardStatus(report, &board);

    const int16_t n = board.n;
    int16_t height = static_cast<int16_t>(n + 1 < 6 ? 6 : n + 1);
    // Callers take the window off before they redraw; a list still held is stale.
    FreeSaveRectList(status_save);
    status_save = nullptr;
    const Position* at = &vok_pos[BOARD_STATUS_POS];
    // A window that cannot be placed shows nothing at all: none of it could be taken
    // off again. Without memory for it, the panel and texts are drawn all the same.
    if (!CanPlaceBox(at, width, height)) return;
    status_save = DrawBox(at, width, height);

    const uint8_t colour = vok_rgb[WINDOW_INACTIVE_TEXT].lut_index;
    const int16_t X = vok_pos[BOARD_STATUS_POS].x, Y = vok_pos[BOARD_STATUS_POS].y;
    int16_t w = DrawSwitchPanel(n, colour);

    const char* heading = text_or_empty(vok_str[SWITCH_DEFS]);
    DispBoxString(at, width, static_cast<int16_t>(X + w), Y, heading, colour);
    size_t M = std::strlen(heading);
    char line[REPORT_SIZE + 8];
    for (int16_t i = 1; i <= n; ++i) {
        std::snprintf(line, sizeof line, "%d = %s", i, text_or_empty(board.switch_name[i - 1]));
        M = std::max(M, std::strlen(line));
        DispBoxString(at, width, static_cast<int16_t>(X + w), static_cast<int16_t>(Y + i), line, colour);
    }

    struct InfoLine {
        int label;
        const char* field;
    } info[] = {
        {MONITOR_MODE, board.monitor}, {TRANSFER_MODE, board.transfer_mode}, {VIDEO_MODE, board.video_mode},
        {VMODE_STATUS, board.vmode_status}, {BIOS_REV, board.bios_rev},       {MEMORY_SIZE, board.memory_size},
    };
    const int16_t column = static_cast<int16_t>(X + w + static_cast<int16_t>(M) + 2);
    for (int16_t row = 0; row < 6; ++row) {
        std::snprintf(line, sizeof line, "%s%s", text_or_empty(vok_str[info[row].label]),
                      text_or_empty(info[row].field));
        DispBoxString(at, width, column, static_cast<int16_t>(Y + row), line, colour);
    }
}

void GetActiveVideoMode() {
    if (!RunStatusProgram()) return;
    if (!ReadReport(io_buffer, IO_BUFFER_SIZE)) return;
    // Without a usable switch count the report says nothing reliable about the mode.
    char* count = CopyStringArg(io_buffer, 2);
    if (!count) return;
    int16_t n = 0;
    bool number = DecimalValue(count, &n);
    FreeMem(count);
    if (!number || n < 0 || n > MAX_SWITCHES) return;
    FreeMem(vok_str[VIDEO_MODE_TEXT]);
    vok_str[VIDEO_MODE_TEXT] = CopyStringArg(io_buffer, static_cast<int16_t>(2 * (n + 2)));
}
