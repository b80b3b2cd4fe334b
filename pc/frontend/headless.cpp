// The headless front end: no window, the picture is seen only through snapshots, and
// only an event script can answer the program.
#include "pc/frontend/frontend.h"
#include "pc/machine/settings.h"

namespace pc::frontend {
namespace {
bool start(std::string& why) {
    if (!settings().script.empty()) return true;
    why = "headless needs an event script (VOKPC_SCRIPT): nothing else could answer the program";
    return false;
}
void nothing() {}
void pump(int) {}
}  // namespace

const Frontend headless{start, nothing, pump, nothing, nothing, nullptr};
}  // namespace pc::frontend
