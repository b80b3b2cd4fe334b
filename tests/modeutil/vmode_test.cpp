// The mode utility stand-in: what the shell asked is seen in its log.
#include <gtest/gtest.h>

#include "tests/tools/run.h"

namespace {
using namespace tools_test;

TEST(ModeUtility, AppendsTheArgumentOfEachRunToItsLog) {
    ScratchDir dir;
    const std::string log = (dir.path / "vmode.log").string();
    struct {
        const char* args;
        const char* line;
    } runs[] = {
        {"VGA", "VGA"},
        {"", ""},                    // run without a recorded mode
        {"8514", "8514"},
        {"VGA extra", "VGA extra"},  // more words than the shell ever gives
    };
    std::string expected;
    for (const auto& r : runs) {
        RunResult res = RunCommand("VMODE_LOG='" + log + "' " VMODE_PATH " " + r.args);
        EXPECT_EQ(res.status, 0) << r.args;
        EXPECT_EQ(res.output, "") << r.args;
        expected += std::string(r.line) + "\n";
        EXPECT_EQ(ReadText(log), expected);
    }
}

TEST(ModeUtility, WritesNoFileWhenNoLogIsNamed) {
    ScratchDir dir;
    RunResult res = RunCommand("cd '" + dir.path.string() + "' && env -u VMODE_LOG " VMODE_PATH " VGA");
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.output, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST(ModeUtility, FailsWhenTheLogCannotBeWritten) {
    ScratchDir dir;
    RunResult res = RunCommand("VMODE_LOG='" + (dir.path / "no" / "such.log").string() + "' " VMODE_PATH " VGA");
    EXPECT_EQ(res.status, 1);
}

}  // namespace
