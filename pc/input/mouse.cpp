// The mouse driver: INT 33h functions 0 (reset and status), 1 and 2 (show and hide the
// driver's cursor), 3 (button status) and 0Bh (motion counters). The driver's own
// position and cursor are not kept: programs of this machine keep their own pointer.
#include <algorithm>

#include "pc/board/board.h"
#include "pc/input/pointer.h"
#include "pc/input/service.h"
#include "pc/rt/regs.h"

namespace pc::input {
namespace {
bool driver = false;
int count_x = 0, count_y = 0;  // mickeys since the last reading
uint8_t button_bits = 0;
uint8_t pressed = 0;  // buttons gone down since the last reading, held down until read once
uint8_t last_reported = 0;

// The host pointer in screen pixels, once a front end has told it, and where the
// program keeps its pointer by the mickeys handed to it: from where programs of this
// machine start it at their reset. A reading hands over the mickeys that bring the
// program's pointer under the host pointer; the program's own limits still clamp it.
bool host_known = false;
int host_x = 0, host_y = 0;
int account_x = 0, account_y = 0;

void start_account() {
    board::Picture p = board::picture();
    account_x = pointer::start_x(p.width);
    account_y = pointer::start_y(p.height);
}

uint16_t counter(int v) {
    return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768, 32767)));
}

void int33(REGS& r, SREGS&) {
    switch (r.x.ax) {
    case 0x0000:
        count_x = count_y = 0;
        start_account();
        r.x.ax = 0xFFFF;  // installed
        r.x.bx = 3;       // buttons
        break;
    case 0x0001:
    case 0x0002:
        break;
    case 0x0003:
        before(Call::read_buttons);
        {
            uint8_t bits = button_bits | pressed;
            pressed = 0;
            r.x.bx = bits;
            r.x.cx = r.x.dx = 0;
            bool news = bits != last_reported;
            last_reported = bits;
            after(Call::read_buttons, news);
        }
        break;
    case 0x000B:
        before(Call::read_motion);
        if (host_known && (host_x != account_x || host_y != account_y)) {
            feed_motion(2 * (host_x - account_x), 2 * (host_y - account_y));  // two mickeys a pixel
            account_x = host_x;
            account_y = host_y;
        }
        r.x.cx = counter(count_x);
        r.x.dx = counter(count_y);
        {
            bool news = count_x || count_y;
            count_x = count_y = 0;
            after(Call::read_motion, news);
        }
        break;
    default:
        break;
    }
}
}  // namespace

void reset_mouse(bool with_driver) {
    driver = with_driver;
    count_x = count_y = 0;
    button_bits = pressed = last_reported = 0;
    host_known = false;
    start_account();
    hook_interrupt(0x33, with_driver ? int33 : nullptr);
}

bool mouse_driver() { return driver; }

void feed_motion(int mx, int my) {
    // Held in host integers and saturated when read, so no burst of motion wraps round.
    count_x = std::clamp(count_x + mx, -1 << 20, 1 << 20);
    count_y = std::clamp(count_y + my, -1 << 20, 1 << 20);
}

void feed_position(int x, int y) {
    host_known = true;
    host_x = x;
    host_y = y;
}

void feed_buttons(uint8_t bits) {
    bits &= 7;
    pressed |= bits & ~button_bits;
    button_bits = bits;
}
uint8_t buttons() { return button_bits; }
uint8_t reported_buttons() { return last_reported; }
}  // namespace pc::input
