// Event scripts played to the event library: every happening reaches the program, in
// order, in each kind of waiting loop, and snapshots show what came before them.
#include <gtest/gtest.h>

#include "pc/rt/crt.h"
#include "pc/input/keys.h"
#include "pc/input/service.h"
#include "support/input_fixture.h"

namespace {
using vok_test::Event;
using vok_test::NextEvent;

class Player : public vok_test::InputFixture {};

// What the shell's menu loop does with events: after a left button it waits for the
// release, without moving the pointer. Runs until Esc.
std::vector<Event> ShellLoop() {
    std::vector<Event> seen;
    for (;;) {
        Event e = NextEvent();
        seen.push_back(e);
        // This wait takes the release, so a left click leaves one button event in the list and not
        // two.
        if (e.flag == 1) Flag0Wait(nullptr);
        if (e.key == 0x1B) return seen;
    }
}

TEST_F(Player, ShellLoopSeesEveryHappeningInOrder) {
    Play(
        "click 10 20\n"
        "key Down\n"
        "moveto 30 40\n"
        "click 30 40\n"
        "press right\n"
        "release right\n"
        "type ok\n"
        "key Esc\n");
    // The right button shows both its press (flag 2) and its release (flag 0), since the loop
    // waits for a release after flag 1 alone.
    std::vector<Event> want{
        {0, 10, 20, 0},      // the pointer arrives
        {1, 10, 20, 0},      // the left button; its release ends the button wait
        {0, 10, 20, 0xFF50}, {0, 30, 40, 0},
        {1, 30, 40, 0},      // already there: the click is the press
        {2, 30, 40, 0},      {0, 30, 40, 0},  {0, 30, 40, 'o'}, {0, 30, 40, 'k'}, {0, 30, 40, 0x1B},
    };
    EXPECT_EQ(ShellLoop(), want);
}

TEST_F(Player, OutsideTheConsoleShiftedPageKeysArePageKeysAndPastesGoNowhere) {
    Play("key Shift+PgUp\npaste text\nkey Shift+PgDn\nkey Esc\n");
    std::vector<Event> want{{0, 480, 240, 0xFF49}, {0, 480, 240, 0xFF51}, {0, 480, 240, 0x1B}};
    EXPECT_EQ(ShellLoop(), want);
}

TEST_F(Player, EachButtonChangeIsAnEventOfItsOwn) {
    Play("press left\nrelease left\npress right\npress middle\nrelease right\nrelease middle\n");
    std::vector<Event> got;
    // Called directly and not through ShellLoop, whose wait would swallow the left release. Six
    // calls match the six lines; a seventh would find the script run out.
    for (int i = 0; i < 6; ++i) got.push_back(NextEvent());
    // The flag is a sum of bits, left 1, right 2 and middle 4: right and middle together give 6,
    // and letting go of the right leaves 4.
    std::vector<Event> want{{1, 480, 240, 0}, {0, 480, 240, 0}, {2, 480, 240, 0},
                            {6, 480, 240, 0}, {4, 480, 240, 0}, {0, 480, 240, 0}};
    EXPECT_EQ(got, want);
}

// Motion with a button held is an event whose flag still shows the button: 480 + 3 gives 483, then
// 240 - 2 gives 238, both with flag 1.
TEST_F(Player, HeldButtonAtEntryWaitsForMotion) {
    Play("press left\nmove 3 0\nmove 0 -2\nrelease left\n");
    EXPECT_EQ(NextEvent(), (Event{1, 480, 240, 0}));
    // Entered with the button down and nothing moving, the call waits; the motion ends it.
    EXPECT_EQ(NextEvent(), (Event{1, 483, 240, 0}));
    EXPECT_EQ(NextEvent(), (Event{1, 483, 238, 0}));
    EXPECT_EQ(NextEvent(), (Event{0, 483, 238, 0}));
}

TEST_F(Player, MotionBetweenCallsMovesThePointerWithoutBeingAnEvent) {
    Play("key a\n");
    // Fed in as raw motion, ten units to the right come out as five pixels, so 480 becomes 485.
    // The motion is worked in before the key's event is made, and that one event carries both.
    pc::input::feed_motion(10, 0);
    EXPECT_EQ(NextEvent(), (Event{0, 485, 240, 'a'}));
}

TEST_F(Player, MovetoLandsOnItsPixelFromWhereverThePointerIs) {
    Play(
        "moveto 0 0\n"
        "move -5 -5\n"  // against the corner: read, but nothing moves
        "moveto 639 479\n"
        "move 50 50\n"
        "moveto 17 301\n"
        "move 2 -1\n"
        "moveto 1000 1000\n");
    std::vector<Event> got;
    // Seven lines give five events, because the two moves against the edges leave the pointer
    // where it is and report nothing. The last line asks for 1000,1000 and is held to 639,479.
    for (int i = 0; i < 5; ++i) got.push_back(NextEvent());
    std::vector<Event> want{{0, 0, 0, 0}, {0, 639, 479, 0}, {0, 17, 301, 0}, {0, 19, 300, 0}, {0, 639, 479, 0}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(pc::input::player::pointer_x(), 639);
    EXPECT_EQ(pc::input::player::pointer_y(), 479);
}

TEST_F(Player, ScriptKeyNamesGiveTheirDosCodes) {
    struct Row {
        const char* name;
        uint16_t code;
    };
    // Plain characters have a zero high byte; keys without a character have 0xFF there and their
    // extended code below, so F1 is 0xFF3B. Ctrl with a letter gives the letter's place in the
    // alphabet: Ctrl+Z is 26, or 0x1A. Case does not matter in key names such as PGDN, but a and A
    // on their own are different keys.
    const Row table[] = {
        {"Enter", 0x000D}, {"Esc", 0x001B},   {"Backspace", 0x0008}, {"Tab", 0x0009},   {"Space", 0x0020},
        {"F1", 0xFF3B},    {"F2", 0xFF3C},    {"F3", 0xFF3D},        {"F4", 0xFF3E},    {"F5", 0xFF3F},
        {"F6", 0xFF40},    {"F7", 0xFF41},    {"F8", 0xFF42},        {"F9", 0xFF43},    {"F10", 0xFF44},
        {"F11", 0xFF85},   {"F12", 0xFF86},   {"Home", 0xFF47},      {"End", 0xFF4F},   {"Up", 0xFF48},
        {"Down", 0xFF50},  {"Left", 0xFF4B},  {"Right", 0xFF4D},     {"PgUp", 0xFF49},  {"PgDn", 0xFF51},
        {"Ins", 0xFF52},   {"Del", 0xFF53},   {"Alt+Q", 0xFF10},     {"Alt+M", 0xFF32}, {"alt+a", 0xFF1E},
        {"Alt+Z", 0xFF2C}, {"Alt+P", 0xFF19}, {"Alt+L", 0xFF26},     {"Ctrl+A", 0x0001}, {"ctrl+z", 0x001A},
        {"a", 0x0061},     {"A", 0x0041},     {"0", 0x0030},         {"#", 0x0023},     {"~", 0x007E},
        {"enter", 0x000D}, {"PGDN", 0xFF51},
    };
    std::string script;
    for (const Row& r : table) script += std::string("key ") + r.name + "\n";
    Play(script);
    for (const Row& r : table) EXPECT_EQ(NextEvent(), (Event{0, 480, 240, r.code})) << r.name;
    // Every named key of the table is one of the rows above.
    for (const pc::input::KeyName& k : pc::input::named_keys())
        EXPECT_TRUE(std::any_of(std::begin(table), std::end(table),
                                [&](const Row& r) { return std::string(r.name) == k.name && r.code == k.code; }))
            << k.name;
}

TEST_F(Player, KeyboardLoopsGetTheKeysAndPassOverTheMouse) {
    Play("key a\nmove 5 5\nkey F1\nclick 3 3\npress right\nkey c\n");
    std::vector<int> got;
    // Four reads for three keys: F1 comes as two bytes, 0 and then 0x3B.
    for (int i = 0; i < 4; ++i) {
        while (!crt::kbhit()) {
        }
        got.push_back(crt::getch());
    }
    EXPECT_EQ(got, (std::vector<int>{'a', 0, 0x3B, 'c'}));
    // The mouse happenings went to the driver meanwhile.
    EXPECT_EQ(pc::input::buttons(), 2);
}

TEST_F(Player, GetchWaitsForTheNextKey) {
    Play("key x\nkey Up\n");
    EXPECT_EQ(crt::getch(), 'x');
    EXPECT_EQ(crt::getch(), 0);
    EXPECT_EQ(crt::getch(), 0x48);
}

TEST_F(Player, KeyDuringAButtonWaitWaitsInTheBuffer) {
    Play("press left\nkey Enter\nrelease left\nkey Esc\n");
    EXPECT_EQ(NextEvent(), (Event{1, 480, 240, 0}));
    Flag0Wait(nullptr);  // ends on the release, with Enter typed meanwhile
    // The wait has used up the release, so the next event is Enter with flag 0, with no separate
    // release event ahead of it.
    EXPECT_EQ(NextEvent(), (Event{0, 480, 240, 13}));
    EXPECT_EQ(NextEvent(), (Event{0, 480, 240, 0x1B}));
}

TEST_F(Player, ButtonWaitOnARelease) {
    Play("press left\nmove 4 0\nrelease left\n");
    EXPECT_EQ(NextEvent(), (Event{1, 480, 240, 0}));
    static int16_t last_x;
    last_x = 0;
    Flag0Wait([](int16_t x, int16_t) {
        last_x = x;
        return 0;
    });
    EXPECT_EQ(last_x, 484);
}

TEST_F(Player, ButtonWaitForAPressWithNothingDown) {
    Play("press right\n");
    // Waits for the button state to differ from the 0 passed in, so the right press ends it.
    // GetMouse then still shows that button down, as 2.
    FlagChangeWait(nullptr, 0);
    int16_t x, y;
    EXPECT_EQ(GetMouse(&x, &y), 2);
}

struct Shot {
    std::string path;
    int handled;
};
// RecordShot is a free function with no object to write to, so the list and the counter live at
// file scope, and the test has to reset both before it plays.
std::vector<Shot> shots;
int handled = 0;
bool RecordShot(const std::string& path) {
    shots.push_back({path, handled});
    return true;
}

TEST_F(Player, SnapShowsTheResultOfEveryLineBeforeIt) {
    shots.clear();
    handled = 0;
    pc::input::player::set_snapshot(RecordShot);
    Play("key a\nsnap one.png\nclick 5 5\nkey b\nsnap sub/two.png\nsnap /tmp/three.png\nkey Esc\n");
    for (;;) {
        Event e = NextEvent();
        if (e.flag == 1) Flag0Wait(nullptr);
        ++handled;  // the program has drawn what the event asked for
        if (e.key == 0x1B) break;
    }
    ASSERT_EQ(shots.size(), 3u);
    // Relative names are resolved against the scratch folder, while the absolute /tmp path further
    // down is kept as written.
    EXPECT_EQ(shots[0].path, (scratch / "one.png").string());
    EXPECT_EQ(shots[0].handled, 1);
    EXPECT_EQ(shots[1].path, (scratch / "sub/two.png").string());
    EXPECT_EQ(shots[1].handled, 4);  // the key, the motion, the click and the key
    EXPECT_EQ(shots[2].path, "/tmp/three.png");
    EXPECT_EQ(shots[2].handled, 4);
}

using PlayerRunOut = Player;

TEST_F(PlayerRunOut, InAnEventWait) {
    Play("key a\n");
    // Running out ends the process, so the block runs in a child whose exit status is checked. The
    // first call takes the key, the second finds nothing left.
    EXPECT_EXIT(
        {
            NextEvent();
            NextEvent();
        },
        ::testing::ExitedWithCode(3), "event script test script has run out while the program waits for input");
}

// No line lets the button go, so without the run-out exit this wait would have no end.
TEST_F(PlayerRunOut, InAButtonWait) {
    Play("press left\n");
    EXPECT_EXIT(
        {
            NextEvent();
            Flag0Wait(nullptr);
        },
        ::testing::ExitedWithCode(3), "has run out");
}

TEST_F(PlayerRunOut, InAKeyboardLoop) {
    Play("moveto 3 3\n");
    EXPECT_EXIT(
        {
            while (!crt::kbhit()) {
            }
        },
        ::testing::ExitedWithCode(3), "has run out");
}

// A snap is no event, so the very first NextEvent already reaches the end of the script.
TEST_F(PlayerRunOut, AfterALastSnap) {
    pc::input::player::set_snapshot([](const std::string&) { return true; });
    Play("snap end.png\n");
    EXPECT_EXIT(NextEvent(), ::testing::ExitedWithCode(3), "has run out");
}
}  // namespace
