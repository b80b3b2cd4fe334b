/*
 * Runs a fake status program through GetActiveVideoMode() and checks which text ends up in the
 * VIDEO_MODE_TEXT slot. Each test writes a comma-separated report, the script prints it, and the
 * query picks the mode out of it. The script also logs its output target, which shows the
 * temporary file used.
 */
#include <filesystem>
#include <string>

#include "dos/alloc.h"
#include "status_fixture.h"
#include "vok/status.h"

namespace {
using vok_test::StatusFixture;

class VideoMode : public StatusFixture {
protected:
    void TearDown() override {
        // A later test may expect null here before any query has succeeded, and the text must not
        // outlive the arena.
        vok_str[VIDEO_MODE_TEXT] = nullptr;
        StatusFixture::TearDown();
    }
    const char* Mode() { return vok_str[VIDEO_MODE_TEXT]; }
    int TempFilesLeft() {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(scratch))
            if (e.path().filename().string().rfind("us", 0) == 0) ++n;
        return n;
    }
};

// The mode is field 3 + 2n counted from 0: name, count, n pairs, one more field, then the mode.
// With a count of 4 that is field 11, "VGA". The text ends at a blank, and a missing field clears
// the "Two" left by the case before.
TEST_F(VideoMode, TheModeFieldFollowsTheSwitchCount) {
    struct Case {
        const char* report;
        const char* mode;
    } cases[] = {
        {"NEC 5D,4,Turbo Memory,1,8/16 Video Memory,0,Reserved,1,Turbo BIOS,1,8-bit,VGA,Loaded,1.0,512K\n", "VGA"},
        {"M,0,T,MODE0,S,B,Mem\n", "MODE0"},
        {"M,9,a,1,b,1,c,1,d,1,e,1,f,1,g,1,h,1,i,1,T,MODE9,S,B,Mem\n", "MODE9"},
        {"M,1,a,1,T,Two words,S,B,Mem\n", "Two"},
        {"M,4,a,1\n", nullptr},  // fewer fields than the count needs
    };
    for (auto c : cases) {
        Report(c.report);
        GetActiveVideoMode();
        if (c.mode)
            EXPECT_STREQ(Mode(), c.mode) << c.report;
        else
            EXPECT_EQ(Mode(), nullptr) << c.report;
    }
}

TEST_F(VideoMode, AReportWithoutAUsableCountKeepsTheOldText) {
    Report("M,1,a,1,T,OLD,S,B,Mem\n");
    GetActiveVideoMode();
    ASSERT_STREQ(Mode(), "OLD");
    // A count of 10 is refused as such: were it accepted, the missing field would clear the text
    // instead of keeping it.
    for (const char* r : {"", "M\n", "M,x,a,1,T,NEW\n", "M,10,T,NEW\n", "M,-1,NEW\n"}) {
        Report(r);
        GetActiveVideoMode();
        EXPECT_STREQ(Mode(), "OLD") << "'" << r << "'";
    }
    Set(STATUS_PROG, "MISSING");
    GetActiveVideoMode();
    EXPECT_STREQ(Mode(), "OLD") << "a program that does not start";
}

TEST_F(VideoMode, QueriesShareOneTemporaryNameAndLeaveNoFile) {
    Report("M,0,T,VGA,S,B,Mem\n");
    uint32_t before = pc::mem::used_blocks();
    GetActiveVideoMode();
    GetActiveVideoMode();
    EXPECT_STREQ(Mode(), "VGA");
    EXPECT_EQ(pc::mem::used_blocks(), before + 1) << "the first text was released";
    std::string runs = Runs();
    auto nl = runs.find('\n');
    ASSERT_NE(nl, std::string::npos);
    std::string first = runs.substr(0, nl);
    EXPECT_EQ(runs, first + "\n" + first + "\n");
    EXPECT_EQ(std::filesystem::path(first).filename().string().substr(0, 2), "us");
    EXPECT_EQ(std::filesystem::path(first).parent_path(), scratch) << "beside the shell";
    EXPECT_EQ(TempFilesLeft(), 0);
}
TEST_F(VideoMode, ACommandTooLongToRunLeavesNoFile) {
    // The temporary name fits, but the whole command does not fit 511 characters.
    Report("M,0,T,VGA,S,B,Mem\n");
    Set(STATUS_PROG, std::string(500, 'P').c_str());
    GetActiveVideoMode();
    EXPECT_EQ(Mode(), nullptr);
    EXPECT_EQ(TempFilesLeft(), 0);
}
TEST_F(VideoMode, AProgramFolderWithBlanksStillWorks) {
    std::filesystem::create_directories(scratch / "my dir");
    std::filesystem::copy_file(scratch / "FAKESTAT", scratch / "my dir" / "FAKESTAT");
    WriteFile("my dir/REPORT.TXT", "M,0,T,SPACED,S,B,Mem\n");
    // The script reads the report beside itself, so SPACED proves that the copy in this folder
    // ran.
    Set(EXE_PATH, "D:\\my dir");
    GetActiveVideoMode();
    EXPECT_STREQ(Mode(), "SPACED");
}
}  // namespace
