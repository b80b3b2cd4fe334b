// Nothing the programs started outlives the shell: jobs and detached programs run on
// between CALLs and are ended when the shell ends; what of them ends meanwhile is
// reaped; SIGTERM, SIGHUP and SIGINT end the running program, then the shell as Alt+Q
// does.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "shell_fixture.h"
#include "support/process.h"

namespace shell_test {
namespace {
class Lifetime : public ShellTest {
protected:
    static constexpr const char* talk = "%Exe_Path\\TALK.EXE";
    // The argument of the sleeping programs, which no other run on the host shares.
    const std::string marker = "301." + std::to_string(getpid());

    void SetUp() override {
        ShellTest::SetUp();
        struct Tool {
            std::vector<std::string> argv;
            const char* says;
        } tools[] = {{{"bash", "--version"}, "GNU bash"},
                     {{"setsid", "--version"}, "util-linux"},
                     {{"sleep", "--version"}, "GNU coreutils"}};
        for (const Tool& t : tools) {
            vok_test::Ran r = vok_test::RunProgram(vok_test::Launch{.argv = t.argv}, 20);
            ASSERT_NE(r.out.find(t.says), std::string::npos) << "not the real " << t.argv[0] << ": " << r.out;
        }
    }
    // Whatever a failed run left of the test's own sleepers.
    void TearDown() override {
        for (pid_t p : Sleepers()) kill(p, SIGKILL);
    }

    void Entry(const std::string& actions) { Write("MAIN.MNU", "LABEL \"Main\"\nENTRY \"Run\"\n" + actions + "END\n"); }

    // The processes running `sleep <marker>`.
    std::vector<pid_t> Sleepers() {
        std::vector<pid_t> found;
        const std::string want = std::string("sleep") + '\0' + marker + '\0';
        for (const auto& e : fs::directory_iterator("/proc")) {
            const std::string name = e.path().filename().string();
            if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
            std::ifstream in(e.path() / "cmdline");
            std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            pid_t pid = std::atoi(name.c_str());
            if (args == want && vok_test::Running(pid)) found.push_back(pid);
        }
        return found;
    }
    std::vector<pid_t> Ids(const fs::path& file) {
        std::istringstream in(Read(file));
        std::vector<pid_t> ids;
        for (pid_t p; in >> p;) ids.push_back(p);
        return ids;
    }
};

// Each way a program leaves something behind: a job of an interactive shell, a program
// in a session of its own, a job in a group of its own of a shell without a terminal. The second CALL finds it still
// running; after the shell has ended it is gone.
TEST_F(Lifetime, JobsAndDetachedProgramsRunBetweenCallsAndEndWithTheShell) {
    const std::string find = std::string("  CALL ") + talk + " find " + marker + " %Exe_Path\\FOUND.TXT\n";
    struct Case {
        const char* what;
        std::string actions;
        std::string keys;  // to the program of the first CALL
    } cases[] = {
        {"a job of bash -i", "  CALL bash --norc --noprofile -i\n" + find,
         "type sleep " + marker + " &\nkey Enter\ntype exit\nkey Enter\n"},
        // From a shell: run by CALL itself, setsid's child could be hung up with the
        // terminal, as setsid leads its session, before it has left it.
        {"setsid -f", "  CALL bash --norc --noprofile -i\n" + find,
         "type setsid -f sleep " + marker + "\nkey Enter\ntype exit\nkey Enter\n"},
        {"set -m; prog &", "  CALL bash -c \"set -m; sleep " + marker + " &\"\n" + find, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Entry(c.actions);
        Result r = Run("key Enter\n" + c.keys + "key Esc\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(EndsWithBanner(r.out)) << r.out;
        std::vector<pid_t> found = Ids(dir / "FOUND.TXT");
        EXPECT_EQ(found.size(), 1u) << "the sleeper ran on after its CALL";
        EXPECT_TRUE(Sleepers().empty()) << "the sleeper ended with the shell";
        for (pid_t p : found) EXPECT_FALSE(vok_test::Running(p));
    }
}

TEST_F(Lifetime, AProgramWhoseParentHasGoneIsReapedWhenItEnds) {
    Entry(std::string("  CALL setsid -f true\n  CALL ") + talk + " zombies %Exe_Path\\ZOMBIES.TXT\n");
    Result r = Run("key Enter\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Read(dir / "ZOMBIES.TXT"), "0\n");
}

// The program ignores hang-ups, and so does one it started in a session of its own: both
// are killed. The CALL after it does not run; the board gets its mode back, the memory
// report is written, the banner printed.
TEST_F(Lifetime, ASignalEndsTheProgramAndWhatItStartedThenTheShellAsAltQDoes) {
    struct Case {
        int signal;
        int status;
    } cases[] = {{SIGTERM, 0}, {SIGHUP, 0}, {SIGINT, 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        Reset();
        Entry(std::string("  CALL ") + talk + " deaf %Exe_Path\\PIDS.TXT\n  CALL %Exe_Path\\REC.EXE after > nul\n");
        fs::remove(dir / "PIDS.TXT");
        WriteIni();
        // The program never reads: the lines after the Enter only keep the script from
        // running out while it runs (one goes to it each half second).
        std::string script = "key Enter\n";
        for (int i = 0; i < 120; ++i) script += "move 0 0\n";
        std::ofstream(scratch / "script.txt") << script;
        settings["VOKPC_SCRIPT"] = (scratch / "script.txt").string();
        settings["VOKPC_MEMORY_REPORT"] = (scratch / "memory.txt").string();
        vok_test::Launch l{.argv = {(dir / "vok").string()},
                           .env = {settings.begin(), settings.end()},
                           .cwd = dir,
                           .out = scratch / "out.txt",
                           .err = scratch / "err.txt"};
        pid_t vok = vok_test::Start(l);
        ASSERT_GT(vok, 0);
        std::vector<pid_t> pids;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((pids = Ids(dir / "PIDS.TXT")).size() < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(pids.size(), 2u) << Read(scratch / "err.txt");
        kill(vok, c.signal);
        EXPECT_EQ(vok_test::Finish(vok, 60), c.status) << Read(scratch / "err.txt");
        for (pid_t p : pids) {
            EXPECT_FALSE(vok_test::Running(p)) << p;
            if (vok_test::Running(p) && Read(fs::path("/proc") / std::to_string(p) / "cmdline").find("deaf") !=
                                            std::string::npos)
                kill(p, SIGKILL);
        }
        EXPECT_TRUE(Log("rec").empty()) << "nothing after the program ran";
        EXPECT_EQ(ModeRequests(), (std::vector<std::string>{"VGA", "MODE12"}));
        EXPECT_NE(Read(scratch / "memory.txt").find("\nused "), std::string::npos) << Read(scratch / "memory.txt");
        EXPECT_TRUE(EndsWithBanner(Read(scratch / "out.txt"))) << Read(scratch / "out.txt");
    }
}
}  // namespace
}  // namespace shell_test
