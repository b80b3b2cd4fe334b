/*
 * Checks how the two openers build a path from the program directory and a name, and how they
 * fail. Each case sets the directory with SetExeDir or clears it, then opens the same name as a
 * text stream and as a binary handle. The readers turn a failed open into "(none)", so success and
 * failure can sit in one table.
 */
#include <cstdio>
#include <string>

#include "data_fixture.h"
#include "pc/rt/crt.h"
#include "vok/menufile.h"

namespace {
using vok_test::DataFixture;

class Openers : public DataFixture {
protected:
    static std::string ReadText(const char* name) {
        FILE* f = OpenVokTextFile(name);
        if (!f) return "(none)";
        std::string s;
        // The character is kept in an int so that a 0xFF byte is not mistaken for EOF.
        for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
        std::fclose(f);
        return s;
    }
    static std::string ReadBinary(const char* name) {
        int h = OpenVokBinaryFile(name);
        if (h < 0) return "(none)";
        char buf[64];
        int n = crt::read(h, buf, sizeof buf);
        crt::close(h);
        return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
    }
};

TEST_F(Openers, JoinTheProgramDirectoryABackslashAndTheName) {
    WriteFile("SHELL/MENUS/MAIN.MNU", "shell\r\n");
    WriteFile("MENUS/MAIN.MNU", "root\r\n");
    // Text mode drops the carriage return and binary mode keeps it, hence two expected contents. A
    // name with its own drive is still appended, giving D:\SHELL\D:\MENUS\MAIN.MNU, which does not
    // exist.
    struct Case {
        const char *dir, *name, *text, *binary;
    } cases[] = {
        {"D:\\SHELL", "MENUS\\MAIN.MNU", "shell\n", "shell\r\n"},
        {"D:\\SHELL", "menus\\main.mnu", "shell\n", "shell\r\n"},
        {"", "MENUS\\MAIN.MNU", "root\n", "root\r\n"},  // a program in the root
        {"D:", "MENUS\\MAIN.MNU", "root\n", "root\r\n"},
        {"D:\\SHELL", "D:\\MENUS\\MAIN.MNU", "(none)", "(none)"},  // never absolute
        {"D:\\SHELL", "MISSING.MNU", "(none)", "(none)"},
    };
    for (const auto& c : cases) {
        SetExeDir(c.dir);
        EXPECT_EQ(ReadText(c.name), c.text) << c.dir << " + " << c.name;
        EXPECT_EQ(ReadBinary(c.name), c.binary) << c.dir << " + " << c.name;
    }
}

TEST_F(Openers, APathBeyond511CharactersIsNotOpened) {
    // D:\<200 A>\<200 B> is 404 characters; a backslash and 106 more make 511.
    const std::string a(200, 'A'), b(200, 'B');
    SetExeDir("D:\\" + a + "\\" + b);
    const std::string fits(106, 'C'), over(107, 'C');
    WriteFile(a + "/" + b + "/" + fits, "x");
    // The longer file exists too, so its refusal comes from the length of 512 and not from a
    // missing file.
    WriteFile(a + "/" + b + "/" + over, "x");
    EXPECT_EQ(ReadText(fits.c_str()), "x");
    EXPECT_EQ(ReadBinary(fits.c_str()), "x");
    EXPECT_EQ(OpenVokTextFile(over.c_str()), nullptr);
    EXPECT_EQ(OpenVokBinaryFile(over.c_str()), -1);
}

TEST_F(Openers, WithoutAProgramDirectoryOrANameNothingOpens) {
    WriteFile("X", "x");
    EXPECT_EQ(OpenVokTextFile(nullptr), nullptr);
    EXPECT_EQ(OpenVokBinaryFile(nullptr), -1);
    vok_str[EXE_PATH] = nullptr;
    EXPECT_EQ(OpenVokTextFile("X"), nullptr);
    EXPECT_EQ(OpenVokBinaryFile("X"), -1);
}
}  // namespace
