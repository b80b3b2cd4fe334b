// The files VOK.INI names (font, picture, programs) and the windows placed by its
// positions.
#include <cstring>
#include <string>
#include <vector>

#include "pc/cmd/command_line.h"
#include "pc/machine/devices.h"
#include "tools/vokcheck/check.h"
#include "vok/decoder.h"
#include "vok/drawmenu.h"
#include "vok/globals.h"
#include "vok/image.h"
#include "vok/init.h"
#include "vokvga/vga.h"

namespace vokcheck {

// The shell's own CanPlaceBox decides, so the answer follows the shell's state: load the font and
// set the screen size first, as CheckFont does.
bool Placed(int16_t X, int16_t Y, int16_t W, int16_t H) {
    Position at{X, Y};
    return CanPlaceBox(&at, W, H) != 0;
}

// Measured in pixels from 6 before the inside to the end of the shadow. With 8-pixel cells and W =
// 77, X = 1 ends at 2 + 616 + 15 = 633 and fits, while X = 2 ends at 641 and passes the right
// edge. That edge is tested first, so a window past both is reported as "right"; null means
// neither is passed.
const char* EdgePassed(const Check& c, int16_t X, int16_t Y, int16_t W, int16_t H) {
    const int32_t x = c.cw * X - 6, y = c.ch * Y - 6;
    if (x + c.cw * W + 15 > SCREEN_WIDTH) return "right";
    if (y + c.ch * H + 15 > SCREEN_HEIGHT) return "bottom";
    return nullptr;
}

bool FitsScreen(int16_t cell, int16_t cells, int16_t screen) {
    // The saved area starts 6 pixels left of (above) the inside, at a whole cell.
    const int32_t first = (6 + cell - 1) / cell;
    // Takes the leftmost (topmost) place the window can have. For 77 cells of 8 pixels, first is 1
    // and the end is 8 - 6 + 616 + 15 = 633, within 640; cells of 9 pixels would end at 711.
    return static_cast<int32_t>(cell) * first - 6 + static_cast<int32_t>(cell) * cells + 15 <= screen;
}

namespace {
constexpr int16_t DIALOG_WIDTH = 77;  // the input dialog's columns, whatever the font
constexpr int16_t STATUS_ROWS = 6;    // the board status window's least rows

// Why the screen cannot use a font of cw x ch cells for the shell's windows of fixed
// size, or "".
std::string CellProblem(int16_t cw, int16_t ch) {
    // Tries cell sizes upward from 1 until the next one no longer fits, for the message only: 8
    // pixels for 77 columns on 640, 67 for 6 rows on 480.
    auto widest = [](int16_t cells, int16_t screen) {
        int16_t n = 1;
        while (FitsScreen(static_cast<int16_t>(n + 1), cells, screen)) ++n;
        return n;
    };
    std::string why;
    if (!FitsScreen(cw, DIALOG_WIDTH, SCREEN_WIDTH))
        why = "the input dialog's " + std::to_string(DIALOG_WIDTH) + " columns need cells at most " +
              std::to_string(widest(DIALOG_WIDTH, SCREEN_WIDTH)) + " pixels wide";
    // Not an else: a cell both too wide and too high gets both reasons in one sentence.
    if (!FitsScreen(ch, STATUS_ROWS, SCREEN_HEIGHT))
        why += (why.empty() ? "" : ", and ") + std::string("the board status window's ") +
               std::to_string(STATUS_ROWS) + " rows need cells at most " +
               std::to_string(widest(STATUS_ROWS, SCREEN_HEIGHT)) + " pixels high";
    return why;
}

// Null both for a key that is not in the map and for one that no line set, so a caller that gets a
// value also has a line to report it at.
const KeyValue* Value(const Check& c, const char* key) {
    auto it = c.keys.find(key);
    return it == c.keys.end() || it->second.piece < 0 ? nullptr : &it->second;
}

// Needs c.ini loaded and a value that came from a line, which Value makes sure of.
void AtValue(Check& c, const KeyValue& v, Severity sev, std::string message) {
    Add(c, *c.ini, v.piece, static_cast<size_t>(v.column), sev, std::move(message));
}

// The bytes go through unsigned char so that 0x80 and up are not sign-extended into the high byte.
// The caller must know that at + 1 lies within the string.
uint16_t Le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Why the shell's font loader refuses the file, read from its header.
std::string FontReason(const std::string& b) {
    // Has to come first, since the signature and the cell size are then read without further
    // length tests.
    if (b.size() < 8) return "it is shorter than the 8-byte header";
    if (static_cast<unsigned char>(b[0]) != 0xAA || static_cast<unsigned char>(b[1]) != 0x55)
        return "it does not begin with the font signature AA 55";
    // Taken as signed, so a stored 0x8000 or more turns negative and is reported as an empty cell
    // below.
    auto w = static_cast<int16_t>(Le16(b, 2)), h = static_cast<int16_t>(Le16(b, 4));
    std::string cell = std::to_string(w) + "x" + std::to_string(h);
    if (w <= 0 || h <= 0) return "its cell of " + cell + " pixels is empty";
    // Each row is rounded up to whole bytes, for 256 glyphs: 8x14 needs 1 * 14 * 256 = 3,584
    // bytes, while 16x128 needs 65,536, one more than allowed.
    uint32_t size = static_cast<uint32_t>((w + 7) / 8) * static_cast<uint32_t>(h) * 256u;
    if (size > 65535) return "its " + cell + " glyphs need " + std::to_string(size) + " bytes, more than 65,535";
    // A separate limit from the byte size: 33x32 needs only 40,960 bytes but has 1,056 pixels,
    // while 32x32 is just within it.
    if (static_cast<int32_t>(w) * h > 1024) return "its " + cell + " cell has more than 1,024 pixels";
    return "the shell has no memory for it";
}

// Sets c.cw and c.ch only at its very end. Each earlier return leaves them 0, by which CheckFiles
// knows to skip the checks that measure in cells.
void CheckFont(Check& c) {
    const KeyValue* v = Value(c, "font_file");
    if (!v || v->text.empty()) return;
    std::string host;
    std::string problem = NameProblem(c, v->text, host);
    if (!problem.empty()) {
        AtValue(c, *v, Severity::error,
                "font file " + Quote(v->text) + " " + problem + "; the shell stops at start");
        return;
    }
    // The shell's own loader is the judge; the file's bytes are looked at only after it refuses,
    // to find the reason. On success the cell size is taken from char_width and char_height.
    if (!LoadFontFile(v->text.c_str())) {
        Source* s = LoadSource(c, host);
        AtValue(c, *v, Severity::error,
                "font file " + Quote(v->text) + " is not a font the shell loads: " + FontReason(s ? s->bytes : "") +
                    "; the shell stops at start");
        return;
    }
    scr_dx = SCREEN_WIDTH;
    scr_dy = SCREEN_HEIGHT;
    // Every place on the screen is then wrong for this font, so none is measured with it.
    std::string why = CellProblem(char_width, char_height);
    if (!why.empty()) {
        AtValue(c, *v, Severity::error,
                "font file " + Quote(v->text) + " has cells of " + std::to_string(char_width) + "x" +
                    std::to_string(char_height) + " pixels, which the " + std::to_string(SCREEN_WIDTH) + "x" +
                    std::to_string(SCREEN_HEIGHT) + " screen cannot use: " + why +
                    "; positions and help texts are not checked until the font fits");
        return;
    }
    c.cw = char_width;
    c.ch = char_height;
}

// What the shell's picture reader told of the picture it was given.
struct PictureSeen {
    // The flags byte of the GIF screen descriptor: bit 7 says that a global colour table follows,
    // the low three bits give its size.
    uint8_t screen_flags = 0;
    bool has_image = false;
    uint16_t width = 0, height = 0;
    uint8_t image_flags = 0;
    // Stays -1 as long as the reader reports no refusal.
    int refused = -1;  // a REFUSED_ reason
    bool decoded = false;
    // Has a meaning only when decoded is set; 0 is then the result without a fault.
    int result = 0;
    int rows = 0;
};
// The watch function gets no argument for its caller's data, so it finds its record here. It is
// set only while CheckPicture has the picture drawn.
PictureSeen* picture_seen = nullptr;

// What number and record hold depends on the event: a descriptor's bytes, a refusal's reason, or
// the decoder's result with a row count. It must not run while picture_seen is null.
void WatchPicture(uint8_t what, int number, const void* record) {
    PictureSeen& p = *picture_seen;
    const auto* bytes = static_cast<const uint8_t*>(record);
    if (what == PICTURE_SCREEN) {
        p.screen_flags = bytes[4];
    } else if (what == PICTURE_IMAGE) {
        p.has_image = true;
        // The image descriptor starts with left and top, two bytes each, so the width is at 4 and
        // the height at 6, both low byte first.
        p.width = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
        p.height = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
        p.image_flags = bytes[8];
    } else if (what == PICTURE_REFUSED) {
        p.refused = number;
    } else if (what == PICTURE_DECODED) {
        p.decoded = true;
        p.result = number;
        // For this event the record is no descriptor but the 16-bit number of rows.
        p.rows = *static_cast<const int16_t*>(record);
    }
}

// The low three bits n stand for 2 to the power n + 1 colours: 3 gives 16, 7 gives the full 256.
std::string Colours(uint8_t flags) { return std::to_string(2 << (flags & 0x07)) + "-colour"; }

// Why the shell shows the fill instead of the picture, or "" when it shows it.
std::string RefusedWhy(const PictureSeen& p) {
    // A refusal by the reader is final; only without one does the decoder's result count.
    switch (p.refused) {
    case -1: break;
    case REFUSED_NOT_OPENED: return "it cannot be opened";
    case REFUSED_SIGNATURE: return "it is not a GIF file (no GIF87a or GIF89a signature)";
    case REFUSED_SCREEN_SHORT: return "it ends inside the screen descriptor";
    case REFUSED_TABLE_SIZE:
        // The size bits can be wrong even when bit 7 says there is no table, so the message names
        // either the table or only the size given.
        return (p.screen_flags & 0x80) ? "it has a " + Colours(p.screen_flags) + " table, not 256 colours"
                                       : "its screen descriptor gives a " + Colours(p.screen_flags) +
                                             " table size, not 256 colours";
    case REFUSED_TABLE_SHORT: return "it ends inside its colour table";
    case REFUSED_NO_IMAGE: return "it holds no image";
    case REFUSED_IMAGE_SHORT: return "it ends inside the image descriptor";
    case REFUSED_LOCAL_TABLE_SIZE: return "its image has its own " + Colours(p.image_flags) + " table, not 256 colours";
    case REFUSED_LOCAL_TABLE_SHORT: return "it ends inside its image's colour table";
    case REFUSED_NO_TABLE: return "it has no colour table";
    case REFUSED_WIDTH: return "its image width of " + std::to_string(p.width) + " is refused";
    default: return "the shell has no memory to read it";
    }
    // An empty answer means only that something is shown; PartlyWhy then tells what is wrong with
    // it.
    if (!p.decoded || p.result == 0) return "";
    if (p.result == DECODER_BAD_CODE_SIZE) return "its raster data starts with a code size outside 2 to 9";
    if (p.result == DECODER_BAD_STRING) return "its raster data holds a code whose string loops or outgrows the decoder";
    if (p.result == DECODER_NO_ROW_BUFFER) return "the shell has no memory for a row of it";
    return "it ends before its raster data";
}

// Each way in which the shell shows the picture otherwise than it is.
std::vector<std::string> PartlyWhy(const PictureSeen& p, unsigned bad_codes) {
    // A list, since one picture can be cut short, too large and interlaced at once.
    std::vector<std::string> why;
    // Rows below the screen are not missed: a picture 600 high needs 480 rows, one 200 high needs
    // its 200.
    const int wanted = p.height < SCREEN_HEIGHT ? p.height : SCREEN_HEIGHT;
    if (p.rows < wanted)
        why.push_back("its raster data ends " +
                      (p.rows ? "after row " + std::to_string(p.rows) : std::string("before the first row")) + " of " +
                      std::to_string(p.height) + "; the rows below stay in the picture's background colour");
    if (bad_codes)
        why.push_back("its raster data holds " + std::to_string(bad_codes) + " code" + (bad_codes == 1 ? "" : "s") +
                      " beyond the decoder's string table; the shell takes each for the next free code, so the "
                      "picture is garbled from there");
    if (p.width > SCREEN_WIDTH || p.height > SCREEN_HEIGHT)
        why.push_back("its " + std::to_string(p.width) + "x" + std::to_string(p.height) + " image is larger than the " +
                      std::to_string(SCREEN_WIDTH) + "x" + std::to_string(SCREEN_HEIGHT) +
                      " screen; the shell shows only its top-left part");
    // Bit 6 of the image descriptor's flags marks interlaced rows in a GIF.
    if (p.image_flags & 0x40)
        why.push_back("its rows are interlaced; the shell draws them in their stored order, so the picture is "
                      "scrambled");
    return why;
}

// The picture goes through the shell's own reader and decoder, drawn into the board's
// memory, so that what is said here is what the shell does with it.
void CheckPicture(Check& c) {
    const KeyValue* v = Value(c, "gif_image");
    if (!v || v->text.empty()) return;
    std::string host;
    std::string problem = NameProblem(c, v->text, host);
    // A problem with the name is already the reason, so nothing is drawn and seen keeps its
    // defaults.
    std::string refused = problem;
    PictureSeen seen;
    unsigned bad_codes = 0;
    if (problem.empty()) {
        pc::install_board();
        InitVga(1, 0);
        KeepScreenSize();
        // Set before the watch is, and cleared after it, so that the watch function never finds a
        // null record.
        picture_seen = &seen;
        picture_watch = WatchPicture;
        const uint16_t bad_before = bad_code_count;
        DisplayBackgroundImage(v->text.c_str());
        // The counter is not reset for each picture, so the difference counts. The cast keeps it
        // right across a wrap: from 65,530 to 4 gives 10.
        bad_codes = static_cast<uint16_t>(bad_code_count - bad_before);
        picture_watch = nullptr;
        picture_seen = nullptr;
        refused = RefusedWhy(seen);
    }
    if (!refused.empty()) {
        // Only a warning, as the shell runs on with a plain background, whereas a bad font stops
        // it.
        AtValue(c, *v, Severity::warning,
                "picture " + Quote(v->text) + " is not shown: " + refused +
                    "; the shell fills the screen with default_background instead");
        return;
    }
    for (const std::string& why : PartlyWhy(seen, bad_codes))
        AtValue(c, *v, Severity::warning, "picture " + Quote(v->text) + " is shown only in part: " + why);
}

void CheckProgram(Check& c, const char* key, const char* what) {
    const KeyValue* v = Value(c, key);
    if (!v || v->text.empty()) return;
    // CheckFolder has mapped the shell's folder to D:, so this looks beside the shell, and only
    // works after that mapping.
    std::string word = "D:\\" + v->text;
    if (!pc::cmd::find_program(word).empty()) return;
    // The consequence is chosen by the key: any key other than status_prog gets the text about the
    // video mode.
    AtValue(c, *v, Severity::error,
            std::string(what) + " " + Quote(v->text) + " is not a program beside the shell that the interpreter can "
            "start; " + (std::strcmp(key, "status_prog") == 0 ? "the board status window stays empty"
                                                              : "the board's video mode is never set"));
}

// The headline or the key description: one row of text from its position, drawn cell
// by cell; a cell that starts off the screen is not drawn.
void CheckHeaderText(Check& c, const char* pos_key, const char* text_key, const char* what) {
    const KeyValue* p = Value(c, pos_key);
    const KeyValue* t = Value(c, text_key);
    if (!p || !t || t->text.empty()) return;
    // Divides by the cell size, so it may run only after CheckFiles has found a usable font. Only
    // whole cells count: 640 / 9 gives 71 columns, with one pixel left over.
    const int32_t columns = SCREEN_WIDTH / c.cw, rows = SCREEN_HEIGHT / c.ch;
    // Widened before multiplying, since a position from the file times the cell size can exceed 16
    // bits.
    const int32_t x = static_cast<int32_t>(c.cw) * p->x, y = static_cast<int32_t>(c.ch) * p->y;
    const auto len = static_cast<int32_t>(t->text.size());
    std::string where = std::string(what) + " at " + pos_key + " (" + std::to_string(p->x) + ", " +
                        std::to_string(p->y) + ")";
    // One finding at most for each text, the worst first: nothing shown, then the lower part lost,
    // then the end of the line.
    if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT || x > INT16_MAX || y > INT16_MAX) {
        AtValue(c, *p, Severity::error,
                where + " starts off the screen, which has " + std::to_string(columns) + " columns and " +
                    std::to_string(rows) + " rows with the font's " + std::to_string(c.cw) + "x" +
                    std::to_string(c.ch) + " cells; the shell shows none of " + text_key);
    } else if (y + c.ch > SCREEN_HEIGHT) {
        // Rows count from 0. With cells 14 pixels high, 34 rows are whole and row 33 is the last;
        // row 34 starts at 476 and would need 490.
        AtValue(c, *p, Severity::warning,
                where + " runs past the screen's bottom edge, row " + std::to_string(rows - 1) +
                    " being the last whole one; its lower part is not seen");
    } else if (p->x + len > columns) {
        // A text of 20 characters at column 70 of 80 loses its last 10. "Not shown whole" because
        // a cell that starts in the leftover pixels is drawn in part.
        AtValue(c, *p, Severity::warning,
                where + ", " + std::to_string(len) + " characters, runs past the screen's right edge at column " +
                    std::to_string(columns) + "; the last " + std::to_string(p->x + len - columns) +
                    " are not shown whole");
    }
}

// Width and height are those of the inside, in cells; dy is the distance in rows from the key's
// position to where the box really starts.
void CheckWindow(Check& c, const char* key, const char* what, int16_t dy, int16_t width, int16_t height,
                 const char* loses) {
    const KeyValue* v = Value(c, key);
    if (!v || c.cw <= 0) return;
    // Asks only whether the shell draws the window at all; one that is drawn but runs past an edge
    // gives no finding here.
    if (Placed(v->x, static_cast<int16_t>(v->y + dy), width, height)) return;
    AtValue(c, *v, Severity::error,
            std::string(what) + " at " + key + " (" + std::to_string(v->x) + ", " + std::to_string(v->y) +
                ") starts off the screen with the font's " + std::to_string(c.cw) + "x" + std::to_string(c.ch) +
                " cells; the shell " + loses);
}
}  // namespace

