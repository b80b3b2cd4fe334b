/*
 * Checks how pc::read_settings turns VOKPC_ environment variables into a pc::Settings or an error
 * text, and how pc::hold_policy draws its answer from the global settings. The table test sets one
 * variable per row and looks at acceptance and at the name in the error; the tests after it look
 * at the values read, the defaults and the wording. The environment belongs to the whole process,
 * so the tests remove the variables they set, lest these reach the next test.
 */
#include "pc/machine/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {
struct Env {
    // Must begin with the six characters VOKPC_, because the suite's name generator skips that
    // many.
    const char* name;
    const char* value;
    bool ok;
};

class Settings : public ::testing::TestWithParam<Env> {
protected:
    // Runs even after a failed check in the body, so a row's variable does not stay set for the
    // next row.
    void TearDown() override { unsetenv(GetParam().name); }
};

TEST_P(Settings, ValuesAreCheckedAndBadOnesNamed) {
    const Env& e = GetParam();
    setenv(e.name, e.value, 1);
    pc::Settings s;
    std::string error;
    EXPECT_EQ(pc::read_settings(s, error), e.ok) << e.name << "=" << e.value;
    if (!e.ok) {
        EXPECT_NE(error.find(e.name), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Settings,
                         ::testing::Values(Env{"VOKPC_BOARD", "et4000", true}, Env{"VOKPC_BOARD", "cga", false},
                                           Env{"VOKPC_DISPLAY", "headless", true},
                                           Env{"VOKPC_DISPLAY", "tv", false}, Env{"VOKPC_MOUSE", "0", true},
                                           Env{"VOKPC_MOUSE", "yes", false}, Env{"VOKPC_MONO", "2", false},
                                           Env{"VOKPC_FULLSCREEN", "1", true},
                                           Env{"VOKPC_FULLSCREEN", "on", false},
                                           Env{"VOKPC_KIOSK", "1", true}, Env{"VOKPC_KIOSK", "yes", false},
                                           Env{"VOKPC_MEMORY", "655360", true},
                                           Env{"VOKPC_MEMORY", "655361", false},
                                           Env{"VOKPC_MEMORY", "12k", false}, Env{"VOKPC_SCALE", "0", false},
                                           Env{"VOKPC_DRIVE_E", "relative/dir", false},
                                           Env{"VOKPC_DRIVE_E", "/tmp/", true}, Env{"VOKPC_HOLD", "always", true},
                                           Env{"VOKPC_HOLD", "Output", false},
                                           Env{"VOKPC_SCALING", "integer", true},
                                           Env{"VOKPC_SCALING", "smooth", false},
                                           // Blanks around a word, flag or number are no part of it.
                                           Env{"VOKPC_MOUSE", " 1 ", true}, Env{"VOKPC_MONO", "0\t", true},
                                           Env{"VOKPC_MEMORY", " 4096 ", true}, Env{"VOKPC_SCALE", "\t2", true},
                                           Env{"VOKPC_BOARD", " none", true}, Env{"VOKPC_HOLD", "never ", true},
                                           Env{"VOKPC_SCALING", " fit\t", true},
                                           Env{"VOKPC_DISPLAY", " headless ", true},
                                           // A sign is junk like any other.
                                           Env{"VOKPC_MEMORY", "+4096", false}, Env{"VOKPC_SCALE", "+2", false},
                                           Env{"VOKPC_MEMORY", "-0", false}, Env{"VOKPC_MOUSE", "+1", false},
                                           Env{"VOKPC_MEMORY", "4 096", false},
                                           // Empty is refused, except for a drive: there it unmaps it.
                                           Env{"VOKPC_MOUSE", "", false}, Env{"VOKPC_MEMORY", "", false},
                                           Env{"VOKPC_SCALE", " ", false}, Env{"VOKPC_BOARD", "", false},
                                           Env{"VOKPC_DISPLAY", "", false}, Env{"VOKPC_HOLD", "", false},
                                           Env{"VOKPC_SCALING", "", false},
                                           Env{"VOKPC_SCRIPT", "", false}, Env{"VOKPC_RECORD", "", false},
                                           Env{"VOKPC_PLAY", "", false}, Env{"VOKPC_MEMORY_REPORT", "", false},
                                           Env{"VOKPC_DRIVE_E", "", true},
                                           // A drive must lead to a folder that is there.
                                           Env{"VOKPC_DRIVE_E", "/no/such/folder", false},
                                           Env{"VOKPC_DRIVE_E", "/etc/passwd", false}),
                         [](const auto& info) {
                             // Skips the VOKPC_ prefix, and the index keeps rows of the same
                             // variable apart: the first row becomes BOARD_0. gtest needs these
                             // names to be unique and free of signs such as blanks or slashes,
                             // which is why the value is not part of them.
                             return std::string(info.param.name + 6) + "_" + std::to_string(info.index);
                         });

// An empty value gets the same message as a bad one; a value with blanks around it
// is read as the value.
TEST(SettingsValues, EmptyIsRefusedAsJunkIsAndBlanksAroundAreDropped) {
    for (const char* name : {"VOKPC_MOUSE", "VOKPC_MEMORY", "VOKPC_SCALE", "VOKPC_SCALING", "VOKPC_BOARD", "VOKPC_DISPLAY",
                             "VOKPC_HOLD"}) {
        SCOPED_TRACE(name);
        // Returns the refusal without its variable and value, so that two refusals compare equal
        // when the reason is the same. A message reads NAME='value': reason, and find + 1 starts
        // the cut at the colon after the closing quote. Were that separator absent, npos + 1 would
        // be 0 and the whole text would be compared.
        auto refusal = [&](const char* value) {
            setenv(name, value, 1);
            pc::Settings s;
            std::string error;
            EXPECT_FALSE(pc::read_settings(s, error)) << value;
            unsetenv(name);
            return error.substr(error.find("': ") + 1);
        };
        EXPECT_EQ(refusal(""), refusal("junk"));
    }
    // All three are set before a single read, so one call has to strip spaces and tabs on either
    // side of a number, a word and a flag.
    setenv("VOKPC_MEMORY", " 4096\t", 1);
    setenv("VOKPC_BOARD", " et3000 ", 1);
    setenv("VOKPC_MOUSE", " 0", 1);
    pc::Settings s;
    std::string error;
    EXPECT_TRUE(pc::read_settings(s, error)) << error;
    EXPECT_EQ(s.memory, 4096u);
    EXPECT_EQ(s.board, pc::BoardKind::et3000);
    EXPECT_FALSE(s.mouse);
    for (const char* name : {"VOKPC_MEMORY", "VOKPC_BOARD", "VOKPC_MOUSE"}) unsetenv(name);

    setenv("VOKPC_DRIVE_E", "", 1);
    setenv("VOKPC_DRIVE_C", "", 1);
    EXPECT_TRUE(pc::read_settings(s, error)) << error;
    // Drives count from A = 0, so index 2 is C. Its default is the host root, which the empty
    // value must replace.
    EXPECT_EQ(s.drives[2], "") << "an empty drive setting: no such drive";
    unsetenv("VOKPC_DRIVE_E");
    unsetenv("VOKPC_DRIVE_C");
}

TEST(SettingsValues, ADriveThatIsNoFolderIsRefusedWithItsName) {
    setenv("VOKPC_DRIVE_D", "/no/such/folder", 1);
    pc::Settings s;
    std::string error;
    EXPECT_FALSE(pc::read_settings(s, error));
    EXPECT_EQ(error, "VOKPC_DRIVE_D='/no/such/folder': not an existing folder");
    unsetenv("VOKPC_DRIVE_D");
}

TEST(SettingsDefaults, DriveCIsTheHostRoot) {
    pc::Settings s;
    std::string error;
    // Asserted, since the defaults below mean nothing when the read fails. It relies on no VOKPC_
    // variable changing these values from outside.
    ASSERT_TRUE(pc::read_settings(s, error));
    EXPECT_EQ(s.drives[2], "/");
    EXPECT_EQ(s.memory, 655360u);
    EXPECT_EQ(s.board, pc::BoardKind::vesa);
    EXPECT_TRUE(s.mouse);
}

TEST(SettingsDefaults, AKioskIsFullScreenWhateverFullScreenSays) {
    setenv("VOKPC_KIOSK", "1", 1);
    setenv("VOKPC_FULLSCREEN", "0", 1);
    pc::Settings s;
    std::string error;
    EXPECT_TRUE(pc::read_settings(s, error)) << error;
    EXPECT_TRUE(s.kiosk);
    EXPECT_TRUE(s.fullscreen);
    unsetenv("VOKPC_KIOSK");
    // The same object is read into again, with both flags still true from the first read. The
    // second read must therefore write false over them: kiosk because its variable is gone,
    // fullscreen because VOKPC_FULLSCREEN is still 0.
    EXPECT_TRUE(pc::read_settings(s, error)) << error;
    EXPECT_FALSE(s.kiosk);
    EXPECT_FALSE(s.fullscreen);
    unsetenv("VOKPC_FULLSCREEN");
}

TEST(SettingsDefaults, TheHoldFollowsTheDisplayUnlessGiven) {
    // hold_policy takes its input from the global settings, so they are copied here and put back
    // at the end. The checks between are EXPECTs, which do not leave the test early and skip that
    // last step.
    pc::Settings saved = pc::settings();
    pc::settings() = pc::Settings{};
    pc::settings().display = pc::Display::window;
    EXPECT_EQ(pc::hold_policy(), pc::Hold::output);
    pc::settings().display = pc::Display::headless;
    EXPECT_EQ(pc::hold_policy(), pc::Hold::never);
    // The display is still headless, which alone gives never; getting always shows that a given
    // hold wins over the display.
    pc::settings().hold_given = true;
    pc::settings().hold = pc::Hold::always;
    EXPECT_EQ(pc::hold_policy(), pc::Hold::always);
    pc::settings() = saved;
}
}  // namespace
