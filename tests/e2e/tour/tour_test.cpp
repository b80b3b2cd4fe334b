// The guided tour of the demo, run headless as scripts/demo.sh runs it: it must end
// well, and each of its pictures must show what the tour says it shows, at the
// places the demo's own configuration and menu files give.
#include <gtest/gtest.h>

#include <elf.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "demo_run.h"
#include "support/console_font.h"

namespace tour_test {
namespace {

// The status window is filled from the status program's report line: the monitor,
// the switch count, each switch's name and state, then the other fields.
struct Report {
    std::vector<std::string> fields;
    int switches() const { return std::stoi(fields.at(1)); }
};

class Tour : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        demo_ = std::make_unique<DemoCopy>();
        fs::path tour = demo_->scratch / "tour";
        fs::create_directories(tour);
        fs::copy_file(fs::path(DEMO_TOUR) / "TOUR.SCR", tour / "TOUR.SCR");
        run_ = RunHeadless(*demo_, tour / "TOUR.SCR", demo_->scratch / "vmode.log");
        ini_ = demo_->ini();
        font_ = demo_->font();
        backdrop_ = demo_->backdrop();
        Launch reporter;
        reporter.argv = {(demo_->dir / ini_.texts.at("status_prog")).string()};
        Ran status = RunProgram(reporter, 30);
        std::istringstream line(status.out.substr(0, status.out.find('\n')));
        for (std::string f; std::getline(line, f, ',');) report_.fields.push_back(f);
    }
    static void TearDownTestSuite() { demo_.reset(); }
    void TearDown() override {
        if (HasFailure()) demo_->files.keep = true;
    }

    static Image Snap(const std::string& name) { return ReadPng(demo_->scratch / "tour" / name); }
    static Menu MenuFile(const std::string& name) { return ReadMenu(demo_->File(name)); }

    // The headline and the key description, over the background picture.
    static std::string Header(const Screen& s) {
        auto picture = [](int x, int y) { return backdrop_.at(x, y); };
        return s.Text(ini_.X("headline_pos"), ini_.Y("headline_pos"), ini_.texts.at("headline_text"),
                      s.Lut("headline_color"), picture) +
               "|" +
               s.Text(ini_.X("key_desc_pos"), ini_.Y("key_desc_pos"), ini_.texts.at("key_desc_text"),
                      s.Lut("key_desc_color"), picture);
    }

    static inline std::unique_ptr<DemoCopy> demo_;
    static inline ShellRun run_;
    static inline Config ini_;
    static inline Font font_;
    static inline Image backdrop_;
    static inline Report report_;
};

TEST_F(Tour, EndsWithStatusZeroAndTheBoardPutBack) {
    EXPECT_EQ(run_.status, 0) << run_.err;
    EXPECT_EQ(run_.err, "");
    // The mode utility was asked for the shell's mode at the start and for the mode the
    // status program reported at the end.
    std::vector<std::string> asked = ReadLines(demo_->scratch / "vmode.log");
    std::string reported = report_.fields.at(2 * (report_.switches() + 2) - 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"VGA", reported}));
}

// Nothing of a run depends on what the host's memory held before: the same script gives
// the same snapshot files, byte for byte.
TEST_F(Tour, RunsAgainToTheSameSnapshotsByteForByte) {
    fs::path again = demo_->scratch / "again";
    fs::create_directories(again);
    fs::copy_file(fs::path(DEMO_TOUR) / "TOUR.SCR", again / "TOUR.SCR");
    ShellRun second = RunHeadless(*demo_, again / "TOUR.SCR", demo_->scratch / "vmode-again.log");
    ASSERT_EQ(second.status, 0) << second.err;
    int pictures = 0;
    for (const auto& f : fs::directory_iterator(demo_->scratch / "tour")) {
        if (f.path().extension() != ".png") continue;
        ++pictures;
        EXPECT_TRUE(vok_test::ReadBytes(f.path()) == vok_test::ReadBytes(again / f.path().filename()))
            << f.path().filename();
    }
    EXPECT_GT(pictures, 0);
}

