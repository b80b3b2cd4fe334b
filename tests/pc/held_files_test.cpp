// Files held in memory by the file view: read exactly as the same bytes on the host
// would be, found by any spelling of their path, never written.
#include <cstring>
#include <string>

#include "pc/dos/dosfs.h"
#include "pc/rt/crt.h"
#include "support/pc_fixture.h"

namespace {
using vok_test::PcFixture;

// Puts bytes in memory under a DOS path and checks that the runtime's file calls serve them like a
// file on the host. Most tests write a host file as well, to compare the two or to show which one
// answers. The two reading helpers drain and close what they are given, so every read needs a
// fresh open.
class HeldFiles : public PcFixture {
protected:
    void Hold(const char* dos, const std::string& bytes) { pc::dosfs::hold(dos, bytes.data(), bytes.size()); }
};

std::string StreamText(FILE* f) {
    std::string all;
    // At most four characters come per read: "one\r\n" in binary mode arrives as "one\r" and then
    // "\n".
    char line[5];  // short, so that lines and CR LF pairs span reads
    while (std::fgets(line, sizeof line, f)) all += line;
    std::fclose(f);
    return all;
}

// The chunk must not exceed the 16 bytes of the buffer. Reading stops at the end of the file or on
// an error, and the handle is closed either way.
std::string Handle(int h, unsigned chunk) {
    std::string all;
    char b[16];
    for (int n; (n = crt::read(h, b, chunk)) > 0;) all.append(b, static_cast<size_t>(n));
    crt::close(h);
    return all;
}

TEST_F(HeldFiles, ReadAsTheSameBytesOnTheHostWouldBe) {
    // The contents cover lone CRs, a doubled CR before LF, an empty file and a zero byte, which is
    // why the last string gives its length of 8.
    for (const std::string& bytes : {std::string("one\r\ntwo\rthree\r\r\nfour\r"), std::string(""),
                                    std::string("\r\n\r\n\xAA\x55\0x", 8)}) {
        WriteFile("HOST.TXT", bytes);
        Hold("D:\\HELD.TXT", bytes);
        for (const char* mode : {"rt", "r", "rb"})
            EXPECT_EQ(StreamText(crt::fopen("HELD.TXT", mode)), StreamText(crt::fopen("HOST.TXT", mode))) << mode;
        for (unsigned chunk : {1u, 3u, 16u})
            EXPECT_EQ(Handle(crt::open("HELD.TXT", crt::O_RDONLY | crt::O_BINARY), chunk),
                      Handle(crt::open("HOST.TXT", crt::O_RDONLY | crt::O_BINARY), chunk));
        FILE* f = crt::fopen("HELD.TXT", "rt");
        ASSERT_NE(f, nullptr);
        std::string first = StreamText(f);
        f = crt::fopen("HELD.TXT", "rt");
        std::fgetc(f);
        std::rewind(f);
        EXPECT_EQ(StreamText(f), first) << "a rewound stream reads from the start";
    }
}

TEST_F(HeldFiles, AnySpellingOfThePathFindsThem) {
    WriteFile("MENUS/.keep", "");
    Hold("D:\\Menus\\Main.Mnu", "held");
    // Relative spellings start from the root of D: here; after the change of directory below, the
    // bare name and "D:MAIN.MNU" start from MENUS.
    for (const char* p : {"D:\\MENUS\\MAIN.MNU", "d:/menus/main.mnu", "\\MENUS\\.\\..\\MENUS\\MAIN.MNU", "MENUS\\MAIN.MNU"})
        EXPECT_TRUE(pc::dosfs::held(p)) << p;
    EXPECT_FALSE(pc::dosfs::held("MAIN.MNU"));
    EXPECT_FALSE(pc::dosfs::held("C:\\MENUS\\MAIN.MNU"));
    ASSERT_TRUE(pc::dosfs::change_directory("D:\\MENUS"));
    for (const char* p : {"MAIN.MNU", "..\\MENUS\\main.mnu", "D:MAIN.MNU"}) EXPECT_TRUE(pc::dosfs::held(p)) << p;
}

TEST_F(HeldFiles, StandInFrontOfTheHostAndAreNeverWritten) {
    WriteFile("VOK.INI", "host");
    Hold("VOK.INI", "held");
    EXPECT_EQ(StreamText(crt::fopen("VOK.INI", "rt")), "held");
    for (const char* mode : {"w", "a", "r+", "wb"}) EXPECT_EQ(crt::fopen("VOK.INI", mode), nullptr) << mode;
    // Had the "w" mode reached the host, this file would now be empty.
    EXPECT_EQ(ReadFile(scratch / "VOK.INI"), "host");
    Hold("ONLY.TXT", "x");
    EXPECT_EQ(crt::access("ONLY.TXT", 0), 0);
}

// Both readers are opened before the second Hold, so the old bytes must outlive their replacement
// until the readers are closed.
TEST_F(HeldFiles, AnOpenFileKeepsItsBytesWhenHeldAnew) {
    Hold("F.GIF", "old");
    FILE* f = crt::fopen("F.GIF", "rb");
    int h = crt::open("F.GIF", crt::O_RDONLY | crt::O_BINARY);
    Hold("F.GIF", "new bytes");
    EXPECT_EQ(StreamText(f), "old");
    EXPECT_EQ(Handle(h, 16), "old");
    EXPECT_EQ(StreamText(crt::fopen("F.GIF", "rb")), "new bytes");
}

TEST_F(HeldFiles, HeldOnlyLeavesNothingElseButNulAndAFreshPcHoldsNothing) {
    WriteFile("HOST.TXT", "host");
    Hold("HELD.TXT", "held");
    pc::dosfs::hold_only(true);
    EXPECT_EQ(crt::fopen("HOST.TXT", "rt"), nullptr);
    EXPECT_EQ(crt::open("HOST.TXT", crt::O_RDONLY), -1);
    EXPECT_EQ(StreamText(crt::fopen("HELD.TXT", "rt")), "held");
    FILE* nul = crt::fopen("NUL", "w");
    ASSERT_NE(nul, nullptr);
    std::fclose(nul);

    SetUpPc();
    // The same name now exists on the host only, so reading "host" shows that both the held copy
    // and the hold_only setting are gone.
    WriteFile("HELD.TXT", "host");
    EXPECT_EQ(StreamText(crt::fopen("HELD.TXT", "rt")), "host");
}
}  // namespace
