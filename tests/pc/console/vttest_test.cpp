// The terminals' own test program, vttest, run on the console as a CALL runs it and,
// with the same lines typed, in tmux: every screen that fits 80 columns must show on
// the console, pixel for pixel in the 8x14 font, what xterm shows. tmux gives the
// characters, colours and character sets of each screen; where xterm shows something
// tmux cannot (double-size lines, the line-drawing set's glyphs, a light background),
// the screen's entry below says what xterm does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pc/board/planes.h"
#include "pc/console/console.h"
#include "pc/input/player.h"
#include "pc/input/script.h"
#include "pc/rt/crt.h"
#include "pc/rt/regs.h"
#include "support/board_fixture.h"
#include "support/console_font.h"
#include "support/process.h"
#include "tmux_peer.h"
#include "tools/cp437.h"

namespace {
using vok_test::PeerCell;
using vok_test::PeerScreen;
constexpr int rows = 25, cols = 80;

// What xterm shows differently from tmux in one row (counted from 1): `from` shown as
// `to`; or, with `to_row`, the whole row shown in that row instead; or the characters
// of `text` in the row's colours.
struct Edit {
    int row;
    char32_t from = 0, to = 0;
    int to_row = 0;
    std::string text{};
};

// A screen of vttest: the line typed at the screen before (then Enter) that leads to
// it, and what xterm does that tmux does not.
struct Screen {
    std::string name;
    const char* typed = "";
    // Not judged: why (it is 132 columns wide, or shows the terminal's own identity).
    const char* not_judged = nullptr;
    const char* sizes = "";  // line sizes from the top: n normal, w double width, t and b double height
    bool light = false;      // the screen's colours reversed (DECSCNM)
    const char* known = "";  // why the console still differs, when it does
    std::vector<Edit> xterm{};
    // The keys tmux is given instead of Enter (as send-keys names them): xterm's
    // Return in new-line mode.
    std::vector<std::string> peer_keys{};
    // The answers xterm gives to what the screen asks and tmux does not answer, typed
    // to tmux each once vttest waits for it.
    std::vector<std::string> peer_answers{};
    // How long tmux's screen must stay the same to count as settled, in seconds.
    double peer_quiet = 0.15;
};

// The peer's screen with xterm's edits made.
PeerScreen AsXterm(PeerScreen s, const Screen& sc) {
    for (const Edit& e : sc.xterm) {
        auto& row = s.rows[size_t(e.row - 1)];
        if (e.to_row) {
            s.rows[size_t(e.to_row - 1)] = row;
            row.assign(row.size(), PeerCell{});
        } else if (!e.text.empty()) {
            for (size_t i = 0; i < row.size(); ++i) row[i].ch = i < e.text.size() ? char32_t(e.text[i]) : U' ';
        } else {
            for (PeerCell& c : row)
                if (c.ch == e.from) c.ch = e.to;
        }
    }
    return s;
}

constexpr const char* wide132 = "132 columns";
constexpr const char* identity = "the terminal's identity";
// vttest reads a report until nothing more has come for a while: tmux's screen is
// settled only after that.
constexpr double reply_wait = 1.2;

// A box outline of *'s from row `top` to row `bottom`, `width` wide after `indent` blanks.
std::vector<Edit> Box(int top, int bottom, int indent, int width) {
    std::vector<Edit> e;
    for (int r = top; r <= bottom; ++r) {
        std::string line(size_t(indent), ' ');
        line += r == top || r == bottom ? std::string(size_t(width), '*') : "*" + std::string(size_t(width - 2), ' ') + "*";
        e.push_back({r, 0, 0, 0, line});
    }
    return e;
}

// vttest 2.7's menus 1, 2, 3, 4, 6, 8 and 11 as a session walks through them.
const std::vector<Screen>& Walk() {
    static std::vector<Screen> walk;
    if (!walk.empty()) return walk;
    // tmux loses a letter at the right margin after a backspace in the last column;
    // xterm shows them all, as the screen asks.
    std::vector<Edit> autowrap;
    for (int k = 0; k < 18; ++k)
        autowrap.push_back({3 + k, 0, 0, 0, std::string(1, char('I' + k)) + std::string(78, ' ') + char('i' + k)});
    for (int r = 21; r <= 23; ++r) autowrap.push_back({r, 0, 0, 0, r == 22 ? "Push <RETURN>" : ""});
    std::vector<Edit> cht = {
        {2, 0, 0, 0, "        *       *       *       *       *       *       *       *       *      *"},
        {3, 0, 0, 0, "*       *       *       *       *       *       *       *       *       *"},
        {5, 0, 0, 0, "        +       +       +       +       +       +       +       +       +      +"},
    };
    walk = {
        {"main menu", nullptr, "the start (vttest reads before it draws)"},
        {"1 border of * and + at 80 columns", "1"},
        {"1 border at 132 columns", "", wide132},
        {.name = "1 autowrap at 80 columns", .xterm = autowrap},
        {"1 autowrap at 132 columns", "", wide132},
        {"1 control characters inside sequences"},
        {"1 leading zeros"},
        {"main menu after 1"},
        {"2 three lines of wrap-around", "2"},
        {"2 tab setting"},
        {"2 132 columns, light background", "", wide132},
        {.name = "2 80 columns, light background", .light = true},
        {"2 132 columns, dark background", "", wide132},
        {"2 80 columns, dark background"},
        {"2 soft scroll down in a region of 2"},
        {"2 soft scroll down in a region of 24"},
        {"2 jump scroll down in a region of 2"},
        {"2 jump scroll down in a region of 24"},
        // tmux puts the first line at the top of the screen, not in the scrolling region.
        {.name = "2 origin mode, bottom", .xterm = {{2, 0, 0, 24}}},
        {"2 origin mode, top"},
        {"2 graphic rendition, dark background"},
        {.name = "2 graphic rendition, light background", .light = true},
        {"2 save and restore the cursor"},
        {"main menu after 2"},
        // xterm shows the British set's pound sign.
        {.name = "3 the character sets", .typed = "3", .xterm = {{8, U'#', U'£'}}},
        {"main menu after 3"},
        {.name = "4 double-size lines at 80 columns", .typed = "4", .sizes = "nnnnnnnnwntbntb"},
        {.name = "4 double-size lines at 80 columns, 2", .sizes = "nnnnnnnnwntbntbnnnnnw"},
        {"4 at 132 columns", "", wide132},
        {"4 at 132 columns, 2", "", wide132},
        {.name = "4 a box of double-size lines", .sizes = "nnnnnnntbtbtbtbtb"},
        {.name = "4 half of the box", .sizes = "nnnnnnnnnnnnnnnnnnntbtbtb"},
        {"main menu after 4"},
        {"6 menu", "6"},
        {"6.1 answerback", "1"},
        {.name = "6.1 answerback, 2",
         .known = "the cell after the answer shown is drawn reversed, as the library keeps it; tmux shows it plain"},
        {"6 menu after 1"},
        {"6.2 line feed and new line", "2"},
        {.name = "6.2 line feed and new line, 2", .peer_keys = {"C-m", "C-j"}},
        {"6.2 line feed and new line, 3"},
        {"6 menu after 2"},
        // tmux answers the cursor report in origin mode late, and as if it were not set.
        {.name = "6.3 device status",
         .typed = "3",
         .xterm = {{8, 0, 0, 0, "Report is: <27> [ 5 ; 1 R  -- OK"}},
         .peer_quiet = reply_wait},
        {"6 menu after 3"},
        {.name = "6.4 primary attributes", .typed = "4", .peer_quiet = reply_wait},
        {"6 menu after 4"},
        {"6.5 secondary attributes", "5", identity},
        {"6 menu after 5"},
        {.name = "6.6 tertiary attributes", .typed = "6", .peer_quiet = reply_wait},
        {"6.6 tertiary attributes, 2"},
        {"6 menu after 6"},
        {.name = "6.7 terminal parameters",
         .typed = "7",
         .peer_answers = {"\x1b[2;1;1;128;128;1;0x", "\x1b[3;1;1;128;128;1;0x"},
         .peer_quiet = reply_wait},
        {"6 menu after 7"},
        {"main menu after 6", "0"},
        {"8 insert and delete line, accordion", "8"},
        {"8 insert and delete line, result"},
        {"8 insert mode"},
        {"8 delete character"},
        {"8 insert and delete character, accordion"},
        {.name = "8 insert and delete character on double-width lines", .sizes = "wwwwwwwwwwwwwwwwwwwwwwww"},
        {"8 insert character"},
        {"8 insert and delete line, accordion at 132 columns", "", wide132},
        {"8 insert and delete line, result at 132 columns", "", wide132},
        {"8 insert mode at 132 columns", "", wide132},
        {"8 delete character at 132 columns", "", wide132},
        {"8 insert and delete character, accordion at 132 columns", "", wide132},
        {"8 insert and delete character on double-width lines at 132 columns", "", wide132},
        {"8 insert character at 132 columns", "", wide132},
        {"main menu after 8"},
        {"11 menu", "11"},
        {"11.5 menu", "5"},
    };
    // Submenus of menu 11 whose tests have one screen each, then the submenu again.
    // tmux has no CHT, HPR or VPR: xterm shows what their screens ask for.
    struct Test {
        const char* name;
        std::vector<Edit> xterm{};
    };
    struct Sub {
        const char* number;
        std::vector<Test> tests;
    } subs[] = {
        {"11.5",
         {{"HPA"}, {"CBT"}, {"CHA"}, {"CHT", cht}, {"HPR", Box(6, 18, 19, 40)}, {"VPA"}, {"CNL"}, {"CPL"},
          {"VPR", Box(6, 18, 19, 40)}}},
    };
    for (const Sub& sub : subs) {
        for (size_t i = 0; i < sub.tests.size(); ++i) {
            static const char* const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
            Screen test;
            test.name = std::string(sub.number) + " " + sub.tests[i].name;
            test.typed = digits[i];
            test.xterm = sub.tests[i].xterm;
            walk.push_back(test);
            walk.push_back({std::string(sub.number) + " menu after " + sub.tests[i].name});
        }
        walk.push_back({"11 menu again", "0"});
    }
    return walk;
}

// What the line-drawing set shows for 0x5F to 0x7E, as xterm draws it.
constexpr char32_t line_drawing[32] = {
    U' ', U'◆', U'▒', U'␉', U'␌', U'␍', U'␊', U'°', U'±', U'␤', U'␋', U'┘', U'┐', U'┌', U'└', U'┼',
    U'⎺', U'⎻', U'─', U'⎼', U'⎽', U'├', U'┤', U'┴', U'┬', U'│', U'≤', U'≥', U'π', U'≠', U'£', U'·',
};

// The PC's colour number for an ANSI one (red is 1 there, 4 on the PC).
int PcColour(int ansi) {
    static const int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ansi < 16 ? order[ansi & 7] | (ansi & 8) : -1;
}

// The 8x14 picture a character is drawn in, as the source font or code page 437 has
// it: the scan lines, which no console font has, as one line of the box line's width
// at 1, 4, 10 and 13 rows from the top; an unknown character as the small square.
class Glyphs {
public:
    explicit Glyphs(const vok_test::ConsoleFont& font) : font_(font) {}
    const std::vector<uint8_t>& Of(char32_t ch) const {
        auto at = made_.find(ch);
        if (at == made_.end()) at = made_.emplace(ch, Make(ch)).first;
        return at->second;
    }

private:
    std::vector<uint8_t> Make(char32_t ch) const {
        std::vector<uint8_t> g(14, 0);
        if (ch == U' ' || ch == 0 || ch == 0xA0) return g;
        static const std::map<char32_t, int> scan = {{U'⎺', 1}, {U'⎻', 4}, {U'⎼', 10}, {U'⎽', 13}};
        if (auto s = scan.find(ch); s != scan.end()) {
            g[size_t(s->second)] = 0xFF;
            return g;
        }
        // A code's own character before another code's look-alike of it.
        int code = -1;
        for (int c = 1; c < 256 && code < 0; ++c)
            if (voktools::Cp437Candidates(uint8_t(c))[0] == ch && font_.HasCode(uint8_t(c))) code = c;
        for (int c = 1; c < 256 && code < 0; ++c)
            for (char32_t cand : voktools::Cp437Candidates(uint8_t(c)))
                if (cand == ch && font_.HasCode(uint8_t(c))) code = c;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = code >= 0 ? font_.Set(uint8_t(code), x, y)
                                    : font_.HasChar(ch) ? font_.SetChar(ch, x, y) : font_.Set(0xFE, x, y);
                if (on) g[size_t(y)] = uint8_t(g[size_t(y)] | (0x80 >> x));
            }
        return g;
    }

