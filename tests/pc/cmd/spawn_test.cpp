// Starting a program directly, and reading a program file's word that it needs no
// terminal.
#include "pc/cmd/spawn.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
namespace fs = std::filesystem;

// Gives a test a folder of its own and removes it with its contents at the end of the scope, which
// also covers an ASSERT that returns early.
struct Scratch {
    fs::path dir;
    Scratch() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char t[] = "/tmp/vok-spawn-XXXXXX";
        dir = mkdtemp(t);
    }
    ~Scratch() { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        // The stream is a temporary: the file is closed before its path is returned, and can be
        // read or started at once.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
};

std::string Bytes(const char* path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST(ProgramNote, OnlyAProgramThatDeclaresItNeedsNoTerminal) {
    Scratch s;
    const std::string quiet = Bytes(CMD_QUIET_PROBE);
    ASSERT_GT(quiet.size(), 4096u);
    std::string renamed = quiet;
    // The explicit length of 6 keeps the closing null in the search text; built from the literal
    // alone the string would end before it.
    size_t at = renamed.find(std::string("VOKPC\0", 6));
    ASSERT_NE(at, std::string::npos);
    // Turns VOKPC into VOKPD and leaves the rest as it was, so the name alone decides the answer
    // for this file.
    renamed[at + 4] = 'D';
    struct Case {
        std::string path;
        bool no_terminal;
    } cases[] = {
        {CMD_QUIET_PROBE, true},
        {s.Write("copy", quiet), true},
        {CMD_PROBE, false},
        {s.Write("renamed", renamed), false},     // a note of another name
        {s.Write("cut", quiet.substr(0, 64)), false},  // the header without its program headers
        {s.Write("script", "#!/bin/sh\necho VOKPC\n"), false},
        {s.Write("empty", ""), false},
        {(s.dir / "missing").string(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(pc::cmd::needs_no_terminal(c.path), c.no_terminal) << c.path;
}

TEST(Start, SaysWhyAProgramCouldNotStartAndLeavesNoChild) {
    Scratch s;
    std::string plain = s.Write("plain", "#!/bin/sh\n");  // not executable
    std::string out = s.Write("out", "");
    int fd = ::open(out.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The first program exists and its folder does not, so that ENOENT comes from the folder. In
    // the last row both exist, but the file lacks the permission to execute.
    struct Case {
        std::string program, folder;
        int error;
    } cases[] = {
        {CMD_PROBE, (s.dir / "nofolder").string(), ENOENT},
        {(s.dir / "noprogram").string(), s.dir.string(), ENOENT},
        {plain, s.dir.string(), EACCES},
    };
    for (const auto& c : cases) {
        char* argv[] = {const_cast<char*>(c.program.c_str()), nullptr};
        char* envp[] = {nullptr};
        pc::cmd::Start start;
        start.program = c.program.c_str();
        start.argv = argv;
        start.envp = envp;
        start.folder = c.folder.c_str();
        start.output = fd;
        start.error_joins = true;
        int error = 0;
        EXPECT_EQ(pc::cmd::start(start, error), -1) << c.program;
        EXPECT_EQ(error, c.error) << c.program;
        errno = 0;
        // waitpid would give 0 for a child still running and its number for one that has ended.
        // Only -1 with ECHILD shows that no child is left, and clearing errno first keeps the
        // value of an earlier row from passing for this one.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << c.program;
        EXPECT_EQ(errno, ECHILD) << c.program;
    }
    ::close(fd);
}
}  // namespace
