// Console input: kbhit and getch over the type-ahead buffer. An extended key gives the
// program two bytes, 0 and then its scan code.
#include <algorithm>
#include <deque>

#include "pc/rt/crt.h"
#include "pc/input/service.h"

namespace pc::input {
namespace {
constexpr size_t buffer_keys = 15;
std::deque<uint16_t> buffer;
bool scan_next = false;  // the front key's 0 byte has been taken; its scan code comes next
uint64_t fed = 0, taken = 0;
}  // namespace

void reset_keyboard() {
    buffer.clear();
    scan_next = false;
    fed = taken = 0;
}

bool feed_key(uint16_t code) {
    if (!code || buffer.size() >= buffer_keys) return false;
    buffer.push_back(code);
    ++fed;
    return true;
}

void drop_waiting_keys() {
    // A key whose first byte the program has taken is given whole.
    size_t keep = scan_next ? 1 : 0;
    taken += buffer.size() - std::min(keep, buffer.size());
    buffer.resize(std::min(keep, buffer.size()));
}

uint64_t keys_fed() { return fed; }
uint64_t keys_taken() { return taken; }

namespace {
int take_byte() {
    uint16_t code = buffer.front();
    if (code > 0xFF && !scan_next) {
        scan_next = true;
        return 0;
    }
    buffer.pop_front();
    scan_next = false;
    ++taken;
    return code & 0xFF;
}
}  // namespace
}  // namespace pc::input

namespace crt {
int kbhit() {
    using namespace pc::input;
    before(Call::key_waiting);
    bool waiting = !buffer.empty();
    after(Call::key_waiting, waiting);
    return waiting ? 1 : 0;
}

int getch() {
    using namespace pc::input;
    // Like DOS, getch waits for a key.
    while (buffer.empty()) {
        before(Call::take_key);
        after(Call::take_key, false);
    }
    int c = take_byte();
    after(Call::take_key, true);
    return c;
}
}  // namespace crt
