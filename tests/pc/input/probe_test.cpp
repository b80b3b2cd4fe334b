// The event probe run as a program of the virtual PC, headless, with event scripts and
// the machine's record and play settings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/files.h"
#include "support/process.h"
#include "support/scratch.h"

namespace {
namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out, err;
};

class Probe : public ::testing::Test {
protected:
    // Has to stay ahead of dir, which is initialised from it: members are built in the order of
    // their declaration.
    vok_test::ScratchDir scratch_{"vok-probe"};
    fs::path dir = scratch_.path;

    fs::path Write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed on.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    static std::string Slurp(const fs::path& p) { return vok_test::ReadText(p); }
    // Runs the probe headless with the given settings and script text (which a
    // VOKPC_SCRIPT among the settings replaces).
    Outcome Start(const std::map<std::string, std::string>& settings, const std::string& script,
                  const std::string& args = "") {
        vok_test::Launch l{.argv = {EVENT_PROBE}, .env = settings};
        if (!args.empty()) l.argv.push_back(args);
        // Set after the caller's settings are copied in, so headless wins over whatever they say.
        l.env["VOKPC_DISPLAY"] = "headless";
        if (!l.env.count("VOKPC_SCRIPT")) l.env["VOKPC_SCRIPT"] = Write("script.txt", script).string();
        vok_test::Ran r = vok_test::RunProgram(l, 60);
        EXPECT_TRUE(r.in_time) << "the probe did not end";
        return {r.status, r.out, r.err};
    }
};

