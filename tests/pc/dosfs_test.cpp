/*
 * Checks DOS file names, and the runtime calls that take them, against real files. Here D: stands
 * for the scratch directory and starts as the current drive, while C: stands for the host's root,
 * so a scratch file lies below both. Tests ask for host files through DOS names and compare the
 * host path, the bytes read or the refusal. The current drive and each drive's directory last from
 * call to call, so steps that change them depend on their order.
 */
#include "pc/dos/dosfs.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "pc/rt/crt.h"
#include "support/pc_fixture.h"

namespace {
using vok_test::PcFixture;

class DosFiles : public PcFixture {};

TEST_F(DosFiles, PathsResolveWithoutRegardToCase) {
    WriteFile("Tools/Vok.Ini", "x");
    // A name with no drive or leading backslash starts from D:'s current directory, here its root.
    // The third name enters Tools, stays there for the dot, climbs back out and enters it again.
    // Parts that exist take the host's spelling, so TOOLS\NEW.TXT becomes /Tools/NEW.TXT.
    struct Case {
        const char* dos;
        std::string host;
    } cases[] = {
        {"D:\\TOOLS\\VOK.INI", "/Tools/Vok.Ini"},
        {"d:\\tools\\vok.ini", "/Tools/Vok.Ini"},
        {"\\tools\\.\\..\\TOOLS\\vok.ini", "/Tools/Vok.Ini"},
        {"TOOLS\\NEW.TXT", "/Tools/NEW.TXT"},  // a name that does not exist stays as written
        {"D:..\\..\\tools", "/Tools"},         // .. at the root stays at the root
    };
    for (const auto& c : cases) {
        std::string h;
        ASSERT_TRUE(pc::dosfs::to_host(c.dos, h)) << c.dos;
        EXPECT_EQ(h, scratch.string() + c.host) << c.dos;
    }
}

TEST_F(DosFiles, NulIsTheNullDeviceAnywhere) {
    for (const char* p : {"NUL", "nul", "D:\\TOOLS\\Nul.Txt", "C:NUL.LST"}) {
        std::string h;
        ASSERT_TRUE(pc::dosfs::to_host(p, h)) << p;
        EXPECT_EQ(h, "/dev/null") << p;
    }
    std::string h;
    pc::dosfs::to_host("NULL.TXT", h);
    EXPECT_NE(h, "/dev/null");
}

TEST_F(DosFiles, UnmappedDrivesResolveNothing) {
    std::string h;
    EXPECT_FALSE(pc::dosfs::to_host("Q:\\FILE", h));
    EXPECT_FALSE(pc::dosfs::to_host("", h));
    crt::_dos_setdrive(17, nullptr);  // Q: is not mapped: nothing changes
    // Two numberings meet here: _dos_setdrive counts A: as 1, so 17 is Q: and 30 lies past Z:,
    // while current_drive counts A: as 0, so 3 is D:.
    EXPECT_EQ(pc::dosfs::current_drive(), 3);
    crt::_dos_setdrive(30, nullptr);
    EXPECT_EQ(pc::dosfs::current_drive(), 3);
}

TEST_F(DosFiles, EachDriveKeepsItsOwnCurrentDirectory) {
    WriteFile("Work/a.txt", "");
    char buf[128];
    // The directory is reported in the host's spelling: \work reads back as Work.
    ASSERT_EQ(crt::chdir("\\work"), 0);
    EXPECT_STREQ(crt::getcwd(buf, sizeof buf), "D:\\Work");
    ASSERT_EQ(crt::chdir("C:\\tmp"), 0) << "a drive's directory changes without selecting it";
    EXPECT_STREQ(crt::getcwd(buf, sizeof buf), "D:\\Work");
    // Counted from 1, 3 is C:, which must show the directory set while D: was still current.
    crt::_dos_setdrive(3, nullptr);
    EXPECT_STREQ(crt::getcwd(buf, sizeof buf), "C:\\tmp");
    crt::_dos_setdrive(4, nullptr);
    EXPECT_STREQ(crt::getcwd(buf, sizeof buf), "D:\\Work");
    EXPECT_EQ(crt::chdir("MISSING"), -1);
    EXPECT_EQ(crt::getcwd(buf, 4), nullptr) << "does not fit";
    ASSERT_EQ(crt::chdir("\\"), 0);
    EXPECT_STREQ(crt::getcwd(buf, sizeof buf), "D:\\");
}

TEST_F(DosFiles, TextStreamsDropCarriageReturnsBeforeLineFeeds) {
    // Only a carriage return directly before a line feed goes. The one inside two\rthree stays,
    // \r\r\n loses just one of its two, and the last byte has nothing after it to decide by, so it
    // must still come out at end of file.
    WriteFile("t.txt", "one\r\ntwo\rthree\r\r\nfour\r");
    FILE* f = crt::fopen("T.TXT", "rt");
    ASSERT_NE(f, nullptr);
    char line[64];
    std::string all;
    while (std::fgets(line, sizeof line, f)) all += line;
    EXPECT_EQ(all, "one\ntwo\rthree\r\nfour\r");
    std::rewind(f);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "one\n");
    std::fclose(f);

    FILE* b = crt::fopen("t.txt", "rb");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::fread(line, 1, 5, b), 5u);
    EXPECT_EQ(std::memcmp(line, "one\r\n", 5), 0) << "binary streams keep every byte";
    std::fclose(b);
}

