/*
 * Checks how GetExesPath finds a program's directory. A path with a drive or leading backslash is
 * cut inside the caller's string, while a relative one is joined to the current directory in a DOS
 * block that the caller must free.
 */
#include "dos/path.h"

#include <cstring>
#include <string>

#include "dos/alloc.h"
#include "pc/rt/crt.h"
#include "support/pc_fixture.h"

namespace {
using vok_test::PcFixture;

class ExesPath : public PcFixture {};

TEST_F(ExesPath, AbsolutePathsAreCutInPlace) {
    struct Case {
        const char* path;
        const char* dir;
    } cases[] = {
        {"D:\\SHELL\\PROG.EXE", "D:\\SHELL"},
        {"D:\\PROG.EXE", "D:"},
        {"\\PROG.EXE", ""},
        {"\\A\\B\\PROG.EXE", "\\A\\B"},
    };
    for (auto c : cases) {
        std::string arg = c.path;
        // The cut removes the last backslash too, so a program in the root yields "D:" or an empty
        // string.
        char* r = GetExesPath(arg.data());
        ASSERT_NE(r, nullptr) << c.path;
        EXPECT_STREQ(r, c.dir) << c.path;
        EXPECT_EQ(r, arg.data()) << "the caller's own string";
    }
}

TEST_F(ExesPath, RelativePathsJoinTheCurrentDirectory) {
    // The folder must exist for chdir. Its name on disk is Sub, yet the result keeps SUB as typed.
    WriteFile("Work/Sub/x", "");
    struct Case {
        const char* cwd;
        const char* path;
        const char* dir;
    } cases[] = {
        {"\\Work", "SUB\\PROG.EXE", "D:\\Work\\SUB"},
        {"\\Work", "PROG.EXE", "D:\\Work"},
        {"\\", "PROG.EXE", "D:\\"},
        {"\\", "SUB\\PROG.EXE", "D:\\SUB"},
    };
    for (auto c : cases) {
        ASSERT_EQ(crt::chdir(c.cwd), 0);
        std::string arg = c.path;
        char* r = GetExesPath(arg.data());
        ASSERT_NE(r, nullptr) << c.path;
        EXPECT_STREQ(r, c.dir) << c.path;
        // Only results of the relative case are freed; absolute ones point into arg.
        FreeMem(r);
    }
    EXPECT_EQ(pc::mem::used_blocks(), 0u) << "the working block is the result, shrunk";
}

TEST_F(ExesPath, AJoinedTextTooLongForTheWorkingBlockGivesNull) {
    std::string arg(1100, 'A');
    arg += "\\PROG.EXE";
    EXPECT_EQ(GetExesPath(arg.data()), nullptr);
    // The failing call must give back its working block itself, since the caller receives no
    // pointer to free.
    EXPECT_EQ(pc::mem::used_blocks(), 0u);
}
}  // namespace
