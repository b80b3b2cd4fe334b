// The built shell run as a program: what start-up prints when it cannot go on.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "data_fixture.h"

namespace {
using vok_test::DataFixture;

struct Outcome {
    std::string out;
    int status;
};

class Startup : public DataFixture {
protected:
    // Runs a copy of the shell from the scratch folder on the headless PC, with an
    // event script that holds nothing to do; gives what it printed and its status.
    Outcome RunVok() {
        std::filesystem::copy_file(VOK_PATH, scratch / "vok", std::filesystem::copy_options::overwrite_existing);
        WriteFile("script.txt", "# nothing happens\n");
        std::string cmd = "cd '" + scratch.string() + "' && env -i PATH=/usr/bin:/bin VOKPC_DISPLAY=headless VOKPC_SCRIPT='" +
                          (scratch / "script.txt").string() + "' ./vok 2>/dev/null";
        Outcome r{"", -1};
        FILE* p = popen(cmd.c_str(), "r");
        char buf[256];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }
};

// Every key with a plausible value, in table order.
const char* const kKeys[] = {
    "main_menu_pos = 2, 3", "help_window_pos = 40, 3", "board_status_pos = 40, 20", "headline_pos = 1, 0",
    "key_desc_pos = 1, 28", "query_pos = 10, 10", "default_background = 0, 0, 64", "help_text = 255, 255, 0",
    "window_active_text = 255, 255, 255", "window_inactive_text = 128, 128, 128", "window_background = 0, 0, 128",
    "window_frame = 255, 255, 255", "window_border = 64, 64, 64", "window_shadow = 0, 0, 0",
    "cursor_foreground = 255, 255, 255", "cursor_background = 0, 0, 0", "headline_color = 255, 255, 0",
    "key_desc_color = 200, 200, 200", "status_prog = BOARDSTAT.EXE", "vmode_prog = VMODE.EXE",
    "main_menu_file = MAIN.MNU", "gif_image = BACK.GIF", "font_file = VOK.FNT", "invalid_number = \"Not a number\"",
    "invalid_path = \"No such path\"", "invalid_file_name = \"Bad name\"", "switch_defs = \"1,2,3,4\"",
    "monitor_mode = \"Monitor\"", "transfer_mode = \"Transfer\"", "video_mode = \"Video\"",
    "vmode_status = \"VMODE\"", "bios_rev = \"BIOS\"", "memory_size = \"Memory\"", "on = \"on\"", "off = \"off\"",
    "headline_text = \"vok\"", "key_desc_text = \"Esc leaves\"",
};

std::string IniWithout(std::initializer_list<const char*> missing) {
    std::string s;
    // Reverse order: the messages still come in table order.
    for (int i = static_cast<int>(std::size(kKeys)) - 1; i >= 0; --i) {
        bool skip = false;
        for (const char* m : missing) skip |= std::string(kKeys[i]).rfind(std::string(m) + " ", 0) == 0;
        if (!skip) s += std::string(kKeys[i]) + "\r\n";
    }
    return s;
}

TEST_F(Startup, WithoutVokIniItSaysSoAndEnds) {
    Outcome r = RunVok();
    EXPECT_EQ(r.out, "ERROR: Can not open 'VOK.INI'.\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(Startup, EachMissingKeyIsNamed) {
    WriteFile("VOK.INI", IniWithout({"help_text", "on", "key_desc_text"}));
    Outcome r = RunVok();
    EXPECT_EQ(r.out,
              "ERROR: 'help_text' is uninitialized!\nERROR: 'on' is uninitialized!\n"
              "ERROR: 'key_desc_text' is uninitialized!\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(Startup, AMissingOrBadFontEndsSilently) {
    struct Case {
        const char* what;
        const char* font;  // null: no font file
    } cases[] = {{"missing", nullptr}, {"not a font", "not a font at all"}, {"signature reversed", "\x55\xAA\x08\x00\x10\x00\x00\x00"}};
    for (const auto& c : cases) {
        SetUp();
        WriteFile("vok.ini", IniWithout({}));  // found whatever its case
        if (c.font) WriteFile("VOK.FNT", c.font);
        Outcome r = RunVok();
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.status, 0) << c.what;
    }
}
}  // namespace
