#include "pc/boot.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "pc/console/console.h"
#include "pc/console/own_output.h"
#include "pc/devices.h"
#include "pc/dosfs.h"
#include "pc/memory.h"
#include "pc/settings.h"

namespace pc {
namespace {
// The host's own record of the running program, so that a program found through
// PATH or started through a link still finds its real folder.
std::string running_executable(const char* argv0) {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) return std::string(buf, static_cast<size_t>(n));
    char* r = argv0 ? realpath(argv0, nullptr) : nullptr;
    std::string s = r ? r : "";
    std::free(r);
    return s;
}
}  // namespace

void boot_core() {
    mem::reset(settings().memory);
    mem::install();
    dosfs::reset(settings().drives);
}

int boot(const char* argv0, std::string& dos_argv0) {
    std::string error;
    if (!read_settings(settings(), error)) {
        std::fprintf(stderr, "vokpc: bad setting %s\n", error.c_str());
        return 2;
    }
    boot_core();
    std::string exe = running_executable(argv0);
    if (exe.empty() || !dosfs::to_dos(exe, dos_argv0)) {
        std::fprintf(stderr, "vokpc: the program's folder (%s) lies on no mapped drive; map one with VOKPC_DRIVE_<L>\n",
                     exe.c_str());
        return 2;
    }
    install_board();
    console::install(dos_argv0);
    install_input();
    if (!start_frontend()) return 2;
    std::atexit(stop_frontend);
    // What the program prints before it shows any picture may have to be held on the
    // console (after the front end is up, so that its exit handler runs before the
    // front end's).
    if (hold_policy() != Hold::never) console::watch_own_output();
    return 0;
}
}  // namespace pc
