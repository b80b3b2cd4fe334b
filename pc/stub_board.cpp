// Placeholder until the display board and front ends are fitted.
#include "pc/devices.h"

namespace pc {
void install_board() {}
bool start_frontend() { return true; }
void stop_frontend() {}
void frontend_pump(int) {}
bool snapshot_png(const std::string&) { return false; }
void frontend_bell() {}
}  // namespace pc
