// The built shell run as a program: what start-up prints when it cannot go on.
#include <algorithm>
#include <filesystem>
#include <string>

#include "data_fixture.h"
#include "support/process.h"
#include "support/test_config.h"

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
        vok_test::Launch l{.argv = {(scratch / "vok").string()},
                           .env = {{"VOKPC_DISPLAY", "headless"},
                                   {"VOKPC_SCRIPT", WriteFile("script.txt", "# nothing happens\n").string()}},
                           .cwd = scratch};
        vok_test::Ran r = vok_test::RunProgram(l, 60);
        EXPECT_TRUE(r.in_time) << "the shell did not end";
        return {r.out, r.status};
    }
};

// The test configuration without the keys named, its lines in reverse order (so that
// the messages still come in the shell's key order) and ended as on DOS.
std::string IniWithout(std::initializer_list<const char*> missing) {
    vok_test::Ini ini = vok_test::DefaultIni();
    std::reverse(ini.begin(), ini.end());
    for (const char* m : missing) ini = vok_test::With(ini, m, "");
    return vok_test::IniText(ini, "\r\n");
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
        if (c.font) WriteFile("TEST.FNT", c.font);
        Outcome r = RunVok();
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.status, 0) << c.what;
    }
}
}  // namespace