// True when the ELF program at `path` names a dynamic loader (a PT_INTERP header).
bool LinkedDynamically(const fs::path& path) {
    std::vector<uint8_t> f = vok_test::ReadBytes(path);
    Elf64_Ehdr eh;
    if (f.size() < sizeof eh) return false;
    std::memcpy(&eh, f.data(), sizeof eh);
    for (size_t i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        size_t at = eh.e_phoff + i * eh.e_phentsize;
        if (at + sizeof ph > f.size()) return false;
        std::memcpy(&ph, f.data() + at, sizeof ph);
        if (ph.p_type == PT_INTERP) return true;
    }
    return false;
}

// A headless run, and the programs it starts (the status program, the mode utility),
// never load the window system's libraries. The dynamic loader's own record of every
// file it loads, one record a process, tells.
TEST(Headless, LoadsNoWindowLibrary) {
    DemoCopy demo;
    fs::path script = demo.scratch / "status.scr";
    std::ofstream(script) << "key F2\nsnap status.png\nkey Alt+Q\n";
    Launch l;
    l.argv = {(demo.dir / "vok").string()};
    l.cwd = demo.dir;
    l.env = {{"VOKPC_DISPLAY", "headless"},
             {"VOKPC_SCRIPT", script.string()},
             {"LD_DEBUG", "files"},
             {"LD_DEBUG_OUTPUT", (demo.scratch / "loaded").string()}};
    ASSERT_EQ(Finish(Start(l), 120), 0);
    int processes = 0;
    for (const auto& f : fs::directory_iterator(demo.scratch)) {
        if (f.path().filename().string().rfind("loaded.", 0) != 0) continue;
        std::string record = ReadText(f.path());
        ++processes;
        EXPECT_NE(record.find("libc.so"), std::string::npos) << f.path();
        EXPECT_EQ(record.find("libSDL2"), std::string::npos) << f.path();
        EXPECT_EQ(record.find("vokpc_window"), std::string::npos) << f.path();
    }
    // The status program and the mode utility leave a record only where they are linked
    // dynamically (builds with the sanitizers); linked statically they load nothing.
    int dynamic = 0;
    for (const char* program : {"vok", "boardstat", "vmode"}) dynamic += LinkedDynamically(demo.dir / program);
    EXPECT_GE(processes, dynamic) << "a record for each program linked dynamically";
}

TEST_F(Tour, BackgroundIsThePictureWithTheHeaderTexts) {
    Image im = Snap("02-background.png");
    ASSERT_TRUE(im.ok());
    ASSERT_EQ(im.width, backdrop_.width);
    ASSERT_EQ(im.height, backdrop_.height);
    Screen s(im, font_, ini_);
    EXPECT_EQ(Header(s), "|") << "headline | key description";
    // Beyond the two texts (and the pointer, 11 x 21 pixels from the start position),
    // every pixel is the picture's.
    auto in_text = [&](int x, int y, const char* pos, const char* text) {
        int col = ini_.X(pos), row = ini_.Y(pos);
        int len = static_cast<int>(ini_.texts.at(text).size());
        return y / s.ch() == row && x / s.cw() >= col && x / s.cw() < col + len;
    };
    const int px = 3 * im.width / 4, py = im.height / 2;
    int differ = 0;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            if (in_text(x, y, "headline_pos", "headline_text") || in_text(x, y, "key_desc_pos", "key_desc_text"))
                continue;
            if (x >= px && x < px + 11 && y >= py && y < py + 21) continue;
            differ += im.at(x, y) != backdrop_.at(x, y);
        }
    EXPECT_EQ(differ, 0) << "pixels that differ from " << ini_.texts.at("gif_image");
    // The snapshot's palette is the picture's, as the DAC's 6 bits hold it.
    for (size_t i = 0; i < im.palette.size(); ++i) {
        uint8_t v = backdrop_.palette[i] >> 2;
        ASSERT_EQ(im.palette[i], (v << 2) | (v >> 4)) << "palette entry " << i / 3;
    }
}

TEST_F(Tour, StartShowsThePointerAtItsStartPosition) {
    Image im = Snap("01-start.png");
    ASSERT_TRUE(im.ok());
    Screen s(im, font_, ini_);
    const int x = 3 * im.width / 4, y = im.height / 2;
    EXPECT_EQ(im.at(x, y), s.Lut("cursor_background")) << "the arrow's tip";
    EXPECT_EQ(im.at(x + 1, y + 3), s.Lut("cursor_foreground")) << "the arrow's body";
}

