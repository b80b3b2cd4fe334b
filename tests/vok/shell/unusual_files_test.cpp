// Names in the configuration and the menus that lead to something other than a file:
// a FIFO, a folder or an endless device, directly or through a symbolic link. The
// shell treats each like a missing file and never waits on it.
#include <sys/stat.h>

#include "shell_fixture.h"

namespace shell_test {
namespace {
class UnusualFiles : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0644), 0);
        fs::create_directory(dir / "FOLDER");
        fs::create_symlink("PIPE", dir / "LINKPIPE");
        fs::create_symlink("FOLDER", dir / "LINKDIR");
        fs::create_symlink("/dev/zero", dir / "LINKZERO");
    }
    // The program folder on drive C:, which is the host's root, so that a name can
    // lead from it to /dev/zero.
    void OnDriveC() {
        settings.erase("VOKPC_DRIVE_D");
        watchdog_seconds = 30;
    }
    std::string ToDevZero() const {
        std::string up;
        for (auto it = dir.begin(); it != dir.end(); ++it)
            if (*it != "/") up += "..\\";
        return up + "DEV\\ZERO";
    }
};

TEST_F(UnusualFiles, AreTakenForMissingFilesAndNothingWaitsOnThem) {
    enum Kind { SUBMENU, HELP, FONT, PICTURE };
    // Sets the configuration up so that the file of this kind is `name`.
    auto use = [this](Kind k, const std::string& n) {
        const std::string plain = "LABEL \"Main\"\nENTRY \"Stay\"\nEND\n";
        if (k == SUBMENU) Write("MAIN.MNU", "LABEL \"Main\"\nSUBMENU \"Sub\", , , " + n + "\nENTRY \"Stay\"\nEND\n");
        if (k == HELP) Write("MAIN.MNU", "LABEL \"Main\"\nENTRY \"Stay\", " + n + ", " + n + "\nEND\n");
        if (k == FONT || k == PICTURE) Write("MAIN.MNU", plain);
        if (k == FONT) ini["font_file"] = "font_file = " + n;
        if (k == PICTURE) ini["gif_image"] = "gif_image = " + n;
    };
    const char* what[] = {"submenu", "help file", "font", "picture"};
    // F1 shows the entry's second help file, F2 the status window.
    const std::string script = "snap start.png\nkey F1\nsnap f1.png\nkey Esc\nkey Esc\n";
    for (Kind k : {SUBMENU, HELP, FONT, PICTURE}) {
        fs::remove(scratch / "start.png");
        fs::remove(scratch / "f1.png");
        Reset();
        OnDriveC();
        use(k, "MISSING");
        Result missing = Run(script);
        // A font the shell cannot load stops it at start, naming the file.
        ASSERT_EQ(missing.status, k == FONT ? 1 : 0) << what[k] << ": " << missing.err;
        Image start = Snap("start.png"), f1 = Snap("f1.png");
        for (const std::string& name : {std::string("PIPE"), std::string("FOLDER"), ToDevZero(), std::string("LINKPIPE"),
                                        std::string("LINKDIR"), std::string("LINKZERO")}) {
            SCOPED_TRACE(std::string(what[k]) + " " + name);
            fs::remove(scratch / "start.png");
            fs::remove(scratch / "f1.png");
            Reset();
            OnDriveC();
            use(k, name);
            Result r = Run(script);
            EXPECT_EQ(r.status, missing.status) << r.err;
            std::string out = missing.out;
            if (size_t at = out.find("'MISSING'"); at != std::string::npos) out.replace(at, 9, "'" + name + "'");
            EXPECT_EQ(r.out, out);
            Image s = Snap("start.png"), f = Snap("f1.png");
            ASSERT_EQ(s.ok(), start.ok());
            if (s.ok()) {
                EXPECT_EQ(Differences(s, start), 0u);
            }
            if (f.ok() && f1.ok()) {
                EXPECT_EQ(Differences(f, f1), 0u);
            }
        }
    }
}

TEST_F(UnusualFiles, AConfigurationFileThatIsNoFileEndsTheShellAsAMissingOneDoes) {
    OnDriveC();
    write_ini = false;
    Result missing = Run("key Esc\n");
    EXPECT_EQ(missing.status, 1) << missing.err;
    for (const char* target : {"PIPE", "FOLDER", "/dev/zero", "/dev/urandom"}) {
        SCOPED_TRACE(target);
        fs::remove(dir / "VOK.INI");
        fs::create_symlink(target, dir / "VOK.INI");
        Result r = Run("key Esc\n");
        EXPECT_EQ(r.status, missing.status) << r.err;
        EXPECT_EQ(r.out, missing.out);
    }
    // The configuration file itself a FIFO or a folder.
    fs::remove(dir / "VOK.INI");
    ASSERT_EQ(mkfifo((dir / "VOK.INI").c_str(), 0644), 0);
    Result fifo = Run("key Esc\n");
    EXPECT_EQ(fifo.out, missing.out);
    fs::remove(dir / "VOK.INI");
    fs::create_directory(dir / "VOK.INI");
    Result folder = Run("key Esc\n");
    EXPECT_EQ(folder.out, missing.out);
}
}  // namespace
}  // namespace shell_test
