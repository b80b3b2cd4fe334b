// A signal that asks the PC to end reaches the program as Alt+Q, ahead of the keys
// still waiting, with the buttons let go, and with the event script's say over.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "pc/input/service.h"
#include "pc/machine/lifetime.h"
#include "support/input_fixture.h"

namespace {
using vok_test::Event;
using vok_test::NextEvent;

class Leave : public vok_test::InputFixture {
protected:
    // Whether all went as it should; what did not is said on standard error.
    bool SignalDuringAButtonPress() {
        alarm(60);  // a watchdog: a wait that holds on ends the process, and the test fails
        Play("press left\nkey a\n");
        bool ok = NextEvent() == Event{1, 480, 240, 0};  // the button is down
        pc::input::feed_key('x');                        // typed before the signal
        pc::machine::take_signals();
        raise(SIGTERM);
        ok = ok && pc::machine::ending_by_signal() == SIGTERM && pc::input::leaving();
        Flag0Wait(nullptr);  // a button wait lets go
        Event e = NextEvent();
        if (!(e == Event{0, 480, 240, 0xFF10})) {
            std::fprintf(stderr, "the next event has key 0x%x, buttons %d\n", e.key, e.flag);
            ok = false;
        }
        return ok && !pc::input::leaving() && !pc::input::player::active();
    }
};

// Run in a process of its own: the signal's mark stays for the life of the process.
TEST_F(Leave, ASignalIsAltQAheadOfTheWaitingKeysWithTheButtonsUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(SignalDuringAButtonPress() ? 0 : 1), testing::ExitedWithCode(0), "");
}
}  // namespace