// One stop of the tour: the menus open (each by the entry selected in the one before,
// from the main menu on) and what else is on the screen.
struct Stop {
    const char* snap;
    std::vector<int> selected;            // selected entry of each open menu
    enum { entry_help, f1_help, shown_text, dialog, error } window;
    std::vector<std::string> text{};      // shown_text: the lines a DISPLAY shows
    bool status = false;                  // the board status window is on
    int dialog_rows = 0;                  // dialog: 1 or 2
    std::string prompt{}, value{};        // dialog: as on the screen; error: the message key
};

void PrintTo(const Stop& s, std::ostream* os) { *os << s.snap; }

const Stop kStops[] = {
    {"01-start.png", {0}, Stop::entry_help},
    {"03-submenu.png", {0, 0}, Stop::entry_help},
    {"04-three-levels.png", {0, 0, 0, 0}, Stop::entry_help},
    {"05-f1-help.png", {0, 0, 0, 0}, Stop::f1_help},
    {"06-input-one-row.png", {0, 0, 0, 0}, Stop::dialog, {}, false, 1, "First number: ", "12"},
    {"07-sum.png", {0, 0, 0, 0}, Stop::shown_text, {"42"}},
    {"08-status.png", {0, 1}, Stop::entry_help, {}, true},
    {"09-input-two-rows.png", {0, 1}, Stop::dialog, {}, true, 2, "Your name:", "World"},
    {"10-hello.png", {0, 1}, Stop::shown_text, {"Hello, VISITOR!"}, true},
    {"11-not-a-number.png", {0, 0, 1}, Stop::error, {}, true, 0, "invalid_number"},
    {"12-hex.png", {0, 0, 1}, Stop::shown_text, {"255 is FF in hexadecimal and 377 in octal."}, true},
};

class TourStop : public Tour, public ::testing::WithParamInterface<Stop> {};

