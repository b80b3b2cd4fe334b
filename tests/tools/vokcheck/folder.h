// A small shell folder made in the test: VOK.INI with every key on the line of its
// place in the key table (main_menu_pos on line 1 ... key_desc_text on line 37), an
// 8x16 font, an 8x2 picture of 256 colours, two stand-in programs and a two-entry main menu.
// A case replaces key lines and files; vokcheck runs on it as a user runs it.
#pragma once
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/scratch.h"

namespace vokcheck_test {

inline const std::vector<std::pair<std::string, std::string>>& BaseKeys() {
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"main_menu_pos", "3, 4"}, {"help_window_pos", "1, 27"}, {"board_status_pos", "1, 18"},
        {"headline_pos", "3, 1"}, {"key_desc_pos", "2, 29"}, {"query_pos", "1, 16"},
        {"default_background", "16, 24, 64"}, {"help_text", "232, 228, 196"},
        {"window_active_text", "255, 255, 255"}, {"window_inactive_text", "140, 160, 196"},
        {"window_background", "28, 44, 100"}, {"window_frame", "104, 168, 232"},
        {"window_border", "48, 80, 152"}, {"window_shadow", "4, 4, 16"},
        {"cursor_foreground", "255, 255, 255"}, {"cursor_background", "0, 0, 0"},
        {"headline_color", "255, 204, 72"}, {"key_desc_color", "168, 200, 248"},
        {"status_prog", "STATUS"}, {"vmode_prog", "VMODE"}, {"main_menu_file", "MAIN.MNU"},
        {"gif_image", "BACK.GIF"}, {"font_file", "FONT.FNT"},
        {"invalid_number", "\"Digits only\""}, {"invalid_path", "\"No such path\""},
        {"invalid_file_name", "\"1 to 8 letters\""}, {"switch_defs", "\"Switches:\""},
        {"monitor_mode", "\"Monitor: \""}, {"transfer_mode", "\"Transfer: \""}, {"video_mode", "\"Mode: \""},
        {"vmode_status", "\"Status: \""}, {"bios_rev", "\"BIOS: \""}, {"memory_size", "\"Memory: \""},
        {"on", "\"ON\""}, {"off", "\"OFF\""}, {"headline_text", "\"Test\""}, {"key_desc_text", "\"Keys\""},
    };
    return keys;
}

// A font of w x h cells (blank glyphs), or with its signature reversed.
inline std::string Font(bool good = true, int w = 8, int h = 16) {
    std::string f = good ? "\xAA\x55" : "\x55\xAA";
    f += {static_cast<char>(w), '\0', static_cast<char>(h), '\0', '\0', '\0'};
    return f + std::string(static_cast<size_t>((w + 7) / 8 * h * 256), '\0');
}

// Raster codes at code size 2 (3 bits each: clear 4, end 5) for `pixels` pixels of
// colours 0 to 3, a clear before every second one so that the codes stay 3 bits wide.
inline std::vector<unsigned> Codes(int pixels) {
    std::vector<unsigned> codes;
    for (int i = 0; i < pixels; ++i) {
        if (i % 2 == 0) codes.push_back(4);
        codes.push_back(static_cast<unsigned>(i % 4));
    }
    return codes;
}

struct GifParts {
    unsigned char screen_flags = 0xF7;  // a global table of 256 colours
    unsigned char image_flags = 0;
    std::string extensions = "";        // between the global table and the image
    int code_size = 2;
};

// A width x height picture whose raster data is `codes` (Codes(width * height) when
// none are given) and the end code.
inline std::string Gif(int width, int height, std::vector<unsigned> codes = {}, const GifParts& parts = {}) {
    auto le16 = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    if (codes.empty()) codes = Codes(width * height);
    codes.push_back(5);
    std::string g = "GIF89a" + le16(width) + le16(height) + static_cast<char>(parts.screen_flags) + '\0' + '\0';
    if (parts.screen_flags & 0x80) g += std::string(768, '\x10');
    g += parts.extensions + "\x2C" + le16(0) + le16(0) + le16(width) + le16(height) +
         static_cast<char>(parts.image_flags);
    if (parts.image_flags & 0x80) g += std::string(768, '\x20');
    std::string data;
    unsigned bits = 0, held = 0;
    for (unsigned code : codes) {
        bits |= code << held;
        for (held += 3; held >= 8; held -= 8, bits >>= 8) data += static_cast<char>(bits & 0xFF);
    }
    if (held) data += static_cast<char>(bits);
    g += static_cast<char>(parts.code_size);
    for (size_t at = 0; at < data.size(); at += 255) {
        std::string block = data.substr(at, 255);
        g += static_cast<char>(block.size()) + block;
    }
    return g + '\0' + ';';
}

