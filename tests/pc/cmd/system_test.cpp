// The command interpreter run for real: the probe program is copied into the scratch
// drive under various names and reports what it was given.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pc/console/console.h"
#include "pc/console/screen.h"
#include "pc/rt/crt.h"
#include "pc/dos/dosfs.h"
#include "pc/input/player.h"
#include "pc/input/script.h"
#include "support/pc_fixture.h"

namespace {
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Runs commands through crt::system and looks at the results in three places: the probe's log, the
// files in the scratch folder and the rows of the console. Report and Arguments both use up the
// log, and Console clears the screen. A test therefore reads each of them once after a run and
// before the next one, and can't call Arguments after Report for the same run.
class CommandInterpreter : public vok_test::PcFixture {
protected:
    fs::path log;
    fs::path root;  // the scratch folder as the host spells it for a running program
    std::string saved_path;

    void SetUp() override {
        PcFixture::SetUp();
        // The probe logs what getcwd gives, a path with its symbolic links resolved. Expected
        // paths are built from root so that they match even when the scratch folder is reached
        // through a link.
        root = fs::canonical(scratch);
        log = fs::temp_directory_path() / ("vok-probe-" + std::to_string(getpid()) + ".log");
        // The probe appends to its log, so a file left by an earlier process with the same number
        // would be read as part of the first report.
        fs::remove(log);
        setenv("PROBE_LOG", log.c_str(), 1);
        // Settings inherited from the environment would change what the probe does; a test sets
        // the ones it needs after this.
        for (const char* v : {"PROBE_CAT", "PROBE_EXIT", "PROBE_ERR", "PROBE_TTY", "PROBE_READ", "PROBE_SIGNALS"}) unsetenv(v);
        pc::console::install("D:\\VOK\\VOK");
        const char* p = std::getenv("PATH");
        // Kept as a copy, because a later setenv may invalidate the pointer that getenv returned.
        saved_path = p ? p : "";
    }
    void TearDown() override {
        setenv("PATH", saved_path.c_str(), 1);
        for (const char* v : {"PROBE_LOG", "PROBE_CAT", "PROBE_EXIT", "PROBE_ERR", "PROBE_TTY", "PROBE_READ", "PROBE_SIGNALS"})
            unsetenv(v);
        // Steps that a test did not use up must not be played to the programs of the next test.
        pc::input::player::stop();
        fs::remove(log);
        PcFixture::TearDown();
    }

