/*
 * Runs the boardstat program with and without arguments and expects exit status 0 and the same
 * line each time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"

namespace {
std::string RunBoardstat(std::vector<std::string> args) {
    args.insert(args.begin(), BOARDSTAT_PATH);
    vok_test::Ran r = vok_test::RunProgram({.argv = args}, 60);
    EXPECT_EQ(r.status, 0);
    return r.out;
}

TEST(Boardstat, PrintsItsOneReportLineWhateverItIsGiven) {
    const std::string line =
        "NEC 5D,4,Turbo Memory,1,8/16 Video Memory,0,Reserved,1,Turbo BIOS,1,8-bit,VGA,Loaded,1.0,512K\n";
    EXPECT_EQ(RunBoardstat({}), line);
    EXPECT_EQ(RunBoardstat({"--help", "extra", "words"}), line);
    // The count includes the newline and guards the expected text itself against edits.
    EXPECT_EQ(line.size(), 94u);
}
}  // namespace