TEST_F(Probe, ScriptThatRunsOutEndsTheRunWithStatus3) {
    Outcome r = Start({}, "key a\nmoveto 10 10\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "0 480 240 0061\n0 10 10 0000\n");
    EXPECT_NE(r.err.find("has run out while the program waits for input"), std::string::npos) << r.err;
}

// The click's release is used up by the probe's Flag0Wait and prints no line. Esc then leads to a
// normal return with status 0.
TEST_F(Probe, ScriptEndingTheProgramEndsNormally) {
    Outcome r = Start({}, "click 1 2\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0 1 2 0000\n1 1 2 0000\n0 1 2 001B\n");
}

TEST_F(Probe, SnapLandsBesideTheScript) {
    Outcome r = Start({}, "key a\nsnap first.png\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The eight signature bytes hold no zero, so comparing with a C string covers them in full.
    EXPECT_EQ(Slurp(dir / "first.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(Probe, BadScriptLineIsRefusedAtStart) {
    Outcome r = Start({}, "key a\n# fine\nclick 1\nkey b\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("line 3: click takes 2 arguments"), std::string::npos) << r.err;
}

TEST_F(Probe, WithoutADriverOnlyKeysCount) {
    // With this setting the probe gets no mouse and so sets no position: the mouse lines give no
    // events, and the three keys come out at 0,0.
    Outcome r = Start({{"VOKPC_MOUSE", "0"}}, "moveto 100 100\npress left\nkey F1\nrelease left\nmove 3 3\nkey A\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0 0 0 FF3B\n0 0 0 0041\n0 0 0 001B\n");
}

TEST_F(Probe, KeyboardLoop) {
    // Home arrives as two bytes, 0 and 71 (0x47). The click is passed over, and 27 is Esc, which
    // ends the loop.
    Outcome r = Start({}, "key Home\nclick 4 4\ntype ab\nkey Esc\n", "keys");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0\n71\n97\n98\n27\n");
}

TEST_F(Probe, RecordedSessionPlaysBackTheSame) {
    const std::string script =
        "moveto 600 20\nclick 100 400\nkey Down\ntype vok\npress right\nmove -50 -50\nrelease right\n"
        "key Alt+M\nmove 1000 0\nkey F2\n";
    fs::path rec = dir / "session.evt";
    Outcome first = Start({{"VOKPC_RECORD", rec.string()}}, script);
    // F2 does not end the probe, so the script runs out and the status is 3; the record must be
    // complete even after such an exit.
    EXPECT_EQ(first.status, 3) << first.err;
    ASSERT_EQ(fs::file_size(rec) % 8, 0u);
    // Thirteen events: the moveto, the click's motion and press, Down, v, o, k, the right press,
    // the move, the right release, Alt+M, the move held at the edge, and F2. The left release is
    // not among them because Flag0Wait took it.
    EXPECT_EQ(fs::file_size(rec) / 8, 13u);

    // Played back with no happenings of its own, until the file is used up.
    Outcome again = Start({{"VOKPC_PLAY", rec.string()}}, "");
    EXPECT_EQ(again.status, 3) << again.err;
    EXPECT_EQ(again.out, first.out);
}

TEST_F(Probe, PlayFileThatCannotBeReadIsRefused) {
    Outcome r = Start({{"VOKPC_PLAY", (dir / "missing.evt").string()}}, "key a\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("VOKPC_PLAY"), std::string::npos) << r.err;
}

TEST_F(Probe, ScriptPlayRecordAndReportFilesThatCannotServeAreRefusedByName) {
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir / "zero");
    // A record is four 16-bit values, low byte first: x, y, buttons, key. Here the buttons are 8,
    // past the 7 that three buttons can add up to.
    const unsigned char big_flag[] = {1, 0, 2, 0, 8, 0, 0x61, 0};
    // The key is 0x1200, whose high byte is neither 0 nor the 0xFF of keys without a character.
    const unsigned char odd_key[] = {1, 0, 2, 0, 0, 0, 0x00, 0x12};
    struct Case {
        const char* variable;
        fs::path file;
    } cases[] = {
        {"VOKPC_PLAY", Write("text.txt", "key a\nkey b\n")},  // 12 bytes: no whole record
        {"VOKPC_PLAY", Write("words.txt", "abcdefgh")},        // a whole record of text
        {"VOKPC_PLAY", Write("flag.evt", std::string(reinterpret_cast<const char*>(big_flag), 8))},
        {"VOKPC_PLAY", Write("key.evt", std::string(reinterpret_cast<const char*>(odd_key), 8))},
        {"VOKPC_PLAY", dir / "folder"},
        {"VOKPC_PLAY", dir / "fifo"},
        {"VOKPC_PLAY", dir / "zero"},
        {"VOKPC_SCRIPT", dir / "folder"},  // no longer an empty script
        {"VOKPC_SCRIPT", dir / "fifo"},    // no writer: the start-up must not wait for one
        {"VOKPC_SCRIPT", dir / "zero"},    // never ends: not read at all
        {"VOKPC_SCRIPT", dir / "none.txt"},
        {"VOKPC_RECORD", dir / "folder"},
        {"VOKPC_RECORD", dir / "fifo"},
        {"VOKPC_RECORD", dir / "zero"},
        {"VOKPC_MEMORY_REPORT", dir / "folder"},
        {"VOKPC_MEMORY_REPORT", dir / "fifo"},
        {"VOKPC_MEMORY_REPORT", dir / "none" / "report.txt"},
    };
    for (const auto& c : cases) {
        // The one-line script on its own would end with status 3, so a status of 2 shows that the
        // named file was refused.
        Outcome r = Start({{c.variable, c.file.string()}}, "key a\n");
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
        EXPECT_NE(r.err.find(std::string(c.variable) + "='" + c.file.string() + "'"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Slurp(dir / "text.txt"), "key a\nkey b\n");
    // An empty record holds no event: it plays as nothing.
    Outcome empty = Start({{"VOKPC_PLAY", Write("empty.evt", "").string()}}, "key a\nkey Esc\n");
    EXPECT_EQ(empty.status, 0) << empty.err;
}

TEST_F(Probe, RecordingOverThePlayFileIsRefused) {
    fs::path f = Write("session.evt", std::string(8, '\0'));
    // The extra "." folder makes the two paths differ as text, so they have to be compared as
    // files. The size checked below is still 8; opening the file afresh for recording would have
    // emptied it.
    Outcome r = Start({{"VOKPC_PLAY", f.string()}, {"VOKPC_RECORD", (dir / "." / "session.evt").string()}},
                      "key a\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(fs::file_size(f), 8u);
}

TEST_F(Probe, UnreadableScriptIsRefused) {
    vok_test::Launch l{.argv = {EVENT_PROBE},
                       .env = {{"VOKPC_DISPLAY", "headless"}, {"VOKPC_SCRIPT", (dir / "none.txt").string()}}};
    EXPECT_EQ(vok_test::RunProgram(l, 60).status, 2);
    // Through a link, a script is read as the file it leads to.
    fs::create_symlink(Write("real.txt", "key Esc\n"), dir / "link.txt");
    // Naming VOKPC_SCRIPT keeps Start from writing its own script, so the status of 0 comes from
    // the Esc in real.txt.
    EXPECT_EQ(Start({{"VOKPC_SCRIPT", (dir / "link.txt").string()}}, "").status, 0);
}
}  // namespace

namespace {
// A folder name with a backslash has no DOS spelling; the program's own path would
// lead elsewhere, so the machine does not start it.
TEST_F(Probe, AProgramInAFolderNamedWithABackslashIsNotStarted) {
    fs::path odd = dir / "a\\b";
    fs::create_directories(odd);
    fs::copy_file(EVENT_PROBE, odd / "probe");
    fs::permissions(odd / "probe", fs::perms::owner_all);
    fs::path s = Write("script.txt", "key a\n");
    std::string cmd = "env VOKPC_DISPLAY=headless VOKPC_SCRIPT='" + s.string() + "' '" + (odd / "probe").string() +
                      "' >/dev/null 2>'" + (dir / "err").string() + "'";
    int raw = std::system(cmd.c_str());
    // system returns a wait status, from which the exit code has to be taken out.
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    EXPECT_NE(Slurp(dir / "err").find("backslash"), std::string::npos) << Slurp(dir / "err");
}
}  // namespace
