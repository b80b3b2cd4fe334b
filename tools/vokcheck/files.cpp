// The files VOK.INI names (font, picture, programs) and the windows placed by its
// positions.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "pc/cmd/command_line.h"
#include "tools/vokcheck/check.h"
#include "vok/drawmenu.h"
#include "vok/globals.h"
#include "vok/init.h"

namespace vokcheck {

bool Placed(int16_t X, int16_t Y, int16_t W, int16_t H) {
    Position at{X, Y};
    return CanPlaceBox(&at, W, H) != 0;
}

const char* EdgePassed(const Check& c, int16_t X, int16_t Y, int16_t W, int16_t H) {
    const int32_t x = c.cw * X - 6, y = c.ch * Y - 6;
    if (x + c.cw * W + 15 > SCREEN_WIDTH) return "right";
    if (y + c.ch * H + 15 > SCREEN_HEIGHT) return "bottom";
    return nullptr;
}

namespace {
const KeyValue* Value(const Check& c, const char* key) {
    auto it = c.keys.find(key);
    return it == c.keys.end() || it->second.piece < 0 ? nullptr : &it->second;
}

void AtValue(Check& c, const KeyValue& v, Severity sev, std::string message) {
    Add(c, *c.ini, v.piece, static_cast<size_t>(v.column), sev, std::move(message));
}

uint16_t Le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Why the shell's font loader refuses the file, read from its header.
std::string FontReason(const std::string& b) {
    if (b.size() < 8) return "it is shorter than the 8-byte header";
    if (static_cast<unsigned char>(b[0]) != 0xAA || static_cast<unsigned char>(b[1]) != 0x55)
        return "it does not begin with the font signature AA 55";
    auto w = static_cast<int16_t>(Le16(b, 2)), h = static_cast<int16_t>(Le16(b, 4));
    std::string cell = std::to_string(w) + "x" + std::to_string(h);
    if (w <= 0 || h <= 0) return "its cell of " + cell + " pixels is empty";
    uint32_t size = static_cast<uint32_t>((w + 7) / 8) * static_cast<uint32_t>(h) * 256u;
    if (size > 65535) return "its " + cell + " glyphs need " + std::to_string(size) + " bytes, more than 65,535";
    if (static_cast<int32_t>(w) * h > 1024) return "its " + cell + " cell has more than 1,024 pixels";
    return "the shell has no memory for it";
}

void CheckFont(Check& c) {
    const KeyValue* v = Value(c, "font_file");
    if (!v || v->text.empty()) return;
    std::string host;
    std::string problem = ResolveName(v->text.c_str(), host) ? FileProblem(host) : "cannot be named";
    if (!problem.empty()) {
        AtValue(c, *v, Severity::error,
                "font file " + Quote(v->text) + " " + problem + "; the shell stops at start without a message");
        return;
    }
    if (!LoadFontFile(v->text.c_str())) {
        Source* s = LoadSource(c, host);
        AtValue(c, *v, Severity::error,
                "font file " + Quote(v->text) + " is not a font the shell loads: " + FontReason(s ? s->bytes : "") +
                    "; the shell stops at start without a message");
        return;
    }
    c.cw = char_width;
    c.ch = char_height;
    scr_dx = SCREEN_WIDTH;
    scr_dy = SCREEN_HEIGHT;
}

// Why the shell shows the fallback fill instead of the picture, or "".
std::string GifReason(const std::string& b) {
    if (b.size() < 6 || (b.compare(0, 6, "GIF87a") != 0 && b.compare(0, 6, "GIF89a") != 0))
        return "it is not a GIF file (no GIF87a or GIF89a signature)";
    if (b.size() < 13) return "it ends inside the screen descriptor";
    auto flags = static_cast<unsigned char>(b[10]);
    size_t at = 13 + ((flags & 0x80) ? 768 : 0);
    while (at < b.size() && b[at] != 0x2C) ++at;
    if (at >= b.size()) return "it holds no image";
    if (at + 10 > b.size()) return "it ends inside the image descriptor";
    uint16_t width = Le16(b, at + 5);
    if ((flags & 0x07) != 7)
        return "it has a " + std::to_string(2 << (flags & 0x07)) + "-colour table, not 256 colours";
    if (width == 0 || width > 0x7FFF) return "its image width of " + std::to_string(width) + " is refused";
    return "";
}

void CheckPicture(Check& c) {
    const KeyValue* v = Value(c, "gif_image");
    if (!v || v->text.empty()) return;
    std::string host;
    std::string problem = ResolveName(v->text.c_str(), host) ? FileProblem(host) : "cannot be named";
    std::string reason = problem;
    if (problem.empty()) {
        // The picture is no text: read as it stands, not in lines.
        std::ifstream f(host, std::ios::binary);
        reason = GifReason(std::string(std::istreambuf_iterator<char>(f), {}));
        if (reason.empty()) return;
    }
    AtValue(c, *v, Severity::warning,
            "picture " + Quote(v->text) + " is not shown: " + reason +
                "; the shell fills the screen with default_background instead");
}

void CheckProgram(Check& c, const char* key, const char* what) {
    const KeyValue* v = Value(c, key);
    if (!v || v->text.empty()) return;
    std::string word = "D:\\" + v->text;
    if (!pc::cmd::find_program(word).empty()) return;
    AtValue(c, *v, Severity::error,
            std::string(what) + " " + Quote(v->text) + " is not a program beside the shell that the interpreter can "
            "start; " + (std::strcmp(key, "status_prog") == 0 ? "the board status window stays empty"
                                                              : "the board's video mode is never set"));
}

void CheckWindow(Check& c, const char* key, const char* what, int16_t dy, int16_t width, int16_t height,
                 const char* loses) {
    const KeyValue* v = Value(c, key);
    if (!v || c.cw <= 0) return;
    if (Placed(v->x, static_cast<int16_t>(v->y + dy), width, height)) return;
    AtValue(c, *v, Severity::error,
            std::string(what) + " at " + key + " (" + std::to_string(v->x) + ", " + std::to_string(v->y) +
                ") starts off the screen with the font's " + std::to_string(c.cw) + "x" + std::to_string(c.ch) +
                " cells; the shell " + loses);
}
}  // namespace

void CheckFiles(Check& c) {
    CheckFont(c);
    CheckPicture(c);
    CheckProgram(c, "status_prog", "status program");
    CheckProgram(c, "vmode_prog", "mode utility");
    if (c.cw <= 0) return;
    const auto wide = static_cast<int16_t>(SCREEN_WIDTH / c.cw - 3);
    CheckWindow(c, "help_window_pos", "the help window", 0, wide, 1, "shows no help text");
    // The status window is at least 6 rows high.
    CheckWindow(c, "board_status_pos", "the board status window", 0, wide, 6, "never shows it");
    // The dialog's box starts one row above query_pos.
    CheckWindow(c, "query_pos", "the input dialog", -1, 77, 2, "never asks, and every INPUT is lost");
}

}  // namespace vokcheck
