// The built shell run as a program: what start-up prints when it cannot go on.
#include <algorithm>
#include <filesystem>
#include <fstream>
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

// The folder as the host names it, as the shell's messages give it.
std::string Folder(const std::filesystem::path& p) { return std::filesystem::canonical(p).string(); }

TEST_F(Startup, WithoutVokIniItSaysSoWithTheFolderAndEnds) {
    Outcome r = RunVok();
    EXPECT_EQ(r.out, "ERROR: Can not open 'VOK.INI' in " + Folder(scratch) + ".\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(Startup, EachMissingKeyIsNamedWithTheFileAndTheCheckerIsSuggested) {
    WriteFile("VOK.INI", IniWithout({"help_text", "on", "key_desc_text"}));
    Outcome r = RunVok();
    EXPECT_EQ(r.out,
              "VOK.INI: ERROR: 'help_text' is uninitialized!\nVOK.INI: ERROR: 'on' is uninitialized!\n"
              "VOK.INI: ERROR: 'key_desc_text' is uninitialized!\n"
              "Run vokcheck " + Folder(scratch) + " for every finding.\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(Startup, AMissingOrBadFontIsNamed) {
    struct Case {
        const char* what;
        const char* font;  // null: no font file
        const char* says;
    } cases[] = {{"missing", nullptr, "cannot be opened"},
                 {"not a font", "not a font at all", "is not a font the shell can use"},
                 {"signature reversed", "\x55\xAA\x08\x00\x10\x00\x00\x00", "is not a font the shell can use"}};
    for (const auto& c : cases) {
        SetUp();
        WriteFile("vok.ini", IniWithout({}));  // found whatever its case
        if (c.font) WriteFile("TEST.FNT", c.font);
        Outcome r = RunVok();
        EXPECT_EQ(r.out, std::string("VOK.INI: ERROR: the font file 'TEST.FNT' ") + c.says + "!\nRun vokcheck " +
                             Folder(scratch) + " for every finding.\n")
            << c.what;
        EXPECT_EQ(r.status, 1) << c.what;
    }
}

// The shell's paths to its files hold 511 characters: a folder whose DOS path leaves
// no room for a file name of 8.3 characters is said to be too long, before anything
// else is tried; one that leaves room starts.
TEST_F(Startup, AFolderPathTooLongForTheShellsPathsIsSaidToBeSo) {
    namespace fs = std::filesystem;
    struct Case {
        size_t dos_length;  // of the folder, "C:" and the host path
        bool too_long;
    } cases[] = {{498, false}, {499, true}, {600, true}, {4000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dos_length);
        // Nested folders of at most 200 characters each until the length is reached.
        fs::path folder = fs::canonical(scratch);
        size_t len = 2 + folder.string().size();
        int step = 0;
        while (len < c.dos_length) {
            // Each step is a slash and a name; none may leave a single character over.
            size_t left = c.dos_length - len;
            size_t n = left > 201 ? (left == 202 ? 150 : 200) : left - 1;
            folder /= std::string(n, static_cast<char>('a' + step++ % 26));
            len += n + 1;
        }
        ASSERT_EQ(2 + folder.string().size(), c.dos_length);
        fs::create_directories(folder);
        std::filesystem::copy_file(VOK_PATH, folder / "vok", std::filesystem::copy_options::overwrite_existing);
        std::ofstream(folder / "VOK.INI", std::ios::binary) << IniWithout({"font_file"});
        vok_test::Launch l{.argv = {(folder / "vok").string()},
                           .env = {{"VOKPC_DISPLAY", "headless"},
                                   {"VOKPC_SCRIPT", WriteFile("script.txt", "# nothing happens\n").string()}},
                           .cwd = scratch};
        vok_test::Ran r = vok_test::RunProgram(l, 60);
        EXPECT_EQ(r.status, 1);
        if (c.too_long)
            EXPECT_EQ(r.out, "ERROR: the path of the shell's folder " + folder.string() + " is too long: it has " +
                                 std::to_string(c.dos_length) +
                                 " characters as a DOS path, and the shell's paths to its files hold 511, so at most "
                                 "498 are left for the folder!\n");
        else
            EXPECT_EQ(r.out, "VOK.INI: ERROR: 'font_file' is uninitialized!\nRun vokcheck " + folder.string() +
                                 " for every finding.\n")
                << "the shell read its VOK.INI";
        fs::remove_all(fs::canonical(scratch) / "a");
    }
}
}  // namespace
