#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
std::string RunBoardstat(const std::string& args) {
    std::string out;
    FILE* p = popen((std::string(BOARDSTAT_PATH) + " " + args).c_str(), "r");
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    return out;
}

TEST(Boardstat, PrintsItsOneReportLineWhateverItIsGiven) {
    const std::string line =
        "NEC 5D,4,Turbo Memory,1,8/16 Video Memory,0,Reserved,1,Turbo BIOS,1,8-bit,VGA,Loaded,1.0,512K\n";
    EXPECT_EQ(RunBoardstat(""), line);
    EXPECT_EQ(RunBoardstat("--help extra words"), line);
    EXPECT_EQ(line.size(), 94u);
}
}  // namespace
