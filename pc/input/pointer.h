// Where a program of this machine puts its pointer when it starts on a screen of
// width x height pixels: three quarters across, half way down. The mouse driver and the
// event script player both keep an account of the program's pointer from there.
#pragma once

namespace pc::input::pointer {
constexpr int start_x(int width) { return width * 3 / 4; }
constexpr int start_y(int height) { return height / 2; }
}  // namespace pc::input::pointer
