// The command interpreter run for real: the probe program is copied into the scratch
// drive under various names and reports what it was given.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pc/rt/crt.h"
#include "pc/dosfs.h"
#include "support/pc_fixture.h"

namespace {
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class CommandInterpreter : public vok_test::PcFixture {
protected:
    fs::path log;
    fs::path root;  // the scratch folder as the host spells it for a running program
    std::string saved_path;

    void SetUp() override {
        PcFixture::SetUp();
        root = fs::canonical(scratch);
        log = fs::temp_directory_path() / ("vok-probe-" + std::to_string(getpid()) + ".log");
        fs::remove(log);
        setenv("PROBE_LOG", log.c_str(), 1);
        unsetenv("PROBE_CAT");
        unsetenv("PROBE_EXIT");
        const char* p = std::getenv("PATH");
        saved_path = p ? p : "";
    }
    void TearDown() override {
        setenv("PATH", saved_path.c_str(), 1);
        unsetenv("PROBE_LOG");
        unsetenv("PROBE_CAT");
        unsetenv("PROBE_EXIT");
        fs::remove(log);
        PcFixture::TearDown();
    }

    // Puts a copy of the probe at `rel` below the scratch folder.
    fs::path Install(const std::string& rel) {
        fs::path p = scratch / rel;
        fs::create_directories(p.parent_path());
        fs::copy_file(CMD_PROBE, p, fs::copy_options::overwrite_existing);
        fs::permissions(p, fs::perms::owner_all);
        return root / rel;
    }
    void WriteExecutable(const std::string& rel, const std::string& content) {
        WriteFile(rel, content);
        fs::permissions(scratch / rel, fs::perms::owner_all);
    }

    // The probe's report of its last run: its path, [argument] lines, "cwd <folder>";
    // empty when it did not run.
    Lines Report() {
        Lines lines;
        std::istringstream in(ReadFile(log));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        fs::remove(log);
        return lines;
    }
    Lines Arguments() {
        Lines r = Report(), args;
        for (auto& l : r)
            if (l.size() >= 2 && l.front() == '[' && l.back() == ']') args.push_back(l.substr(1, l.size() - 2));
        return args;
    }
    std::set<std::string> ScratchFiles() {
        std::set<std::string> names;
        for (auto& e : fs::recursive_directory_iterator(scratch)) names.insert(e.path().string());
        return names;
    }
};

TEST_F(CommandInterpreter, FindsTheProgramByDosPathCurrentDirectoryAndPath) {
    fs::path tool = Install("tool");
    fs::path exact = Install("X.EXE");
    fs::path deep = Install("sub/deep");
    fs::path on_path = Install("hostbin/pathprog");
    Install("hostbin/tool");
    WriteFile("PLAIN", "#!/bin/sh\n");  // not executable
    setenv("PATH", ("/nonexistent::" + (scratch / "hostbin").string()).c_str(), 1);

    struct Case {
        const char* command;
        fs::path program;  // empty: nothing may run
    } cases[] = {
        {"TOOL", tool},
        {"tool.exe", tool},
        {"Tool.Com", tool},
        {"TOOL.BAT", tool},
        {"X.EXE", exact},
        {"D:\\SUB\\DEEP.EXE", deep},
        {"\\sub\\Deep", deep},
        {"SUB\\DEEP.COM", deep},
        {"PATHPROG.EXE", on_path},
        {"pathprog", on_path},
        {"TOOL.TXT", {}},
        {"SUB", {}},
        {"PLAIN", {}},
        {"D:\\NOWHERE\\PATHPROG", {}},
        {"Q:\\TOOL", {}},
    };
    for (const auto& c : cases) {
        int rc = crt::system(c.command);
        Lines r = Report();
        if (c.program.empty()) {
            EXPECT_EQ(rc, -1) << c.command;
            EXPECT_TRUE(r.empty()) << c.command;
        } else {
            EXPECT_EQ(rc, 0) << c.command;
            ASSERT_FALSE(r.empty()) << c.command;
            EXPECT_EQ(r[0], c.program.string()) << c.command;
        }
    }
}

TEST_F(CommandInterpreter, DosPathWordsBecomeHostPaths) {
    Install("tool");
    fs::create_directories(scratch / "sub");
    ASSERT_EQ(crt::system("TOOL D:\\SUB\\F.TXT \\sub d: SUB\\NEW.TXT /S -x a/b plain Q:\\X \"D:\\SUB\\A B\""), 0);
    Lines expected = {
        (root / "sub/F.TXT").string(), (root / "sub").string(), root.string(),
        (root / "sub/NEW.TXT").string(), "/S", "-x", "a/b", "plain", "Q:\\X", (root / "sub/A B").string(),
    };
    EXPECT_EQ(Arguments(), expected);
}

TEST_F(CommandInterpreter, RunsInTheCurrentDirectoryAndGivesTheExitStatus) {
    Install("tool");
    fs::create_directories(scratch / "Work");
    ASSERT_EQ(crt::chdir("D:\\WORK"), 0);
    setenv("PROBE_EXIT", "3", 1);
    EXPECT_EQ(crt::system("\\TOOL"), 3);
    Lines r = Report();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), "cwd " + (root / "Work").string());
}