TEST_F(DosFiles, HandlesReadRawBytes) {
    WriteFile("font.bin", std::string("\xAA\x55\r\n", 4));
    int h = crt::open("FONT.BIN", crt::O_RDONLY | crt::O_BINARY);
    ASSERT_GE(h, 0);
    char b[8];
    // Eight bytes are asked for and four exist; \r\n counts as two, since nothing is translated.
    EXPECT_EQ(crt::read(h, b, 8), 4);
    crt::close(h);
    EXPECT_EQ(crt::open("NONE.BIN", crt::O_RDONLY), -1);
}

// Only regular files and NUL open: anything else is refused as a missing file, at
// once, so no name can make a reader wait for ever or read without end.
TEST_F(DosFiles, OnlyRegularFilesAndTheNullDeviceOpen) {
    namespace fs = std::filesystem;
    WriteFile("Menus/x", "");
    WriteFile("plain.txt", "text\n");
    // Opening a pipe for reading blocks while it has no writer, so a missing refusal would show as
    // a hang.
    ASSERT_EQ(mkfifo((scratch / "pipe").c_str(), 0644), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sock_path = (scratch / "sock").string();
    // sun_path is a fixed array; strictly less leaves room for the terminator copied below.
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, sock_path.c_str(), sock_path.size() + 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Relative targets resolve from the link's own directory. Each link is named after the
    // target's last part, so /dev/zero gives to-zero.
    for (const char* target : {"Menus", "pipe", "sock", "/dev/zero", "/dev/urandom", "plain.txt"})
        fs::create_symlink(target, scratch / (std::string("to-") + fs::path(target).filename().string()));

    struct Case {
        const char* dos;
        bool opens;
    } cases[] = {
        {"MENUS", false},       {"D:\\", false},      {"PIPE", false},        {"SOCK", false},
        {"C:\\DEV\\ZERO", false}, {"C:\\dev\\urandom", false}, {"TO-MENUS", false}, {"TO-PIPE", false},
        {"TO-SOCK", false},     {"TO-ZERO", false},     {"TO-URANDOM", false},  {"PLAIN.TXT", true},
        {"TO-PLAIN.TXT", true}, {"NUL", true},          {"MENUS\\NUL.TXT", true},
    };
    for (const auto& c : cases) {
        for (const char* mode : {"rt", "r", "rb", "r+", "w", "wb", "a", "a+"}) {
            FILE* f = crt::fopen(c.dos, mode);
            EXPECT_EQ(f != nullptr, c.opens) << c.dos << " " << mode;
            if (f) std::fclose(f);
        }
        int h = crt::open(c.dos, crt::O_RDONLY | crt::O_BINARY);
        EXPECT_EQ(h >= 0, c.opens) << c.dos;
        if (h >= 0) crt::close(h);
    }
    close(sock);
    // Writing modes were tried on the pipe too; one that replaced it with a new file would show
    // here.
    EXPECT_TRUE(fs::is_fifo(scratch / "pipe")) << "refused, and left as it was";
    EXPECT_TRUE(fs::is_regular_file(scratch / "plain.txt"));
    // A new file is still made by the writing modes.
    FILE* f = crt::fopen("NEW.TXT", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::is_regular_file(scratch / "NEW.TXT"));
}

TEST_F(DosFiles, UniqueNamesNeverReplaceAFile) {
    // mktemp writes its answer over the X's, so each template is an array of its own. Both hold
    // the same text, and the second call must pass over the name the first one took.
    char name1[] = "D:\\usXXXXXX";
    char name2[] = "D:\\usXXXXXX";
    ASSERT_NE(crt::mktemp(name1), nullptr);
    EXPECT_EQ(std::strncmp(name1, "D:\\us", 5), 0);
    EXPECT_EQ(crt::access(name1, 0), 0) << "the name is taken by creating the file";
    ASSERT_NE(crt::mktemp(name2), nullptr);
    EXPECT_STRNE(name1, name2);
    EXPECT_EQ(crt::remove(name1), 0);
    EXPECT_EQ(crt::access(name1, 0), -1);
    char bad[] = "D:\\noxs";
    EXPECT_EQ(crt::mktemp(bad), nullptr);
}

TEST_F(DosFiles, AMadeNameHoldsNoXSoItIsToldFromItsTemplate) {
    // Each name taken makes the next call walk on to other characters.
    for (int i = 0; i < 200; ++i) {
        char name[] = "D:\\usXXXXXX";
        ASSERT_NE(crt::mktemp(name), nullptr);
        EXPECT_EQ(std::strchr(name + 5, 'X'), nullptr) << name;
    }
}

TEST_F(DosFiles, HostPathsReadBackAsDosPaths) {
    std::string dos;
    // This path also lies below C:, the host's root, so the longer match must be chosen.
    ASSERT_TRUE(pc::dosfs::to_dos(scratch.string() + "/Sub/PROG", dos));
    EXPECT_EQ(dos, "D:\\Sub\\PROG") << "the deepest mapped drive wins";
    ASSERT_TRUE(pc::dosfs::to_dos("/usr/bin", dos));
    EXPECT_EQ(dos, "C:\\usr\\bin");
    ASSERT_TRUE(pc::dosfs::to_dos(scratch.string(), dos));
    EXPECT_EQ(dos, "D:\\");
    // A name with a backslash would read back as two names: it has no DOS path.
    EXPECT_FALSE(pc::dosfs::to_dos(scratch.string() + "/a\\b/PROG", dos));
}
}  // namespace
