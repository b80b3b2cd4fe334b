// Placeholders for devices that have not been fitted yet; each goes when its device lands.
#include "pc/crt.h"
#include "pc/devices.h"

namespace pc {
void install_board() {}
void install_input() {}
bool start_frontend() { return true; }
void stop_frontend() {}
}  // namespace pc

namespace crt {
int system(const char*) { return -1; }
int kbhit() { return 0; }
int getch() { return 0; }
}  // namespace crt
