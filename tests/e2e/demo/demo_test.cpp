// The demo configuration read by the shell's own readers: every key, the font, the
// menu tree, and a layout in which no window leaves the 640x480 screen and the
// windows that stay up together do not overlap (a window put back over another that
// changed meanwhile would leave stale pixels).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "tests/vok/data/data_fixture.h"
#include "dos/alloc.h"
#include "pc/board/board.h"
#include "pc/rt/crt.h"
#include "pc/machine/settings.h"
#include "vok/create.h"
#include "vok/freemenu.h"
#include "vok/image.h"
#include "vok/init.h"
#include "vok/menufile.h"
#include "vokvga/vga.h"

namespace {
namespace fs = std::filesystem;

constexpr int kScreenW = 640, kScreenH = 480;
constexpr int kStatusLines = 6;  // boardstat reports 4 switches: n + 1, but at least 6

// The colour keys in their table order, for messages.
const char* const kColourKeys[] = {"default_background", "help_text", "window_active_text",
                                   "window_inactive_text", "window_background", "window_frame",
                                   "window_border", "window_shadow", "cursor_foreground",
                                   "cursor_background", "headline_color", "key_desc_color"};

// A window's whole area on screen in pixels, frame and shadow included, for an inside
// of w x h cells at column x, row y of an 8x16 font.
struct Area {
    int x0, y0, x1, y1;
    bool Overlaps(const Area& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    bool OnScreen() const { return x0 >= 0 && y0 >= 0 && x1 < kScreenW && y1 < kScreenH; }
};
Area Window(int x, int y, int w, int h) { return {8 * x - 6, 16 * y - 6, 8 * x + 8 * w + 8, 16 * y + 16 * h + 8}; }
std::ostream& operator<<(std::ostream& os, const Area& a) {
    return os << "(" << a.x0 << "," << a.y0 << ")-(" << a.x1 << "," << a.y1 << ")";
}

class Demo : public vok_test::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // The key table forgets what it has read; put back its kinds for this test.
        static std::vector<uint8_t> kinds;
        if (kinds.empty())
            for (InitKey* k = init_keys; k->name; ++k) kinds.push_back(k->kind);
        for (size_t i = 0; i < kinds.size(); ++i) init_keys[i].kind = kinds[i];
        // The demo folder as the program directory, reached through drive C:.
        std::string dos = "C:" + fs::canonical(DEMO_DIR).string();
        for (char& c : dos)
            if (c == '/') c = '\\';
        SetExeDir(dos);
        testing::internal::CaptureStdout();
        read_ok = ReadInitFile("VOK.INI");
        printed = testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        FreeMenuList(main_menu);
        main_menu = nullptr;
        DataFixture::TearDown();
    }
    static int Lines(const char* name, size_t* longest = nullptr) {
        FILE* f = OpenVokTextFile(name);
        if (!f) return -1;
        int n = 0;
        char buf[512];
        size_t most = 0;
        while (std::fgets(buf, sizeof buf, f)) {
            ++n;
            most = std::max(most, std::strcspn(buf, "\n"));
        }
        std::fclose(f);
        if (longest) *longest = most;
        return n;
    }
    int16_t read_ok = 0;
    std::string printed;
};

TEST_F(Demo, HasEveryKeyAndItsFilesAreThere) {
    EXPECT_EQ(read_ok, 1);
    EXPECT_EQ(printed, "");
    EXPECT_STREQ(vok_str[STATUS_PROG], "boardstat");
    EXPECT_STREQ(vok_str[VMODE_PROG], "vmode");
    ASSERT_EQ(LoadFontFile(vok_str[FONT_FILE]), 1);
    EXPECT_EQ(char_width, 8);
    EXPECT_EQ(char_height, 16);
    int gif = OpenVokBinaryFile(vok_str[GIF_IMAGE]);
    EXPECT_GE(gif, 0);
    if (gif >= 0) crt::close(gif);
    EXPECT_GT(Lines(vok_str[MAIN_MENU_FILE]), 0);
    // The two texts on the background fit their rows.
    EXPECT_LE(vok_pos[HEADLINE_POS].x + int(std::strlen(vok_str[HEADLINE_TEXT])), 80);
    EXPECT_LE(vok_pos[KEY_DESC_POS].x + int(std::strlen(vok_str[KEY_DESC_TEXT])), 80);
}

