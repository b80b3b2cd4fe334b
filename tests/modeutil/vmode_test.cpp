// The mode utility stand-in: what the shell asked is seen in its log.
#include <gtest/gtest.h>

#include <sstream>

#include "support/files.h"
#include "support/process.h"
#include "support/scratch.h"

namespace {
using namespace vok_test;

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
        Launch l{.argv = {VMODE_PATH}, .env = {{"VMODE_LOG", log}}};
        std::istringstream words(r.args);
        for (std::string w; words >> w;) l.argv.push_back(w);
        Ran res = RunProgram(l, 60);
        EXPECT_EQ(res.status, 0) << r.args;
        EXPECT_EQ(res.out, "") << r.args;
        expected += std::string(r.line) + "\n";
        EXPECT_EQ(ReadText(log), expected);
    }
}

TEST(ModeUtility, WritesNoFileWhenNoLogIsNamed) {
    ScratchDir dir;
    Ran res = RunProgram({.argv = {VMODE_PATH, "VGA"}, .cwd = dir.path}, 60);  // VMODE_LOG is never passed on
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST(ModeUtility, FailsWhenTheLogCannotBeWritten) {
    ScratchDir dir;
    Ran res = RunProgram({.argv = {VMODE_PATH, "VGA"}, .env = {{"VMODE_LOG", (dir.path / "no" / "such.log").string()}}}, 60);
    EXPECT_EQ(res.status, 1);
}

}  // namespace