TEST_P(TourStop, ShowsItsWindows) {
    const Stop& stop = GetParam();
    Image im = Snap(stop.snap);
    ASSERT_TRUE(im.ok()) << stop.snap << " was not written";
    Screen s(im, font_, ini_);
    EXPECT_EQ(Header(s), "|") << "headline | key description";

    // The menus, each beside the entry that opened it. The last one takes input unless
    // one of its entries' actions is running.
    bool last_active = stop.window == Stop::entry_help || stop.window == Stop::f1_help;
    Menu m = MenuFile(ini_.texts.at("main_menu_file"));
    int x = ini_.X("main_menu_pos"), y = ini_.Y("main_menu_pos");
    for (size_t level = 0; level < stop.selected.size(); ++level) {
        int sel = stop.selected[level];
        bool last = level + 1 == stop.selected.size();
        EXPECT_EQ(s.MenuWindow(m, x, y, sel, last && last_active), "") << "menu \"" << m.label << "\"";
        if (last) {
            if (stop.window == Stop::entry_help || stop.window == Stop::f1_help) {
                const std::string& help = stop.window == Stop::entry_help ? m.help.at(sel) : m.f1_help.at(sel);
                EXPECT_EQ(s.HelpWindow(ReadLines(demo_->File(help))), "") << help;
            }
            break;
        }
        ASSERT_FALSE(m.submenu.at(sel).empty()) << "entry \"" << m.entries.at(sel) << "\" opens no menu";
        x += m.width + 2;
        y += m.Row(sel);
        m = MenuFile(m.submenu.at(sel));
    }
    if (stop.window == Stop::shown_text) {
        EXPECT_EQ(s.HelpWindow(stop.text), "");
    }

    // The input dialog: the prompt on the row above query_pos, the field below it or
    // on the prompt's own row, from the prompt's last cell.
    const int qx = ini_.X("query_pos"), qy = ini_.Y("query_pos");
    const uint8_t active = s.Lut("window_active_text");
    if (stop.window == Stop::dialog) {
        EXPECT_EQ(s.Window({qx, qy - 1, 77, stop.dialog_rows}), "");
        if (stop.dialog_rows == 2) {
            EXPECT_EQ(s.TextInWindow(qx + 1, qy - 1, stop.prompt, active), "");
            EXPECT_EQ(s.TextInWindow(qx + 1, qy, stop.value, active), "");
        } else {
            int field = qx + static_cast<int>(stop.prompt.size());
            EXPECT_EQ(s.TextInWindow(qx + 1, qy - 1, stop.prompt.substr(0, stop.prompt.size() - 1), active), "");
            EXPECT_EQ(s.TextInWindow(field, qy - 1, stop.value, active), "");
        }
    }
    if (stop.window == Stop::error) {
        EXPECT_EQ(s.Window({qx, qy, 77, 1}), "");
        EXPECT_EQ(s.TextInWindow(qx + 1, qy, ini_.texts.at(stop.prompt), active), "");
    }

    // The board status window: the switch panel, then the list of switches headed by
    // switch_defs, then the information lines.
    const int bx = ini_.X("board_status_pos"), by = ini_.Y("board_status_pos");
    const int n = report_.switches();
    const Box status{bx, by, im.width / s.cw() - 3, std::max(n + 1, 6)};
    if (stop.status) {
        EXPECT_EQ(s.Window(status), "");
        int longest_mark = static_cast<int>(std::max(ini_.texts.at("on").size(), ini_.texts.at("off").size()));
        int list = bx + longest_mark + n + 4;
        const uint8_t text = s.Lut("window_inactive_text");
        EXPECT_EQ(s.TextInWindow(list, by, ini_.texts.at("switch_defs"), text), "");
        size_t widest = ini_.texts.at("switch_defs").size();
        for (int i = 1; i <= n; ++i) {
            std::string line = std::to_string(i) + " = " + report_.fields.at(2 * i);
            EXPECT_EQ(s.TextInWindow(list, by + i, line, text), "");
            widest = std::max(widest, line.size());
        }
        int info = list + static_cast<int>(widest) + 2;
        EXPECT_EQ(s.TextInWindow(info, by, ini_.texts.at("monitor_mode") + report_.fields.at(0), text), "");
    } else {
        EXPECT_NE(s.Window(status), "") << "a status window that was not asked for";
    }
}

TEST_F(Tour, TheFolderListingStaysOnTheProgramsScreenUntilAKey) {
    vok_test::ConsoleFont console;
    ASSERT_TRUE(console.ok()) << CONSOLE_FONT;
    Image im = Snap("13-listing.png");
    ASSERT_TRUE(im.ok());
    ASSERT_EQ(im.width, 640);
    ASSERT_EQ(im.height, 350) << "the 16-colour screen of 80 x 25 cells of 8 x 14";
    auto pixel = [&](int x, int y) { return im.at(x, y); };
    std::vector<std::string> rows;
    for (int r = 0; r < 24; ++r) rows.push_back(console.Row(pixel, r, -1, 0));
    EXPECT_EQ(rows[0].rfind("total ", 0), 0u) << rows[0];
    auto listed = [&](const std::string& name) {
        for (auto& r : rows)
            if (r.size() > name.size() && r.compare(r.size() - name.size() - 1, std::string::npos, " " + name) == 0)
                return true;
        return false;
    };
    for (const char* name : {"VOK.INI", "MAIN.MNU", "HELP", "vok", "boardstat"}) EXPECT_TRUE(listed(name)) << name;
    // ls colours what it lists when its output is a terminal: a folder in bright blue.
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].size() > 5 && rows[r].compare(rows[r].size() - 5, 5, " HELP") == 0) {
            std::string blue = console.Row(pixel, int(r), 9, 0);
            EXPECT_EQ(blue.substr(blue.size() - 5), " HELP") << blue;
        }
    EXPECT_EQ(console.Row(pixel, 24, 0, 7), " Press a key to return to VOK.");
}

INSTANTIATE_TEST_SUITE_P(Snapshots, TourStop, ::testing::ValuesIn(kStops), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.snap; *c && *c != '.'; ++c) name += std::isalnum(*c) ? *c : '_';
    return name;
});

}  // namespace
}  // namespace tour_test