TEST_F(CommandInterpreter, RedirectsToDosPathsAndNul) {
    Install("tool");
    fs::create_directories(scratch / "sub");
    WriteFile("in.txt", "line one\nline two\n");

    EXPECT_EQ(crt::system("TOOL > OUT.TXT"), 0);
    EXPECT_EQ(crt::system("TOOL>OUT.TXT"), 0);
    EXPECT_EQ(ReadFile(scratch / "OUT.TXT"), "out\n") << "> replaces";
    EXPECT_EQ(crt::system("TOOL >> out.txt"), 0);
    EXPECT_EQ(ReadFile(scratch / "OUT.TXT"), "out\nout\n") << ">> appends, to the same file whatever its case";

    setenv("PROBE_CAT", "1", 1);
    EXPECT_EQ(crt::system("TOOL < IN.TXT > D:\\SUB\\COPY.TXT"), 0);
    EXPECT_EQ(ReadFile(scratch / "sub/COPY.TXT"), "line one\nline two\n");
    EXPECT_EQ(crt::system("TOOL < nul > EMPTY.TXT"), 0);
    EXPECT_EQ(ReadFile(scratch / "EMPTY.TXT"), "");

    unsetenv("PROBE_CAT");
    auto before = ScratchFiles();
    EXPECT_EQ(crt::system("TOOL > NUL"), 0);
    EXPECT_EQ(crt::system("TOOL >> D:\\SUB\\nul.lst"), 0);
    EXPECT_EQ(ScratchFiles(), before) << "the null device is no file";
}

TEST_F(CommandInterpreter, AProgramThatCannotStartRunsNothingAndLeavesNoFile) {
    Install("tool");
    WriteFile("KEEP.TXT", "kept\n");
    WriteExecutable("BROKEN", "no program format\n");
    WriteExecutable("BADINTERP", "#!/nonexistent/interpreter\n");
    // Redirections that are no file: they would wait for ever or never end.
    ASSERT_EQ(mkfifo((scratch / "PIPE").c_str(), 0644), 0);
    fs::create_directory(scratch / "FOLDER");
    fs::create_symlink("/dev/zero", scratch / "ZERO");
    auto before = ScratchFiles();
    for (const char* command : {
             "NOSUCH > NEW.TXT",
             "NOSUCH.EXE > KEEP.TXT",
             "TOOL < MISSING.TXT > NEW.TXT",
             "TOOL > Q:\\OUT.TXT",
             "TOOL > NOFOLDER\\OUT.TXT",
             "TOOL < IN.TXT >",
             "BROKEN > KEEP.TXT",
             "BADINTERP > NEW.TXT",
             "TOOL < PIPE > NEW.TXT",
             "TOOL > PIPE",
             "TOOL >> PIPE",
             "TOOL < ZERO > NEW.TXT",
             "TOOL < C:\\DEV\\ZERO > NEW.TXT",
             "TOOL > FOLDER",
             "",
         }) {
        EXPECT_EQ(crt::system(command), -1) << command;
        EXPECT_TRUE(Report().empty()) << command;
        EXPECT_EQ(ScratchFiles(), before) << command;
        EXPECT_EQ(ReadFile(scratch / "KEEP.TXT"), "kept\n") << command;
    }
}

TEST_F(CommandInterpreter, SubstitutedValuesReachTheProgramAsTextAndStartNothingElse) {
    Install("tool");
    struct Case {
        const char* value;
        Lines args;
    } cases[] = {
        {"a; touch PWNED", {"a; touch PWNED"}},
        {"a|touch PWNED", {"a|touch PWNED"}},
        {"a && touch PWNED &", {"a && touch PWNED &"}},
        {"$(touch PWNED)", {"$(touch PWNED)"}},
        {"`touch PWNED`", {"`touch PWNED`"}},
        {"\"x y\" 'z'", {"\"x y\" 'z'"}},
        {"> PWNED", {"> PWNED"}},
        {"<PWNED >>PWNED", {"<PWNED >>PWNED"}},
    };
    auto before = ScratchFiles();
    for (const auto& c : cases) {
        std::string prefix = "TOOL ";
        std::string command = prefix + c.value;
        std::vector<unsigned char> literal(command.size(), 0);
        for (size_t i = prefix.size(); i < command.size(); ++i) literal[i] = 1;
        EXPECT_EQ(crt::system_literal(command.c_str(), literal.data()), 0) << c.value;
        EXPECT_EQ(Arguments(), c.args) << c.value;
        EXPECT_EQ(ScratchFiles(), before) << c.value;
    }
}
}  // namespace
