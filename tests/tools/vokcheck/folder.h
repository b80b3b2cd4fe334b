// A small shell folder made in the test: VOK.INI with every key on the line of its
// place in the key table (main_menu_pos on line 1 ... key_desc_text on line 37), an
// 8x16 font, a 256-colour GIF header, two stand-in programs and a two-entry main menu.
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

inline std::string Font(bool good = true) {
    std::string f = good ? "\xAA\x55" : "\x55\xAA";
    f += std::string("\x08\x00\x10\x00\x00\x00", 6);
    return f + std::string(4096, '\0');
}

// The picture's header up to the image descriptor: all the shell looks at before decoding.
inline std::string GifHeader(unsigned char flags = 0xF7) {
    std::string g = "GIF89a";
    g += std::string("\x80\x02\xE0\x01", 4);
    g += static_cast<char>(flags);
    g += std::string("\x00\x00", 2);
    if (flags & 0x80) g += std::string(768, '\x10');
    g += std::string("\x2C\x00\x00\x00\x00\x80\x02\xE0\x01\x00", 10);
    return g + std::string("\x08\x01\x00\x00\x3B", 5);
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

    // key_lines: a key's whole line (an empty text leaves the line blank); files: a file's
    // content, or REMOVE.
    explicit Folder(const std::map<std::string, std::string>& key_lines = {},
                    const std::map<std::string, std::string>& files = {}, const std::string& extra_ini = "") {
        std::string ini;
        for (const auto& [key, value] : BaseKeys()) {
            auto it = key_lines.find(key);
            ini += (it != key_lines.end() ? it->second : key + " = " + value) + "\n";
        }
        ini += extra_ini;
        std::map<std::string, std::string> all = {
            {"VOK.INI", ini}, {"FONT.FNT", Font()}, {"BACK.GIF", GifHeader()},
            {"STATUS", "#!/bin/sh\nexit 0\n"}, {"VMODE", "#!/bin/sh\nexit 0\n"},
            {"MAIN.MNU", MAIN_MENU}, {"LIST.HLP", "Lists the folder.\n"},
        };
        for (const auto& [name, content] : files) all[name] = content;
        for (const auto& [name, content] : all) {
            if (content == REMOVE) continue;
            Write(name, content);
        }
        chmod((dir.path / "STATUS").c_str(), 0755);
        chmod((dir.path / "VMODE").c_str(), 0755);
    }
    void Write(const std::string& name, const std::string& content) const {
        std::filesystem::path p = dir.path / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    std::string path() const { return dir.path.string(); }
};

struct Result {
    int status;          // exit status; -1 when it did not end in time or by itself
    std::string output;  // standard output
};

inline Result RunVokcheck(const std::vector<std::string>& args, const std::filesystem::path& cwd = {}) {
    vok_test::Launch l;
    l.argv = {VOKCHECK_PATH};
    l.argv.insert(l.argv.end(), args.begin(), args.end());
    l.cwd = cwd;
    vok_test::Ran r = vok_test::RunProgram(l, 60);
    return {r.in_time ? r.status : -1, r.out};
}

// "FILE:LINE:COLUMN: severity" of each finding line, in output order.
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

}  // namespace vokcheck_test
