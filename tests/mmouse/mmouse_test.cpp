// The event library over the virtual PC's mouse driver and keyboard, fed as the window
// front end feeds them.
#include <gtest/gtest.h>

#include "pc/rt/crt.h"
#include "support/input_fixture.h"

namespace {
using vok_test::Event;
using vok_test::NextEvent;

// The tests that don't place the pointer expect it at 480, 240, where the fixture leaves it.
class Mmouse : public vok_test::InputFixture {
protected:
    // Drops the button state GetMouse returns. That reading also uses up a held press, so the
    // button tests call GetMouse themselves.
    static std::pair<int16_t, int16_t> Where() {
        int16_t x, y;
        GetMouse(&x, &y);
        return {x, y};
    }
};

using XY = std::pair<int16_t, int16_t>;

TEST_F(Mmouse, RangeInEitherOrderClampsThePosition) {
    struct Case {
        int16_t x, y;
        XY at;
    };
    // Each axis is clamped alone: 20000, -20000 ends at the right edge and the top one.
    const Case cases[] = {{700, 10, {639, 10}}, {-5, 10, {0, 10}}, {320, 600, {320, 479}},
                          {-1, -1, {0, 0}},     {639, 479, {639, 479}}, {20000, -20000, {639, 0}}};
    for (bool swapped : {false, true}) {
        if (swapped) SetMouseSize(639, 479, 0, 0);
        else SetMouseSize(0, 0, 639, 479);
        for (const Case& c : cases) {
            SetMousePos(c.x, c.y);
            EXPECT_EQ(Where(), c.at) << "SetMousePos(" << c.x << ", " << c.y << ") swapped " << swapped;
        }
    }
}

TEST_F(Mmouse, NarrowingTheRangePullsThePointerIn) {
    SetMousePos(600, 400);
    // The pointer is beyond the new range on both axes, so it lands on the far corner with no
    // SetMousePos in between.
    SetMouseSize(100, 50, 200, 80);
    EXPECT_EQ(Where(), XY(200, 80));
}

TEST_F(Mmouse, TwoMickeysMakeAPixel) {
    SetMousePos(0, 0);
    // Three mickeys make one pixel and leave one over; the single mickey that follows completes
    // the second pixel. The vertical axis keeps its own remainder.
    pc::input::add_motion(3, 0);
    EXPECT_EQ(Where(), XY(1, 0));
    pc::input::add_motion(1, 0);
    EXPECT_EQ(Where(), XY(2, 0));
    pc::input::add_motion(0, 1);
    EXPECT_EQ(Where(), XY(2, 0));
    pc::input::add_motion(0, 1);
    EXPECT_EQ(Where(), XY(2, 1));
}

TEST_F(Mmouse, MotionStopsAtTheEdgeAndComesBackFromIt) {
    SetMousePos(5, 100);
    // 1000 mickeys are 500 pixels, far more than the 5 to the edge. The excess is dropped, so the
    // next two mickeys already move the pointer back by one pixel.
    pc::input::add_motion(-1000, 0);
    EXPECT_EQ(Where(), XY(0, 100));
    pc::input::add_motion(2, 0);
    EXPECT_EQ(Where(), XY(1, 100));
    // A burst beyond the driver's 16-bit counters still ends at the far edge.
    pc::input::add_motion(100000, 0);
    EXPECT_EQ(Where(), XY(639, 100));
}

TEST_F(Mmouse, DeltasAreTheRawMickeysSinceTheLastReading) {
    // The readings add up with their signs, -7 + 2 and 5 + 1, and taking them sets the counts back
    // to zero.
    pc::input::add_motion(-7, 5);
    pc::input::add_motion(2, 1);
    int16_t dx, dy;
    GetMouseDeltas(&dx, &dy);
    EXPECT_EQ(dx, -5);
    EXPECT_EQ(dy, 6);
    GetMouseDeltas(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

TEST_F(Mmouse, ButtonStateIsALevel) {
    // 5 is bits 0 and 2, two buttons at once. A second reading sees the same, as reading doesn't
    // release a button that is down.
    pc::input::set_buttons(5);
    int16_t x, y;
    EXPECT_EQ(GetMouse(&x, &y), 5);
    EXPECT_EQ(GetMouse(&x, &y), 5);
    pc::input::set_buttons(0);
    EXPECT_EQ(GetMouse(&x, &y), 0);
}

TEST_F(Mmouse, APressIsHeldUntilTheProgramHasReadIt) {
    int16_t x, y;
    pc::input::set_buttons(1);  // a click quicker than the program's readings
    pc::input::set_buttons(0);
    EXPECT_EQ(GetMouse(&x, &y), 1);
    EXPECT_EQ(GetMouse(&x, &y), 0);
    pc::input::set_buttons(2);  // held down, then the left button clicked beside it
    pc::input::set_buttons(3);
    pc::input::set_buttons(2);
    // The left click is over by now, but its bit is still added to the held button, 2 | 1 = 3, for
    // this one reading.
    EXPECT_EQ(GetMouse(&x, &y), 3);
    EXPECT_EQ(GetMouse(&x, &y), 2);
}

TEST_F(Mmouse, KeysComeAsDosBytesAndAsCodes) {
    // A key with 0xFF in its high byte reaches getch as two bytes, a zero and then the low byte,
    // so kbhit must stay true between them. NextEvent hands over the same key whole.
    pc::input::push_key(0xFF3B);
    ASSERT_TRUE(crt::kbhit());
    EXPECT_EQ(crt::getch(), 0);
    ASSERT_TRUE(crt::kbhit());
    EXPECT_EQ(crt::getch(), 0x3B);
    EXPECT_FALSE(crt::kbhit());

    pc::input::push_key(0xFF3B);
    EXPECT_EQ(NextEvent(), (Event{0, 480, 240, 0xFF3B}));
    pc::input::push_key('a');
    EXPECT_EQ(NextEvent(), (Event{0, 480, 240, 0x0061}));
}

TEST_F(Mmouse, TypeAheadHoldsFifteenKeys) {
    // Pushes 'a' to 't'. The five keys that find the buffer full are lost, and the fifteen older
    // ones stay in order.
    for (int i = 0; i < 20; ++i) pc::input::push_key(static_cast<uint16_t>('a' + i));
    std::string got;
    while (crt::kbhit()) got += static_cast<char>(crt::getch());
    EXPECT_EQ(got, "abcdefghijklmno");
}

// The routine gets nothing but the position, so it leaves its findings in these globals; a test
// sets the count to zero before each wait.
int routine_calls = 0;
int16_t routine_x = -1;
int CountCalls(int16_t x, int16_t) {
    ++routine_calls;
    routine_x = x;
    return 0;
}

TEST_F(Mmouse, ButtonWaitsReturnAtOnceWhenTheConditionHolds) {
    routine_calls = 0;
    // Nothing here changes the buttons during a wait, so the test ends only because the condition
    // holds from the start. The routine is still called once.
    Flag0Wait(CountCalls);
    EXPECT_EQ(routine_calls, 1);
    EXPECT_EQ(routine_x, 480);

    routine_calls = 0;
    pc::input::set_buttons(2);
    // Waits for a state other than 0, which button state 2 already is.
    FlagChangeWait(CountCalls, 0);
    EXPECT_EQ(routine_calls, 1);
}
}  // namespace