// The shell paints the picture and gives every configured colour the nearest of its
// 256 colours: each must get an entry of exactly its own colour, and colours drawn
// on one another must get different entries.
TEST_F(Demo, PictureHoldsEveryConfiguredColour) {
    ASSERT_EQ(read_ok, 1);
    pc::settings().board = pc::BoardKind::vesa;
    pc::board::install(pc::BoardKind::vesa, false);
    ASSERT_EQ(InitVga(1, 1), 1);
    KeepScreenSize();
    DisplayBackgroundImage(vok_str[GIF_IMAGE]);
    const uint8_t* dac = pc::board::dac();
    for (int k = 0; k < NUM_RGB; ++k) {
        const ColorSpec& c = vok_rgb[k];
        const uint8_t* e = dac + 3 * c.lut_index;
        EXPECT_EQ((std::vector<int>{e[0], e[1], e[2]}), (std::vector<int>{c.red >> 2, c.green >> 2, c.blue >> 2}))
            << kColourKeys[k] << " got entry " << int(c.lut_index);
    }
    // The fallback fill would put the colours in entries 12 down to 1.
    EXPECT_NE(vok_rgb[DEFAULT_BACKGROUND].lut_index, 12);
    const int pairs[][2] = {{HELP_TEXT, WINDOW_BACKGROUND},         {WINDOW_ACTIVE_TEXT, WINDOW_BACKGROUND},
                            {WINDOW_INACTIVE_TEXT, WINDOW_BACKGROUND}, {WINDOW_FRAME, WINDOW_BORDER},
                            {WINDOW_FRAME, WINDOW_BACKGROUND},      {CURSOR_FOREGROUND, CURSOR_BACKGROUND}};
    for (const auto& p : pairs)
        EXPECT_NE(vok_rgb[p[0]].lut_index, vok_rgb[p[1]].lut_index) << kColourKeys[p[0]] << " / " << kColourKeys[p[1]];
}

// What the menu tree holds, gathered over every menu and nested list.
struct Survey {
    int depth = 0;
    std::set<int> kinds;
    std::set<std::pair<std::string, int>> inputs;  // value kind, dialog layout
    int if_with_value = 0, if_without = 0;
    std::vector<std::string> commands, displays, help, f1_help;
    std::vector<const MenuEntry*> unnamed;
    std::vector<std::string> row_prompts_without_blank;

    void Actions(const Action* a) {
        for (; a; a = a->next) {
            kinds.insert(a->kind);
            if (a->kind == ACT_INPUT || a->kind == ACT_INPUT_ROW) inputs.insert({a->qualifier, a->kind});
            // On one row the answer starts on the prompt's last cell, which should be a blank.
            if (a->kind == ACT_INPUT_ROW && (!*a->text || a->text[std::strlen(a->text) - 1] != ' '))
                row_prompts_without_blank.push_back(a->text);
            if (a->kind == ACT_CALL) commands.push_back(a->text);
            if (a->kind == ACT_DISPLAY) displays.push_back(a->text);
            if (a->kind == ACT_IF) {
                ++(a->qualifier ? if_with_value : if_without);
                Actions(static_cast<const Action*>(a->name_or_body));
            }
        }
    }
    void Menu(const MenuList* m, int level) {
        depth = std::max(depth, level);
        for (const MenuEntry* e = m->entries; e; e = e->next) {
            if (!e->label || !e->help_file || !e->f1_help_file) unnamed.push_back(e);
            if (e->help_file) help.push_back(e->help_file);
            if (e->f1_help_file) f1_help.push_back(e->f1_help_file);
            if (e->submenu) Menu(e->submenu, level + 1);
            Actions(e->actions);
        }
    }
};

