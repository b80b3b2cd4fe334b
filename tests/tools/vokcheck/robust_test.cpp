// vokcheck opens only regular files, changes nothing and starts nothing, whatever the
// folder holds.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "folder.h"

namespace vokcheck_test {
namespace {

// Runs vokcheck on folders holding FIFOs, a link to a device and programs that would leave a
// trace, and checks that it ends and leaves the folder as it was. Contents() makes the snapshot
// for the second test: a map from each path to its kind, with the text of regular files added.
std::map<std::string, std::string> Contents(const std::filesystem::path& dir) {
    std::map<std::string, std::string> all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        // The link test comes first because is_regular_file() follows links. FIFOs and devices
        // become "other" and are not read, which could block here.
        std::string kind = e.is_symlink() ? "link" : e.is_regular_file() ? "file" : "other";
        all[e.path().string()] = kind + (e.is_regular_file() && !e.is_symlink() ? ":" + vok_test::ReadText(e.path()) : "");
    }
    return all;
}

TEST(VokcheckRobust, DevicesFifosAndFoldersAreNamedNotOpened) {
    Folder folder({{"font_file", "font_file = ZERO.FNT"}},
                  {{"MAIN.MNU", "ENTRY \"A\", PIPE.HLP, HELPDIR\n    DISPLAY PIPE.HLP\nEND\n"
                                "SUBMENU \"B\", , , PIPE.MNU\n"}});
    // Opening a FIFO for reading waits for a writer, and /dev/zero has no end, so a run that read
    // either would not finish and RunVokcheck would give -1.
    ASSERT_EQ(mkfifo((folder.dir.path / "PIPE.HLP").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((folder.dir.path / "PIPE.MNU").c_str(), 0644), 0);
    std::filesystem::create_directory(folder.dir.path / "HELPDIR");
    std::filesystem::create_symlink("/dev/zero", folder.dir.path / "ZERO.FNT");
    Result r = RunVokcheck({folder.path()});
    ASSERT_EQ(r.status, 1) << r.output;  // it ended, in time
    EXPECT_EQ(Places(r.output), (std::vector<std::string>{"VOK.INI:23:13: error", "MAIN.MNU:1:12: error",
                                                           "MAIN.MNU:1:22: error", "MAIN.MNU:2:13: warning",
                                                           "MAIN.MNU:4:18: error"}))
        << r.output;
    EXPECT_NE(r.output.find("'ZERO.FNT' is not a regular file"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("'HELPDIR' is a folder"), std::string::npos) << r.output;
}

TEST(VokcheckRobust, ChangesNoFileAndStartsNoProgram) {
    // Each program would leave a mark if it ran.
    const std::string mark = "#!/bin/sh\ntouch \"$(dirname \"$0\")/RAN\"\n";
    Folder folder({}, {{"STATUS", mark}, {"VMODE", mark},
                       {"MAIN.MNU", "ENTRY \"Run\"\n    CALL %Exe_Path\\STATUS > %Exe_Path\\OUT.TXT\n"
                                    "    DISPLAY OUT.TXT\nEND\n"}});
    auto before = Contents(folder.dir.path);
    Result r = RunVokcheck({folder.path()});
    EXPECT_EQ(r.status, 0) << r.output;
    // A file made by the CALL redirection, such as OUT.TXT, would show up here as an added path.
    EXPECT_EQ(Contents(folder.dir.path), before);
    EXPECT_FALSE(std::filesystem::exists(folder.dir.path / "RAN"));
}

}  // namespace
}  // namespace vokcheck_test