    // Puts a copy of the probe (or of the one that needs no terminal) at `rel` below
    // the scratch folder.
    fs::path Install(const std::string& rel, const char* probe = CMD_PROBE) {
        fs::path p = scratch / rel;
        fs::create_directories(p.parent_path());
        fs::copy_file(probe, p, fs::copy_options::overwrite_existing);
        fs::permissions(p, fs::perms::owner_all);
        // Returned below root and not below scratch, since this is the spelling the probe reports
        // as its own path.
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
        // With the log gone, an empty report means that the next command started nothing, and the
        // lines of two runs don't mix.
        fs::remove(log);
        return lines;
    }
    Lines Arguments() {
        // Takes one bracket off each end, so [a b] gives a b and [] gives an empty argument. The
        // brackets keep blanks and empty arguments visible in the log.
        Lines r = Report(), args;
        for (auto& l : r)
            if (l.size() >= 2 && l.front() == '[' && l.back() == ']') args.push_back(l.substr(1, l.size() - 2));
        return args;
    }
    // The console's rows that show something, and a fresh screen for the next run.
    static Lines Console() {
        // Empty rows are left out, so a comparison shows the text and order of the lines but not
        // the gaps between them.
        Lines rows;
        for (int r = 0; r < pc::console::screen::rows; ++r)
            if (std::string s = pc::console::screen::row_text(r); !s.empty()) rows.push_back(s);
        pc::console::screen::reset();
        return rows;
    }
    // Plays event-script lines to the programs that are run next.
    static void Play(const std::string& script) {
        std::vector<pc::input::Happening> steps;
        std::string error;
        // A failed ASSERT leaves this function but not the test that called it, so a script with
        // an error is reported and nothing is played.
        ASSERT_TRUE(pc::input::read_script(script, steps, error)) << error;
        pc::input::player::start(std::move(steps), "/tmp", "test script");
    }
    std::set<std::string> ScratchFiles() {
        // A set makes two listings comparable whatever order the folder is read in. It holds names
        // alone; a changed content has to be checked by reading the file.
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
    // The list begins with a missing folder and an empty element, and the search must still get to
    // hostbin after them. Since hostbin has a tool too, the rows for TOOL show that the one in the
    // current directory wins.
    setenv("PATH", ("/nonexistent::" + (scratch / "hostbin").string()).c_str(), 1);

    // The endings .EXE, .COM and .BAT may be missing from the host's file name, so tool.exe finds
    // tool, while X.EXE is found under its full name; .TXT gets no such treatment. A command with
    // a folder is not looked up in PATH: D:\NOWHERE\PATHPROG fails although PATHPROG alone is
    // found.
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
    // The part of a path that exists takes the host's spelling and the rest stays as typed:
    // D:\SUB\F.TXT becomes sub/F.TXT below root. Q:\X has no host path here and is passed on
    // unchanged. The quoted path is converted too and remains one argument in spite of its blank.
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
    // The current directory is now Work, which holds no tool. The leading backslash makes the
    // search start at the root of the drive, and the probe's status 3 comes back as the result.
    EXPECT_EQ(crt::system("\\TOOL"), 3);
    Lines r = Report();
    ASSERT_FALSE(r.empty());
    // The working folder is the last line the probe logs when none of its other reports is
    // switched on.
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

    // The probe now copies its input in place of writing "out", so the output file shows exactly
    // what the input redirection delivered.
    setenv("PROBE_CAT", "1", 1);
    EXPECT_EQ(crt::system("TOOL < IN.TXT > D:\\SUB\\COPY.TXT"), 0);
    EXPECT_EQ(ReadFile(scratch / "sub/COPY.TXT"), "line one\nline two\n");
    EXPECT_EQ(crt::system("TOOL < nul > EMPTY.TXT"), 0);
    EXPECT_EQ(ReadFile(scratch / "EMPTY.TXT"), "");
    // An empty file written with nothing is changed as a truncated one is: it gets
    // the time of the run.
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // Sets the file back by 24 hours. The check after the run asks for a time more than 23 hours
    // later, which is one within the last hour and leaves room for a file system with coarse
    // times.
    fs::last_write_time(scratch / "EMPTY.TXT", long_ago);
    EXPECT_EQ(crt::system("TOOL < nul > EMPTY.TXT"), 0);
    EXPECT_GT(fs::last_write_time(scratch / "EMPTY.TXT"), long_ago + std::chrono::hours(23));

    unsetenv("PROBE_CAT");
    // The log of the earlier runs has no part in this comparison; what matters is that neither NUL
    // nor nul.lst in a folder creates an entry.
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
    // Taken after the pipe, the folder and the link are made, so that a row may neither add a file
    // nor remove one of these.
    auto before = ScratchFiles();
    // NEW.TXT must not exist after a failure and KEEP.TXT must keep its text, so the output can't
    // be created or emptied for a program that does not start. BADINTERP is the hard case: the
    // file is found and executable, and the failure shows only when it is started. BROKEN is
    // executable too, but its content is no program and it is reported like a missing one. A line
    // that can't be parsed, or an empty one, gives no message.
    struct Case {
        const char* command;
        const char* message;  // the interpreter's line on the console, if any
    } cases[] = {
        {"NOSUCH > NEW.TXT", "Can not run NOSUCH: no such program."},
        {"NOSUCH.EXE > KEEP.TXT", "Can not run NOSUCH.EXE: no such program."},
        {"TOOL < MISSING.TXT > NEW.TXT", "Can not read MISSING.TXT for the input of TOOL."},
        {"TOOL > Q:\\OUT.TXT", "Can not write Q:\\OUT.TXT for the output of TOOL."},
        {"TOOL > NOFOLDER\\OUT.TXT", "Can not write NOFOLDER\\OUT.TXT for the output of TOOL."},
        {"TOOL > NEW.TXT 2> Q:\\ERR.TXT", "Can not write Q:\\ERR.TXT for the errors of TOOL."},
        {"TOOL < IN.TXT >", nullptr},
        {"BROKEN > KEEP.TXT", "Can not run BROKEN: no such program."},
        {"BADINTERP > NEW.TXT", "Can not run BADINTERP: No such file or directory."},
        {"TOOL < PIPE > NEW.TXT", "Can not read PIPE for the input of TOOL."},
        {"TOOL > PIPE", "Can not write PIPE for the output of TOOL."},
        {"TOOL >> PIPE", "Can not write PIPE for the output of TOOL."},
        {"TOOL < ZERO > NEW.TXT", "Can not read ZERO for the input of TOOL."},
        {"TOOL < C:\\DEV\\ZERO > NEW.TXT", "Can not read C:\\DEV\\ZERO for the input of TOOL."},
        {"TOOL > FOLDER", "Can not write FOLDER for the output of TOOL."},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crt::system(c.command), -1) << c.command;
        EXPECT_TRUE(Report().empty()) << c.command;
        EXPECT_EQ(ScratchFiles(), before) << c.command;
        EXPECT_EQ(ReadFile(scratch / "KEEP.TXT"), "kept\n") << c.command;
        // Reading the console also clears it, so a message can't be taken for that of the next
        // row.
        EXPECT_EQ(Console(), c.message ? Lines{c.message} : Lines{}) << c.command;
    }
}

TEST_F(CommandInterpreter, TheProgramRunsOnATerminalOfItsOwn) {
    Install("tool");
    WriteFile("IN.TXT", "");
    setenv("PROBE_TTY", "1", 1);
    // A value other than the expected xterm shows that the program gets its own TERM and not the
    // caller's.
    setenv("TERM", "dumb", 1);
    // The three digits after tty are for standard input, output and error. In the second row none
    // of them is a terminal, so the size stays 0x0 and there is no foreground group to ask for
    // through standard input. The leader is still 1: the program has a session of its own even
    // when all three are redirected.
    struct Case {
        const char* command;
        const char* terminal;  // what the probe logs
    } cases[] = {
        {"TOOL", "tty 111 size 80x25 term xterm leader 1 foreground 1"},
        {"TOOL < IN.TXT > OUT.TXT 2> ERR.TXT", "tty 000 size 0x0 term xterm leader 1 foreground 0"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(crt::system(c.command), 0) << c.command;
        Lines r = Report();
        ASSERT_GE(r.size(), 3u) << c.command;
        // Without arguments the log holds the path, then the working folder, then this line, hence
        // index 2.
        EXPECT_EQ(r[2], c.terminal) << c.command;
    }
    unsetenv("TERM");
}

TEST_F(CommandInterpreter, AProgramThatNeedsNoTerminalGetsNoneWhenItsOutputIsRedirected) {
    Install("tool");
    Install("quiet", CMD_QUIET_PROBE);
    WriteFile("IN.TXT", "typed\n");
    setenv("PROBE_TTY", "1", 1);
    setenv("PROBE_ERR", "1", 1);
    // With its output in a file, QUIET stays in the caller's session (leader 0) and its standard
    // input is at its end unless redirected, so a read gives eof and does not wait. Its errors
    // still come to the console unless they are redirected, although standard error is no
    // terminal. TOOL makes no such declaration and keeps a terminal for input and errors, logged
    // as 101.
    struct Case {
        const char* command;
        const char* terminal;  // what the probe logs
        const char* read;      // the line it read, or null when it reads nothing
        const char* out;       // OUT.TXT after the run
        Lines console;
        const char* copied;  // the console's copy on standard output
    } cases[] = {
        {"QUIET > OUT.TXT", "tty 000 size 0x0 term xterm leader 0 foreground 0", "read eof", "out\n", {"err"}, "err\n"},
        {"QUIET < IN.TXT >>OUT.TXT", "tty 000 size 0x0 term xterm leader 0 foreground 0", "read typed", "out\n", {"err"},
         "err\n"},
        {"QUIET > OUT.TXT 2>&1", "tty 000 size 0x0 term xterm leader 0 foreground 0", nullptr, "out\nerr\n", {}, ""},
        {"QUIET > NUL 2> OUT.TXT", "tty 000 size 0x0 term xterm leader 0 foreground 0", nullptr, "err\n", {}, ""},
        // Output on the console, or a program that says nothing: a terminal as ever.
        {"QUIET", "tty 111 size 80x25 term xterm leader 1 foreground 1", nullptr, "", {"out", "err"}, "out\nerr\n"},
        {"TOOL > OUT.TXT", "tty 101 size 80x25 term xterm leader 1 foreground 1", nullptr, "out\n", {"err"}, "err\n"},
    };
    for (const auto& c : cases) {
        // The row with >> would otherwise append to the output of the row before, and the one
        // without a redirection would find an old file.
        fs::remove(scratch / "OUT.TXT");
        if (c.read) setenv("PROBE_READ", "1", 1);
        else unsetenv("PROBE_READ");
        testing::internal::CaptureStdout();
        EXPECT_EQ(crt::system(c.command), 0) << c.command;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.copied) << c.command;
        Lines r = Report();
        ASSERT_GE(r.size(), 3u) << c.command;
        EXPECT_EQ(r[2], c.terminal) << c.command;
        if (c.read) {
            // The line read is logged after the terminal's line, so it is the last one of the
            // report.
            EXPECT_EQ(r.back(), c.read) << c.command;
        }
        EXPECT_EQ(ReadFile(scratch / "OUT.TXT"), c.out) << c.command;
        int row, col;
        // The cursor has to be asked for before Console below, which resets the screen.
        pc::console::screen::cursor(row, col);
        EXPECT_EQ(col, 0) << c.command << ": a line ends at the start of the next";
        EXPECT_EQ(Console(), c.console) << c.command;
    }
}

TEST_F(CommandInterpreter, TheProgramStartsWithEverySignalAtItsDefaultAndNoneBlocked) {
    Install("tool");
    Install("quiet", CMD_QUIET_PROBE);
    setenv("PROBE_SIGNALS", "1", 1);
    // A program started by exec inherits ignored signals and the blocked mask, while signals with
    // a handler go back to their default. With no reset in between, the probe would log the
    // ignored SIGUSR1, number 10, as 200 in hexadecimal and the blocked SIGTERM, number 15, as
    // 4000.
    struct sigaction ignore {}, catcher {}, old_usr1, old_usr2;
    ignore.sa_handler = SIG_IGN;
    catcher.sa_handler = [](int) {};
    sigaction(SIGUSR1, &ignore, &old_usr1);
    sigaction(SIGUSR2, &catcher, &old_usr2);
    sigset_t term, old_mask;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, &old_mask);
    // These take the different ways to start: wholly on a terminal, on a terminal with the output
    // in a file, and with no terminal.
    for (const char* command : {"TOOL", "TOOL > OUT.TXT", "QUIET > OUT.TXT"}) {
        EXPECT_EQ(crt::system(command), 0) << command;
        Lines r = Report();
        ASSERT_GE(r.size(), 3u) << command;
        EXPECT_EQ(r[2], "ignored 0000000000000000 blocked 0000000000000000") << command;
    }
    // The mask and the handlers belong to the test process and would stay in force for the tests
    // that follow.
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    sigaction(SIGUSR1, &old_usr1, nullptr);
    sigaction(SIGUSR2, &old_usr2, nullptr);
    Console();
}

