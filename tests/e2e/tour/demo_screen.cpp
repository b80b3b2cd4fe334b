/*
 * Reads the demo's GIF, font, settings, menu and text files into plain structs, then compares
 * pixels of a snapshot with the picture those values call for. Places are given in character
 * cells, the font's size turns cells into pixels, and configured colours become palette entries
 * through a nearest-match search. The checks build on each other: a menu or help window has its
 * frame tested first and its text after, and the faults are joined into one string.
 */
#include "demo_screen.h"


#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/files.h"
#include "support/giflib.h"

namespace tour_test {
namespace {
// A string of nothing but blanks gives an empty one; without that test, substr would be called
// with npos and throw.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    size_t b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The first text between double quotes, and what follows it.
bool Quoted(const std::string& line, std::string& text, std::string* rest = nullptr) {
    size_t a = line.find('"');
    size_t b = a == std::string::npos ? a : line.find('"', a + 1);
    // An opening quote without a closing one counts as no text, and then neither text nor rest is
    // touched.
    if (b == std::string::npos) return false;
    text = line.substr(a + 1, b - a - 1);
    if (rest) *rest = line.substr(b + 1);
    return true;
}

// An empty side adds no separator, so joining checks that found nothing stays empty.
std::string Join(const std::string& a, const std::string& b) {
    return a.empty() ? b : b.empty() ? a : a + "; " + b;
}

std::string Where(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// Collects the first few faults of a check, and how many there were.
struct Faults {
    std::string what;
    int count = 0;
    void Add(const std::string& f) {
        // The count goes on past the four faults kept: with seven, Text gives four and then "and 3
        // more".
        if (++count <= 4) what += (what.empty() ? "" : "; ") + f;
    }
    std::string Text() const {
        return count > 4 ? what + "; and " + std::to_string(count - 4) + " more" : what;
    }
};
}  // namespace

Image ReadGif(const fs::path& path) {
    Image im;
    vok_test::GiflibImage gif = vok_test::GiflibSlurp(vok_test::ReadBytes(path));
    // A file that giflib can't read gives the Image as constructed, with nothing filled in.
    if (!gif.ok) return im;
    im.width = gif.width;
    im.height = gif.height;
    im.pixels = std::move(gif.pixels);
    for (size_t i = 0; i < gif.table.size() && i < 256; ++i) {
        im.palette[i * 3] = gif.table[i].Red;
        im.palette[i * 3 + 1] = gif.table[i].Green;
        im.palette[i * 3 + 2] = gif.table[i].Blue;
    }
    return im;
}

bool Font::Bit(unsigned char c, int x, int y) const {
    // One stream of width x height bits a glyph, most significant bit first.
    size_t slot = static_cast<size_t>((width + 7) / 8) * height;
    // Rows follow each other without padding to a byte, though slot reserves whole bytes for each
    // row. With width 9 and height 16 a glyph has a slot of 32 bytes, and x 0, y 1 is bit 9: byte
    // 1, shifted right by 6.
    size_t bit = static_cast<size_t>(y) * width + x;
    return (glyphs.at(c * slot + bit / 8) >> (7 - bit % 8)) & 1;
}

Font ReadFont(const fs::path& path) {
    Font f;
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Eight header bytes come before the glyphs: two signature bytes, width and height with the
    // low byte first, and two that are not read. Any other start gives a font of width and height
    // 0.
    if (bytes.size() < 8 || uint8_t(bytes[0]) != 0xAA || uint8_t(bytes[1]) != 0x55) return f;
    f.width = uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8;
    f.height = uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8;
    f.glyphs.assign(bytes.begin() + 8, bytes.end());
    // Exactly 256 slots are kept, a short file filled up with zero bytes and a longer one cut, so
    // at() in Bit finds every character code. An 8 by 16 font takes 16 * 256 = 4096 bytes.
    f.glyphs.resize(static_cast<size_t>((f.width + 7) / 8) * f.height * 256);
    return f;
}

Config ReadIni(const fs::path& path) {
    Config c;
    std::istringstream in(vok_test::ReadText(path));
    for (std::string line; std::getline(in, line);) {
        // A key must start in the first column with a letter, so indented lines and those starting
        // with punctuation are skipped.
        if (line.empty() || !std::isalpha(static_cast<unsigned char>(line[0]))) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        std::string text;
        // Quotes are looked for before digits, so a quoted value stays text even if it is a
        // number, while a bare 5,20 becomes the numbers 5 and 20. A repeated key of the same kind
        // takes the later value.
        if (Quoted(value, text)) {
            c.texts[key] = text;
        } else if (!value.empty() && std::isdigit(static_cast<unsigned char>(value[0]))) {
            std::vector<int> n;
            std::istringstream v(value);
            // stoi skips blanks before a number and ignores what follows it, but throws on a part
            // without one, which ends the whole read.
            for (std::string part; std::getline(v, part, ',');) n.push_back(std::stoi(part));
            c.numbers[key] = n;
        } else {
            c.texts[key] = value;
        }
    }
    return c;
}

Menu ReadMenu(const fs::path& path) {
    Menu m;
    std::istringstream in(vok_test::ReadText(path));
    size_t longest = 0;
    for (std::string line; std::getline(in, line);) {
        std::string text, rest;
        bool sub = line.rfind("SUBMENU", 0) == 0;
        if (line.rfind("LABEL", 0) == 0 && Quoted(line, text)) {
            m.has_label = true;
            m.label = text;
        } else if ((sub || line.rfind("ENTRY", 0) == 0) && Quoted(line, text, &rest)) {
            // After the label: , help , f1 help [, submenu file]
            std::vector<std::string> args;
            std::istringstream a(rest);
            // The rest begins with the comma after the label, so args[0] is empty and the help
            // file is args[1]. For arguments left out at the end, arg gives an empty string.
            for (std::string part; std::getline(a, part, ',');) args.push_back(Trim(part));
            auto arg = [&](size_t i) { return i < args.size() ? args[i] : std::string(); };
            m.entries.push_back(text);
            m.help.push_back(arg(1));
            m.f1_help.push_back(arg(2));
            m.submenu.push_back(sub ? arg(3) : "");
        } else {
            continue;
        }
        longest = std::max(longest, text.size());
    }
    // The widest text, title included, plus a column on each side: a longest text of 10 gives 12.
    // A title adds two rows, for itself and the separator, which must agree with Menu::Row.
    m.width = static_cast<int>(longest) + 2;
    m.rows = static_cast<int>(m.entries.size()) + (m.has_label ? 2 : 0);
    return m;
}

// Blank lines are kept, so they add to the height HelpWindow expects.
std::vector<std::string> ReadLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::istringstream in(vok_test::ReadText(path));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Image, font and settings are held by reference, so all three must outlive the Screen.
Screen::Screen(const Image& image, const Font& font, const Config& config)
    : im_(image), font_(font), config_(config) {}

uint8_t Screen::Lut(const std::string& key) const {
    const std::vector<int>& c = config_.numbers.at(key);
    int best = 0x7FFF, index = 0;
    for (int i = 0; i < 256; ++i) {
        int d = 0;
        for (int k = 0; k < 3; ++k) {
            int e = (im_.palette[i * 3 + k] >> 2) - (c.at(k) >> 2);  // back to the DAC's 6 bits
            d += e * e;
        }
        // The strict comparison keeps the lowest index among equal distances. Both sides were cut
        // to 6 bits, so 252 to 255 all count as 63.
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return static_cast<uint8_t>(index);
}

std::string Screen::Window(Box b, int separator) const {
    Faults f;
    // The inside is the text cells with a margin of 2 pixels all round. With cells 8 wide, b.x 5
    // and b.w 10 give x0 38 and w 84, so it runs from 38 to 121.
    const int x0 = cw() * b.x - 2, y0 = ch() * b.y - 2, w = cw() * b.w + 4, h = ch() * b.h + 4;
    auto expect = [&](int x, int y, uint8_t want, const char* part) {
        // A place outside the picture is a fault of its own, tested first so that no pixel is read
        // there.
        if (x < 0 || y < 0 || x >= im_.width || y >= im_.height) {
            f.Add(std::string(part) + " off the screen at " + Where(x, y));
        } else if (im_.at(x, y) != want) {
            f.Add(std::string(part) + " at " + Where(x, y) + " is " + std::to_string(im_.at(x, y)) + ", not " +
                  std::to_string(want));
        }
    };
    const uint8_t frame = Lut("window_frame"), border = Lut("window_border");
    // Rings 1 (innermost) and 4 wholly in the frame colour; 2 and 3 in the border
    // colour at the middle of each side, clear of the corner marks.
    for (int ring = 1; ring <= 4; ++ring) {
        // Each ring lies one pixel further out. With x0 38 and w 84, ring 1 has its sides at 37
        // and 122, ring 4 at 34 and 125.
        int l = x0 - ring, t = y0 - ring, r = x0 + w - 1 + ring, btm = y0 + h - 1 + ring;
        if (ring == 1 || ring == 4) {
            const char* part = ring == 1 ? "inner frame" : "outer frame";
            for (int x = l; x <= r; ++x) {
                expect(x, t, frame, part);
                expect(x, btm, frame, part);
            }
            for (int y = t; y <= btm; ++y) {
                // The separator's rows run into the sides of this ring and needn't have the frame
                // colour there, so they are left out.
                if (ring == 1 && separator >= 0 && y >= separator && y < separator + 4) continue;
                expect(l, y, frame, part);
                expect(r, y, frame, part);
            }
        } else {
            expect((l + r) / 2, t, border, "border");
            expect((l + r) / 2, btm, border, "border");
            expect(l, (t + btm) / 2, border, "border");
            expect(r, (t + btm) / 2, border, "border");
        }
    }
    const uint8_t bg = Lut("window_background");
    expect(x0, y0, bg, "inside");
    expect(x0 + w - 1, y0 + h - 1, bg, "inside");
    const uint8_t shadow = Lut("window_shadow");
    // Ring 4 ends at x0 + w + 3, so this samples two pixels beyond it, halfway down; the next
    // check does the same below the window.
    expect(x0 + w + 5, (y0 + y0 + h) / 2, shadow, "right shadow");
    expect((x0 + x0 + w) / 2, y0 + h + 5, shadow, "bottom shadow");
    return f.Text();
}

std::string Screen::Cells(int col, int row, const std::string& text,
                          const std::function<uint8_t(int, int, bool)>& want) const {
    Faults f;
    for (size_t i = 0; i < text.size(); ++i) {
        int left = (col + static_cast<int>(i)) * cw(), top = row * ch();
        int wrong = 0;
        for (int y = 0; y < ch(); ++y)
            for (int x = 0; x < cw(); ++x) {
                int px = left + x, py = top + y;
                if (px >= im_.width || py >= im_.height) {
                    ++wrong;
                    continue;
                }
                // Wrong pixels are only counted here, so a character gives a single fault however
                // many of them differ.
                wrong += im_.at(px, py) != want(px, py, font_.Bit(static_cast<unsigned char>(text[i]), x, y));
            }
        if (wrong)
            f.Add("'" + text.substr(i, 1) + "' of \"" + text + "\" in cell " + Where(left / cw(), row) + ": " +
                  std::to_string(wrong) + " pixels wrong");
    }
    return f.Text();
}

std::string Screen::Text(int col, int row, const std::string& text, uint8_t colour,
                         const std::function<uint8_t(int, int)>& under) const {
    return Cells(col, row, text, [&](int x, int y, bool bit) { return bit ? colour : under(x, y); });
}

std::string Screen::TextInWindow(int col, int row, const std::string& text, uint8_t colour) const {
    uint8_t bg = Lut("window_background");
    return Text(col, row, text, colour, [bg](int, int) { return bg; });
}

std::string Screen::MenuWindow(const Menu& m, int x, int y, int selected, bool active) const {
    const uint8_t colour = Lut(active ? "window_active_text" : "window_inactive_text");
    const uint8_t bg = Lut("window_background"), frame = Lut("window_frame"), border = Lut("window_border");
    // Four pixel rows around the middle of the text row under the title: with ch 16 and y 2 that
    // row covers 48 to 63 and the separator 54 to 57.
    const int separator = (y + 1) * ch() + ch() / 2 - 2;
    std::string faults = Window({x, y, m.width, m.rows}, m.has_label ? separator : -1);
    if (m.has_label) {
        faults = Join(faults, TextInWindow(x + 1, y, m.label, colour));
        // Four lines across the inside, coloured as the frame's rings.
        const uint8_t lines[4] = {frame, border, border, frame};
        const int mid = (x + m.width / 2) * cw();
        for (int i = 0; i < 4; ++i)
            if (im_.at(mid, separator + i) != lines[i])
                faults = Join(faults, "separator row " + std::to_string(i) + " at " + Where(mid, separator + i));
    }
    // The selected entry's bar: its text colours swapped, from 3 pixels left of the
    // text to 2 pixels right of the last column but one, one pixel below the row.
    auto bar = [&](int px, int py) {
        if (selected < 0) return false;
        int bx = (x + 1) * cw() - 3, by = (y + m.Row(static_cast<size_t>(selected))) * ch();
        // The bar is tested by pixel and not by entry, because by + ch is already the top pixel
        // row of the next entry, whose cells must show swapped colours there.
        return px >= bx && px < bx + (m.width - 2) * cw() + 5 && py >= by && py <= by + ch();
    };
    for (size_t i = 0; i < m.entries.size(); ++i) {
        faults = Join(faults, Cells(x + 1, y + m.Row(i), m.entries[i], [&](int px, int py, bool bit) {
            uint8_t plain = bit ? colour : bg;
            return bar(px, py) ? (plain == colour ? bg : colour) : plain;
        }));
        // This place is 2 pixels left of the first glyph cell, which Cells doesn't cover, so it
        // shows whether the bar reaches past the text.
        int px = (x + 1) * cw() - 2, py = (y + m.Row(i)) * ch() + ch() / 2;
        if (im_.at(px, py) != (static_cast<int>(i) == selected ? colour : bg))
            faults = Join(faults, "highlight bar of \"" + m.entries[i] + "\"");
    }
    return faults;
}

std::string Screen::HelpWindow(const std::vector<std::string>& lines) const {
    int x = config_.X("help_window_pos"), last = config_.Y("help_window_pos");
    int n = static_cast<int>(lines.size());
    // The configured row is the window's last, so more lines make it grow upwards: with last 22
    // and three lines the top row is 20.
    std::string faults = Window({x, last - n + 1, im_.width / cw() - 3, n});
    for (int i = 0; i < n; ++i) faults = Join(faults, TextInWindow(x, last - n + 1 + i, lines[i], Lut("help_text")));
    return faults;
}
}  // namespace tour_test