inline const char* MAIN_MENU =
    "LABEL \"Main\"\n"
    "ENTRY \"List folder\", LIST.HLP\n"
    "    CALL ls\n"
    "END\n"
    "ENTRY \"Date\"\n"
    "    CALL date\n"
    "END\n";

constexpr const char* REMOVE = "\x01remove";

struct Folder {
    vok_test::ScratchDir dir{"vokcheck"};
    std::filesystem::path shell;  // the shell's folder: dir, or a folder below it

    // key_lines: a key's whole line (an empty text leaves the line blank); files: a file's
    // content, or REMOVE. path_length: the shell's folder is made below dir so that the
    // shell names it (C: and its host path) with that many characters.
    explicit Folder(const std::map<std::string, std::string>& key_lines = {},
                    const std::map<std::string, std::string>& files = {}, const std::string& extra_ini = "",
                    size_t path_length = 0)
        : shell(dir.path) {
        while (path_length > shell.string().size() + 2) {
            size_t gap = path_length - 2 - shell.string().size();
            shell /= std::string(gap > 201 ? 100 : gap - 1, 'p');  // each name after a slash
        }
        std::filesystem::create_directories(shell);
        std::string ini;
        for (const auto& [key, value] : BaseKeys()) {
            auto it = key_lines.find(key);
            ini += (it != key_lines.end() ? it->second : key + " = " + value) + "\n";
        }
        ini += extra_ini;
        std::map<std::string, std::string> all = {
            {"VOK.INI", ini}, {"FONT.FNT", Font()}, {"BACK.GIF", Gif(8, 2)},
            {"STATUS", "#!/bin/sh\nexit 0\n"}, {"VMODE", "#!/bin/sh\nexit 0\n"},
            {"MAIN.MNU", MAIN_MENU}, {"LIST.HLP", "Lists the folder.\n"},
        };
        for (const auto& [name, content] : files) all[name] = content;
        for (const auto& [name, content] : all) {
            if (content == REMOVE) continue;
            Write(name, content);
        }
        chmod((shell / "STATUS").c_str(), 0755);
        chmod((shell / "VMODE").c_str(), 0755);
    }
    void Write(const std::string& name, const std::string& content) const {
        std::filesystem::path p = shell / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    std::string path() const { return shell.string(); }
};

struct Result {
    int status;          // exit status; -1 when it did not end in time or by itself
    std::string output;  // standard output
};

inline Result RunVokcheck(const std::vector<std::string>& args, const std::filesystem::path& cwd = {},
                          const std::map<std::string, std::string>& env = {}) {
    vok_test::Launch l;
    l.argv = {VOKCHECK_PATH};
    l.argv.insert(l.argv.end(), args.begin(), args.end());
    l.cwd = cwd;
    l.env = env;
    vok_test::Ran r = vok_test::RunProgram(l, 60);
    return {r.in_time ? r.status : -1, r.out};
}

// "FILE:LINE:COLUMN: severity" of each finding line, in output order (a finding of the
// environment: "VARIABLE: severity").
inline std::vector<std::string> Places(const std::string& output) {
    std::vector<std::string> places;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        for (const char* sev : {": error:", ": warning:", ": note:"}) {
            size_t at = line.find(sev);
            if (at != std::string::npos) {
                places.push_back(line.substr(0, at + std::strlen(sev) - 1));
                break;
            }
        }
    }
    return places;
}

// How many findings of a severity the lines stand for: a line "N ... (first here)"
// for N.
inline int Stands(const std::string& output, const std::string& severity) {
    int n = 0;
    size_t start = 0;
    const std::string mark = ": " + severity + ": ";
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        size_t at = line.find(mark);
        if (at == std::string::npos) continue;
        n += line.ends_with(" (first here)") ? std::stoi(line.substr(at + mark.size())) : 1;
    }
    return n;
}

}  // namespace vokcheck_test