TEST_F(CommandInterpreter, StandardErrorIsRedirectedAsInPosixShells) {
    Install("tool");
    setenv("PROBE_ERR", "1", 1);
    // In TOOL 2>&1 > O.TXT the errors go where the output pointed at that moment, which is the
    // console, and the later redirection moves the output alone. In the last row a2 and the quoted
    // 2 are ordinary words, so both arrive as arguments and the > after them redirects the output.
    struct Case {
        const char* command;
        const char* old_e;  // E.TXT before the run, if any
        const char* o;      // O.TXT after it ("" when not written)
        const char* e;      // E.TXT after it
        Lines console;
        Lines args;
    } cases[] = {
        {"TOOL 2> E.TXT", "old\n", "", "err\n", {"out"}, {}},
        {"TOOL 2>>E.TXT", "old\n", "", "old\nerr\n", {"out"}, {}},
        {"TOOL > O.TXT 2>&1", nullptr, "out\nerr\n", "", {}, {}},
        {"TOOL 2>&1 > O.TXT", nullptr, "out\n", "", {"err"}, {}},
        {"TOOL 2>&1", nullptr, "", "", {"out", "err"}, {}},
        {"TOOL 2>NUL >>O.TXT", nullptr, "out\n", "", {}, {}},
        {"TOOL a2>E.TXT \"2\">O.TXT", nullptr, "out\n", "", {"err"}, {"a2", "2"}},
    };
    for (const auto& c : cases) {
        fs::remove(scratch / "O.TXT");
        fs::remove(scratch / "E.TXT");
        // Old content tells > from >>: the first leaves err alone, the second leaves old and then
        // err.
        if (c.old_e) WriteFile("E.TXT", c.old_e);
        EXPECT_EQ(crt::system(c.command), 0) << c.command;
        EXPECT_EQ(ReadFile(scratch / "O.TXT"), c.o) << c.command;
        EXPECT_EQ(ReadFile(scratch / "E.TXT"), c.e) << c.command;
        EXPECT_EQ(Console(), c.console) << c.command;
        EXPECT_EQ(Arguments(), c.args) << c.command;
    }
}

