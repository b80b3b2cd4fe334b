// Placeholder until the mouse driver and keyboard are fitted.
#include "pc/crt.h"
#include "pc/devices.h"
#include "pc/input.h"

namespace pc {
void install_input() {}
namespace input {
void push_key(uint16_t) {}
void add_motion(int, int) {}
void set_buttons(uint8_t) {}
void poll() {}
}  // namespace input
}  // namespace pc

namespace crt {
int kbhit() { return 0; }
int getch() { return 0; }
}  // namespace crt
