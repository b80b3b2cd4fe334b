#include "pc/machine/boot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "pc/console/console.h"
#include "pc/console/own_output.h"
#include "pc/machine/devices.h"
#include "pc/dos/dosfs.h"
#include "pc/machine/lifetime.h"
#include "pc/machine/restart.h"
#include "pc/memory/memory.h"
#include "pc/machine/settings.h"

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
// VOKPC_MEMORY_REPORT: the arena as the program leaves it, one line a block, so that a
// test can tell what a run kept.
std::FILE* memory_report = nullptr;

void write_memory_report() {
    uint32_t used = 0;
    auto blocks = mem::blocks();
    std::fprintf(memory_report, "# conventional memory at exit: the blocks not freed (segment, paragraphs)\n");
    for (const auto& b : blocks) {
        std::fprintf(memory_report, "block %04X %u\n", b.segment, b.paragraphs);
        used += b.paragraphs;
    }
    std::fprintf(memory_report, "used %zu blocks %u paragraphs\nfree %u paragraphs largest %u\n", blocks.size(), used,
                 mem::free_paragraphs(), mem::largest_free());
    if (std::fclose(memory_report) != 0) std::fprintf(stderr, "vokpc: the memory report could not be written\n");
}

// The report file is opened at start, so that a name that cannot be written is
// refused before the program runs; only a regular file will do.
bool open_memory_report(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return false;
    memory_report = fdopen(fd, "w");
    if (!memory_report) {
        ::close(fd);
        return false;
    }
    std::atexit(write_memory_report);
    return true;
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
    // First, so that the kiosk's new start comes after every other step of the exit.
    if (settings().kiosk) machine::arm_restart();
    // Before anything else that runs at exit, so that the programs are ended after
    // the run's own ending steps.
    machine::watch_programs();
    const std::string& report = settings().memory_report;
    if (!report.empty() && !open_memory_report(report)) {
        std::fprintf(stderr, "vokpc: bad setting VOKPC_MEMORY_REPORT='%s': the file cannot be written\n",
                     report.c_str());
        return 2;
    }
    boot_core();
    std::string exe = running_executable(argv0);
    if (exe.empty() || !dosfs::to_dos(exe, dos_argv0)) {
        if (exe.find('\\') != std::string::npos) {
            std::fprintf(stderr, "vokpc: the program's path (%s) holds a backslash, which no DOS path can name\n",
                         exe.c_str());
            return 2;
        }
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