    const vok_test::ConsoleFont& font_;
    mutable std::map<char32_t, std::vector<uint8_t>> made_;
};

// The screen's pixels (palette indices, 640 x 350) as xterm would show the peer's
// cells in the console's font and colours: bold brightens, the underline is the
// glyph's second row from the bottom, the cursor the DOS underline in rows 11 and 12.
std::vector<uint8_t> Expected(const PeerScreen& s, const Screen& sc, const Glyphs& glyphs) {
    std::vector<uint8_t> px(size_t(640 * 350), 0);
    PeerScreen shown = s;
    for (int r = 0; r < rows; ++r) {
        char size = r < int(std::strlen(sc.sizes)) ? sc.sizes[r] : 'n';
        // A double-size line has 40 cells: xterm keeps the cursor within them, so what
        // tmux writes further right lands in the last.
        auto& line = shown.rows[size_t(r)];
        if (size != 'n')
            for (int c = cols / 2; c < cols; ++c)
                if (line[size_t(c)].ch != U' ') line[cols / 2 - 1] = line[size_t(c)];
        for (int c = 0; c < cols; ++c) {
            int cell_col = size == 'n' ? c : c / 2;
            const PeerCell& cell = shown.rows[size_t(r)][size_t(cell_col)];
            char32_t ch = cell.ch;
            if (cell.line_drawing && ch >= 0x5F && ch <= 0x7E) ch = line_drawing[ch - 0x5F];
            std::vector<uint8_t> g = glyphs.Of(ch);
            int fg = cell.fg < 0 ? 7 : PcColour(cell.fg), bg = cell.bg < 0 ? 0 : PcColour(cell.bg);
            if (cell.bold && fg >= 0) fg |= 8;
            if (cell.reverse != sc.light) std::swap(fg, bg);
            if (cell.concealed) g.assign(14, 0);
            if (cell.underline) g[12] = 0xFF;
            bool cursor = s.cursor_shown && s.cursor_row == r && s.cursor_col == cell_col;
            for (int y = 0; y < 14; ++y) {
                int gy = size == 't' ? y / 2 : size == 'b' ? 7 + y / 2 : y;
                for (int x = 0; x < 8; ++x) {
                    int gx = size == 'n' ? x : ((c % 2) * 8 + x) / 2;
                    bool on = (g[size_t(gy)] >> (7 - gx)) & 1;
                    if (cursor && (y == 11 || y == 12)) on = true;
                    px[size_t((r * 14 + y) * 640 + c * 8 + x)] = uint8_t(on ? fg : bg);
                }
            }
        }
    }
    return px;
}