TEST_F(CommandInterpreter, HeadlessTheConsoleIsCopiedToStandardOutputAsWritten) {
    Install("tool");
    setenv("PROBE_ERR", "1", 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(crt::system("TOOL"), 0);
    EXPECT_EQ(crt::system("NOSUCH"), -1);
    // The copy has the interpreter's own message as well as the program's text, in the order
    // written and with plain line feeds.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "out\nerr\nCan not run NOSUCH: no such program.\n");
    EXPECT_EQ(Console(), (Lines{"out", "err", "Can not run NOSUCH: no such program."}));
}

TEST_F(CommandInterpreter, ScriptLinesReachTheProgramWhenItReadsItsTerminal) {
    Install("tool");
    setenv("PROBE_READ", "1", 1);
    // The steps are queued before the program runs and are delivered while crt::system waits for
    // it. Enter completes the line, which the probe's fgets needs before it returns.
    Play("type hello there\nkey Enter\n");
    EXPECT_EQ(crt::system("TOOL"), 0);
    Lines r = Report();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), "read hello there");
    EXPECT_EQ(Console(), (Lines{"hello there", "out"})) << "typed text is echoed by the terminal";

    // Ctrl+C interrupts through the terminal's line discipline.
    Play("key Ctrl+C\n");
    // A program ended by a signal gives 128 plus the signal's number, as in shells, and SIGINT is
    // 2.
    EXPECT_EQ(crt::system("TOOL"), 128 + 2);
    // The probe flushes its log after the working folder, so those lines survive the interrupt,
    // and a line beginning with read would have come after them.
    EXPECT_TRUE(Report().back().rfind("cwd", 0) == 0) << "the probe read nothing";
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
        // The prefix has 5 bytes, so literal[0] to literal[4] stay 0 and the blank there still
        // separates the program from its argument. From literal[5] on the bytes are text: ">
        // PWNED" arrives as one argument, though unmarked it would redirect the output.
        for (size_t i = prefix.size(); i < command.size(); ++i) literal[i] = 1;
        EXPECT_EQ(crt::system_literal(command.c_str(), literal.data()), 0) << c.value;
        EXPECT_EQ(Arguments(), c.args) << c.value;
        // A value taken as a command or a redirection would leave PWNED in the current directory,
        // where this comparison finds it.
        EXPECT_EQ(ScratchFiles(), before) << c.value;
    }
}
}  // namespace