// The font goes first because the window and text checks measure with its cells. The picture and
// the programs do not depend on it and are checked even when it fails.
void CheckFiles(Check& c) {
    CheckFont(c);
    CheckPicture(c);
    CheckProgram(c, "status_prog", "status program");
    CheckProgram(c, "vmode_prog", "mode utility");
    if (c.cw <= 0) return;
    // The screen's columns less 3: 77 with 8-pixel cells, 68 with 9-pixel ones.
    const auto wide = static_cast<int16_t>(SCREEN_WIDTH / c.cw - 3);
    CheckWindow(c, "help_window_pos", "the help window", 0, wide, 1, "shows no help text");
    // The status window is at least 6 rows high.
    CheckWindow(c, "board_status_pos", "the board status window", 0, wide, 6, "never shows it");
    // The dialog's box starts one row above query_pos.
    CheckWindow(c, "query_pos", "the input dialog", -1, DIALOG_WIDTH, 2, "never asks, and every INPUT is lost");
    // These two are bare text without frame or shadow, so they are measured from their own pixels
    // instead of through Placed.
    CheckHeaderText(c, "headline_pos", "headline_text", "the headline");
    CheckHeaderText(c, "key_desc_pos", "key_desc_text", "the key description");
}

}  // namespace vokcheck