std::map<std::string, std::vector<uint8_t>> snaps;

bool TakeSnap(const std::string& path) {
    std::vector<uint8_t> px(size_t(640 * 350));
    for (int y = 0; y < 350; ++y) pc::board::planar_row(pc::board::memory(), uint16_t(y), &px[size_t(y * 640)]);
    snaps[std::filesystem::path(path).filename().string()] = px;
    return true;
}

// The rows of a screen whose pixels differ, as "row N" words.
std::string RowsDiffering(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
    std::string out;
    for (int r = 0; r < rows; ++r) {
        bool same = std::equal(want.begin() + r * 14 * 640, want.begin() + (r + 1) * 14 * 640, got.begin() + r * 14 * 640);
        if (!same) out += (out.empty() ? "" : " ") + std::to_string(r + 1);
    }
    return out;
}

// A row of the console's screen read back: each cell as the printable ASCII character
// whose glyph it shows in any two colours ('?' for none).
std::string ReadBack(const std::vector<uint8_t>& px, int r, const Glyphs& glyphs) {
    std::string t;
    for (int c = 0; c < cols; ++c) {
        char found = '?';
        for (int ch = ' '; ch < 0x7F && found == '?'; ++ch) {
            const std::vector<uint8_t>& g = glyphs.Of(char32_t(ch));
            int on = -1, off = -1;
            bool fits = true;
            for (int y = 0; y < 14 && fits; ++y)
                for (int x = 0; x < 8 && fits; ++x) {
                    int v = px[size_t((r * 14 + y) * 640 + c * 8 + x)];
                    int& want = (g[size_t(y)] >> (7 - x)) & 1 ? on : off;
                    if (want < 0) want = v;
                    fits = want == v;
                }
            if (fits) found = char(ch);
        }
        t += found;
    }
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

std::string RowText(const PeerScreen& s, int r) {
    std::string t;
    for (const PeerCell& c : s.rows[size_t(r)]) {
        char32_t ch = c.ch;
        if (ch < 0x80) t += char(ch);
        else t += '?';
    }
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

class Vttest : public vok_test::BoardFixture {
protected:
    vok_test::ConsoleFont font;
    void SetUp() override {
        BoardFixture::SetUp();
        pc::console::install("C:\\VOK\\VOK");
        REGS r{};
        r.x.ax = 0x0010;
        int86(0x10, &r, &r);
    }
};

TEST_F(Vttest, EveryScreenOfEightyColumnsShowsWhatXtermShows) {
    ASSERT_TRUE(font.ok()) << CONSOLE_FONT;
    vok_test::Ran v = vok_test::RunProgram({{"vttest", "-V"}}, 10);
    ASSERT_NE(v.out.find("VT100 test program"), std::string::npos) << "vttest is not installed (scripts/deps.sh test)";
    const std::vector<Screen>& walk = Walk();

    // The peer first: each screen as tmux shows it.
    std::vector<PeerScreen> peer;
    {
        vok_test::TmuxPeer tmux(scratch, {"vttest"}, rows, cols);
        ASSERT_EQ(tmux.version().rfind("tmux 3.", 0), 0u) << "not tmux: " << tmux.version();
        ASSERT_TRUE(tmux.ok()) << "tmux did not start vttest";
        for (const Screen& sc : walk) {
            PeerScreen s;
            if (sc.typed) tmux.Type(sc.typed, sc.peer_keys.empty() ? std::vector<std::string>{"Enter"} : sc.peer_keys);
            for (const std::string& answer : sc.peer_answers) {
                ASSERT_TRUE(tmux.Settled(s, sc.peer_quiet)) << "tmux: vttest did not ask at " << sc.name;
                tmux.Type(answer, {});
            }
            ASSERT_TRUE(tmux.Settled(s, sc.peer_quiet)) << "tmux: vttest did not wait for input at " << sc.name;
            peer.push_back(s);
        }
    }

    // Then the console, the same lines typed, a snapshot at each screen.
    std::string script = "snap 0\n";
    for (size_t i = 1; i < walk.size(); ++i) {
        if (walk[i].typed && *walk[i].typed) script += std::string("type ") + walk[i].typed + "\n";
        script += "key Enter\nsnap " + std::to_string(i) + "\n";
    }
    // vttest ends from its main menu; more of these leave the menus a walk that went
    // astray is still in, so that the run ends and tells where.
    for (int i = 0; i < 8; ++i) script += "type 0\nkey Enter\n";
    std::vector<pc::input::Happening> steps;
    std::string error;
    ASSERT_TRUE(pc::input::read_script(script, steps, error)) << error;
    snaps.clear();
    pc::input::player::set_snapshot(TakeSnap);
    pc::input::player::start(steps, scratch.string(), "the walk");
    // Headless, the console copies what vttest writes to standard output: not wanted here.
    {
        vok_test::QuietStdout quiet;
        crt::system("vttest");
    }
    pc::input::player::stop();
    pc::input::player::set_snapshot(nullptr);

    Glyphs glyphs(font);
    int judged = 0, equal = 0;
    std::string table;
    for (size_t i = 0; i < walk.size(); ++i) {
        const Screen& sc = walk[i];
        if (sc.not_judged) {
            table += "not judged " + sc.name + " (" + sc.not_judged + ")\n";
            continue;
        }
        ++judged;
        auto got = snaps.find(std::to_string(i));
        std::string rows_differing = got == snaps.end() ? "no snapshot" : RowsDiffering(Expected(AsXterm(peer[i], sc), sc, glyphs), got->second);
        if (rows_differing.empty()) ++equal;
        table += std::string(rows_differing.empty() ? "equal      " : "different  ") + sc.name +
                 (rows_differing.empty() ? "" : " (rows " + rows_differing + ")") + (*sc.known ? std::string(": ") + sc.known : "") +
                 "\n";
        if (const char* show = std::getenv("VOK_VTTEST_SHOW"); show && got != snaps.end() &&
                                                                (!rows_differing.empty() || std::string(show) == "all")) {
            // Each row as tmux has it and, where it differs, as the console's cells read
            // back in ASCII.
            std::string differing = " " + rows_differing + " ";
            if (const char* keep = std::getenv("VOK_VTTEST_KEEP")) {
                // The console's screen as a greyscale picture, for a look.
                std::FILE* f = std::fopen((std::string(keep) + "/" + std::to_string(i) + ".pgm").c_str(), "wb");
                std::fprintf(f, "P5 640 350 15\n");
                std::fwrite(got->second.data(), 1, got->second.size(), f);
                std::fclose(f);
            }
            for (int r = 0; r < rows; ++r) {
                table += "    | " + RowText(peer[i], r) + "\n";
                if (differing.find(" " + std::to_string(r + 1) + " ") != std::string::npos) {
                    std::vector<uint8_t> want = Expected(AsXterm(peer[i], sc), sc, glyphs);
                    std::string at;
                    for (int c = 0; c < cols; ++c)
                        for (int y = 0; y < 14; ++y)
                            for (int x = 0; x < 8; ++x) {
                                size_t p = size_t((r * 14 + y) * 640 + c * 8 + x);
                                if (want[p] != got->second[p] && at.find(" " + std::to_string(c + 1) + " ") == std::string::npos)
                                    at += " " + std::to_string(c + 1) + " ";
                            }
                    table += "    > " + ReadBack(got->second, r, glyphs) + "\n    (columns" + at + ")\n";
                }
            }
        }
        if (*sc.known) {
            EXPECT_FALSE(rows_differing.empty()) << sc.name << " now shows what xterm shows: drop its known difference";
        } else {
            EXPECT_EQ(rows_differing, "") << sc.name;
        }
    }
    std::printf("vttest: %d of %d screens show what xterm shows\n%s", equal, judged, table.c_str());
}
}  // namespace
