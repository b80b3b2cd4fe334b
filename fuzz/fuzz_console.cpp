// The programs' console: bytes as a program writes them, through the guard and the
// terminal library, drawn into the board's planes in the programs' 16-colour mode.
// The first byte chooses how many writes the rest is cut into (up to 8) and the next
// ones where (the screen is drawn after the last), so that sequences cut between writes are tried too. Answers the
// terminal sends back are taken and dropped. The guard alone must pass on the same
// bytes whether the input comes in one write or cut after each ESC (so that it never
// finds a sequence whole, which it reads at once where it can).
// (The run-time header first: the host's open flags are macros of the same names.)
#include "pc/rt/crt.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_pc.h"
#include "pc/console/console.h"
#include "pc/console/guard.h"
#include "pc/console/screen.h"
#include "pc/machine/devices.h"
#include "pc/rt/regs.h"

namespace {
size_t answered = 0;

void Boot() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    vok_fuzz::BootOnce();
    pc::install_board();
    pc::console::install("D:\\VOK");
    REGS r{};
    r.x.ax = 0x0010;
    int86(0x10, &r, &r);
    pc::console::screen::set_sink([](const char*, size_t n) { answered += n; });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Boot();
    namespace screen = pc::console::screen;
    // A fresh terminal; the cells still drawn from the input before are left, as on a
    // cleared screen, so an input draws only what it changes.
    screen::cleared();
    if (size == 0) return 0;
    size_t cuts = data[0] & 7;
    ++data;
    --size;
    size_t at[9];
    size_t k = 0;
    for (; k < cuts && k < size; ++k) at[k] = data[k];
    cuts = k;
    data += cuts;
    size -= cuts;
    // Cut points as fractions of the rest, in order.
    size_t from = 0;
    for (size_t c = 0; c < cuts; ++c) {
        size_t to = std::max(from, at[c] * size / 256);
        screen::feed(reinterpret_cast<const char*>(data + from), to - from);
        from = to;
    }
    screen::feed(reinterpret_cast<const char*>(data + from), size - from);
    screen::draw(true);
    for (int row = 0; row < screen::rows; ++row) (void)screen::row_text(row);

    namespace guard = pc::console::guard;
    auto keep = [](void* to, const char* s, size_t n) { static_cast<std::string*>(to)->append(s, n); };
    std::string whole, cut;
    guard::Guard one(screen::rows, screen::cols), pieces(screen::rows, screen::cols);
    one.feed(guard::Terminal{&whole, keep, keep, nullptr}, reinterpret_cast<const char*>(data), size);
    guard::Terminal to_pieces{&cut, keep, keep, nullptr};
    for (size_t i = 0; i < size;) {
        const void* esc = std::memchr(data + i, 0x1B, size - i);
        size_t end = esc ? size_t(static_cast<const uint8_t*>(esc) - data) + 1 : size;
        pieces.feed(to_pieces, reinterpret_cast<const char*>(data + i), end - i);
        i = end;
    }
    if (whole != cut) __builtin_trap();
    return 0;
}
