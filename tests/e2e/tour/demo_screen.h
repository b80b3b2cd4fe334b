// What the staged demo should look like, worked out from its own files: the places of
// its windows from VOK.INI and the menu files, its texts drawn with the glyphs of its
// font, and the palette entries of its colours in a snapshot. Each check returns a
// description of what is wrong, empty when the picture is right.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/png_read.h"

namespace tour_test {
namespace fs = std::filesystem;

using vok_test::Image;
inline Image ReadPng(const fs::path& path) { return vok_test::ReadIndexedPng(path.string()); }
// The first picture of a GIF file as palette indices (giflib's reading).
Image ReadGif(const fs::path& path);

struct Font {
    int width = 0, height = 0;
    std::vector<uint8_t> glyphs;
    bool Bit(unsigned char c, int x, int y) const;
};
Font ReadFont(const fs::path& path);

// The values of VOK.INI: numbers of position and colour keys, texts of the others.
struct Config {
    std::map<std::string, std::vector<int>> numbers;
    std::map<std::string, std::string> texts;
    int X(const std::string& key) const { return numbers.at(key).at(0); }
    int Y(const std::string& key) const { return numbers.at(key).at(1); }
};
Config ReadIni(const fs::path& path);

// A menu file: its title, entry labels, help files and submenu files, and the size of
// its window's inside in cells.
struct Menu {
    bool has_label = false;
    std::string label;
    std::vector<std::string> entries, help, f1_help, submenu;  // submenu empty: an ENTRY
    int width = 0, rows = 0;
    int Row(size_t entry) const { return static_cast<int>(entry) + (has_label ? 2 : 0); }
};
Menu ReadMenu(const fs::path& path);

// The lines of a text file as a help window shows them.
std::vector<std::string> ReadLines(const fs::path& path);

// A window's inside: top-left text cell and size in cells.
struct Box {
    int x, y, w, h;
};

// A snapshot of the demo with what is needed to judge it.
class Screen {
public:
    Screen(const Image& image, const Font& font, const Config& config);
    // The palette entry the shell draws a colour key in: the lowest entry nearest to
    // the configured colour.
    uint8_t Lut(const std::string& colour_key) const;
    // The four rings, the inside margin and the shadow of a framed window. A menu's
    // separator crosses the innermost ring on the four pixel rows from `separator`.
    std::string Window(Box b, int separator = -1) const;
    // Text drawn from a cell: each pixel as `want` says from its place and glyph bit.
    std::string Cells(int col, int row, const std::string& text,
                      const std::function<uint8_t(int x, int y, bool bit)>& want) const;
    // Text drawn from a cell: glyph pixels in `colour`, the others as `under` says.
    std::string Text(int col, int row, const std::string& text, uint8_t colour,
                     const std::function<uint8_t(int, int)>& under) const;
    // Text in a window: the others pixels are the window's background.
    std::string TextInWindow(int col, int row, const std::string& text, uint8_t colour) const;
    // A menu's window at a place, its title and whether each entry is highlighted, in
    // the colour of an active or inactive menu.
    std::string MenuWindow(const Menu& m, int x, int y, int selected, bool active) const;
    // The help window of these lines at help_window_pos.
    std::string HelpWindow(const std::vector<std::string>& lines) const;
    int cw() const { return font_.width; }
    int ch() const { return font_.height; }

private:
    const Image& im_;
    const Font& font_;
    const Config& config_;
};
}  // namespace tour_test
