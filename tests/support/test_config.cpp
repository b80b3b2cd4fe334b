/*
 * Builds the shell's configuration and font in memory and writes them out. DefaultIni gives an
 * ordered list of keys with whole lines, With changes one line in a copy, and IniText joins the
 * lines into the file's text. WriteConfig puts that text and TestFont's bytes into one folder, the
 * font under the name in the default font_file line.
 */
#include "support/test_config.h"

#include <fstream>

namespace vok_test {

// Only the second string reaches the file; the key is just what With looks up.
Ini DefaultIni() {
    return {
        {"main_menu_pos", "main_menu_pos = 2, 3"},
        {"help_window_pos", "help_window_pos = 1, 27"},
        {"board_status_pos", "board_status_pos = 1, 10"},
        {"headline_pos", "headline_pos = 1, 0"},
        {"key_desc_pos", "key_desc_pos = 1, 29"},
        {"query_pos", "query_pos = 1, 20"},
        {"default_background", "default_background = 0, 0, 128"},
        {"help_text", "help_text = 255, 255, 0"},
        {"window_active_text", "window_active_text = 255, 255, 255"},
        {"window_inactive_text", "window_inactive_text = 128, 128, 128"},
        {"window_background", "window_background = 0, 0, 255"},
        {"window_frame", "window_frame = 200, 200, 200"},
        {"window_border", "window_border = 100, 100, 100"},
        {"window_shadow", "window_shadow = 0, 0, 0"},
        {"cursor_foreground", "cursor_foreground = 255, 0, 0"},
        {"cursor_background", "cursor_background = 0, 255, 0"},
        {"headline_color", "headline_color = 255, 128, 0"},
        {"key_desc_color", "key_desc_color = 0, 255, 255"},
        {"status_prog", "status_prog = STATUS.EXE"},
        {"vmode_prog", "vmode_prog = VMODE.EXE"},
        {"main_menu_file", "main_menu_file = MAIN.MNU"},
        {"gif_image", "gif_image = BACK.GIF"},
        {"font_file", "font_file = TEST.FNT"},
        {"invalid_number", "invalid_number = \"Not a number\""},
        {"invalid_path", "invalid_path = \"No such path\""},
        {"invalid_file_name", "invalid_file_name = \"Not a file name\""},
        {"switch_defs", "switch_defs = \"Switches\""},
        {"monitor_mode", "monitor_mode = \"Monitor: \""},
        {"transfer_mode", "transfer_mode = \"Transfer: \""},
        {"video_mode", "video_mode = \"Mode: \""},
        {"vmode_status", "vmode_status = \"Status: \""},
        {"bios_rev", "bios_rev = \"BIOS: \""},
        {"memory_size", "memory_size = \"Memory: \""},
        {"on", "on = \"ON\""},
        {"off", "off = \"OFF\""},
        {"headline_text", "headline_text = \"Test shell\""},
        {"key_desc_text", "key_desc_text = \"Keys\""},
    };
}

// ini is taken by value, so the caller's list is unchanged. A known key keeps its place and a new
// one goes last; an empty line keeps the entry here, but IniText then leaves it out.
Ini With(Ini ini, const std::string& key, const std::string& line) {
    for (auto& [k, l] : ini)
        if (k == key) {
            l = line;
            return ini;
        }
    ini.emplace_back(key, line);
    return ini;
}

std::string IniText(const Ini& ini, const std::string& eol) {
    std::string text = "; test configuration" + eol;
    for (const auto& [key, line] : ini)
        if (!line.empty()) text += line + eol;
    return text;
}

std::string TestFont() {
    // A list of chars keeps the zero bytes, where a plain string literal would end at the first.
    // Bytes 2 to 5 are width 8 and height 16, low byte first.
    std::string f = {'\xAA', '\x55', 8, 0, 16, 0, 0, 0};
    // One byte a row makes 16 a glyph, so 'A' (65) starts at 8 + 65 * 16 = 1048 and its block
    // fills bytes 1050 to 1061. Codes from 127 up stay blank.
    for (int c = 0; c < 256; ++c)
        for (int row = 0; row < 16; ++row) f += (c > ' ' && c < 127 && row >= 2 && row <= 13) ? '\x7E' : '\0';
    return f;
}

void WriteConfig(const std::filesystem::path& dir, const Ini& ini) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "VOK.INI", std::ios::binary) << IniText(ini);
    std::ofstream(dir / "TEST.FNT", std::ios::binary) << TestFont();
}

}  // namespace vok_test