bool OnHostPath(const std::string& program) {
    std::istringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "");
    std::string d;
    while (std::getline(dirs, d, ':'))
        if (!d.empty() && ::access((d + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

TEST_F(Demo, MenuTreeUsesEveryActionKindThreeLevelsBelowTheMainMenu) {
    main_menu = RdMenuFile(vok_str[MAIN_MENU_FILE]);
    ASSERT_NE(main_menu, nullptr);
    Survey s;
    s.Menu(main_menu, 0);
    EXPECT_EQ(s.depth, 3);
    // Kind 0 would be a line the reader could not use.
    EXPECT_EQ(s.kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (const char* type : {"PATH", "FILE", "NUMBER"})
        EXPECT_TRUE(s.inputs.count({type, ACT_INPUT}) || s.inputs.count({type, ACT_INPUT_ROW})) << type;
    for (const char* type : {"PATH", "NUMBER"})
        EXPECT_TRUE(s.inputs.count({type, ACT_INPUT}) && s.inputs.count({type, ACT_INPUT_ROW})) << type;
    EXPECT_GT(s.if_with_value, 0);
    EXPECT_GT(s.if_without, 0);
    EXPECT_TRUE(s.row_prompts_without_blank.empty()) << s.row_prompts_without_blank[0];
    EXPECT_TRUE(s.unnamed.empty()) << "entries without a label or a help file: " << s.unnamed.size();

    // Help windows open; those shown while an entry is selected are at most two lines.
    for (const auto& h : s.help) {
        size_t longest = 0;
        EXPECT_GE(Lines(h.c_str(), &longest), 1) << h;
        EXPECT_LE(Lines(h.c_str()), 2) << h;
        EXPECT_LE(longest, 77u) << h;
    }
    for (const auto& h : s.f1_help) {
        size_t longest = 0;
        EXPECT_GE(Lines(h.c_str(), &longest), 1) << h;
        EXPECT_LE(longest, 77u) << h;
    }
    // Texts shown by DISPLAY exist, except the output that programs write when they run.
    for (const auto& d : s.displays)
        if (d != "OUTPUT.TXT") {
            EXPECT_GE(Lines(d.c_str()), 1) << d;
        }
    // Every program is the status reporter beside the shell or a program of the host.
    for (const auto& c : s.commands) {
        std::string program = c.substr(0, c.find(' '));
        if (program == "%Exe_Path\\boardstat") continue;
        EXPECT_TRUE(OnHostPath(program)) << c;
    }
}

// Every menu placed as the shell places it when it is opened: below the parent's
// selected entry, two columns right of the parent.
void PlaceAll(MenuList* menu, std::vector<std::pair<MenuList*, Area>>& out) {
    out.push_back({menu, Window(menu->pos.x, menu->pos.y, menu->width, menu->rows)});
    for (MenuEntry* e = menu->entries; e; e = e->next) {
        if (!e->submenu) continue;
        menu->selected = e;
        ASSERT_EQ(AddToMenusList(&displayed_menus, e->submenu), 1);
        PlaceAll(e->submenu, out);
        // Off the list again.
        DisplayedMenu** last = &displayed_menus;
        while ((*last)->next) last = &(*last)->next;
        FreeMem(*last);
        *last = nullptr;
    }
    menu->selected = nullptr;
}

TEST_F(Demo, WindowsStayOnScreenAndClearOfTheStatusWindow) {
    main_menu = RdMenuFile(vok_str[MAIN_MENU_FILE]);
    ASSERT_NE(main_menu, nullptr);
    ASSERT_EQ(AddToMenusList(&displayed_menus, main_menu), 1);
    std::vector<std::pair<MenuList*, Area>> menus;
    PlaceAll(main_menu, menus);
    FreeMem(displayed_menus);
    displayed_menus = nullptr;

    const Position st = vok_pos[BOARD_STATUS_POS], help = vok_pos[HELP_WINDOW_POS], q = vok_pos[QUERY_POS];
    Area status = Window(st.x, st.y, 80 - 3, kStatusLines);
    EXPECT_TRUE(status.OnScreen()) << status;
    for (const auto& [m, area] : menus) {
        EXPECT_TRUE(area.OnScreen()) << m->label << " " << area;
        EXPECT_FALSE(area.Overlaps(status)) << m->label << " " << area;
    }
    // The help window of a selected entry: two lines at most, growing up from its row.
    Area help2 = Window(help.x, help.y - 1, 80 - 3, 2);
    EXPECT_TRUE(help2.OnScreen()) << help2;
    EXPECT_FALSE(help2.Overlaps(status)) << help2;
    for (const auto& [m, area] : menus) EXPECT_FALSE(help2.Overlaps(area)) << m->label;
    // The input dialog (two lines above its row) and its one-line message window.
    EXPECT_TRUE(Window(q.x, q.y - 1, 77, 2).OnScreen());
    EXPECT_TRUE(Window(q.x, q.y, 77, 1).OnScreen());
}

}  // namespace
