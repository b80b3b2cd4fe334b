// Loads the window front end, a module of its own, only when a window is asked for,
// so that headless runs never map the window system's libraries.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "pc/console/console.h"
#include "pc/frontend/frontend.h"
#include "pc/input/input.h"
#include "pc/machine/settings.h"

namespace pc::frontend {
namespace {
// The program's own name in capitals without its extension, as DOS shows it.
std::string program_title() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path = n > 0 ? std::string(buf, static_cast<size_t>(n)) : "vokpc";
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string folder_of_program() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.find_last_of('/') + 1);
}

const uint8_t* memory() { return board::memory(); }
const uint8_t* dac() { return board::dac(); }

Machine machine;
std::string title;
const Frontend* loaded = nullptr;
}  // namespace

const Frontend* load_window(std::string& why) {
    // Kept loaded once opened: the window system's libraries do not expect to go.
    if (!loaded) {
        const std::string built = VOKPC_WINDOW_MODULE;
        if (built.empty()) {
            why = "this build has no window front end";
            return nullptr;
        }
        // Beside the program, where a staged or installed copy keeps it. Where it was
        // built only for a program of the same build tree (the tests): an installed
        // program must never load code from a folder it does not own.
        const std::string folder = folder_of_program();
        const std::string tree = VOKPC_BUILD_TREE;
        std::string beside = folder + built.substr(built.find_last_of('/') + 1);
        void* handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle && !tree.empty() && folder.compare(0, tree.size(), tree) == 0)
            handle = dlopen(built.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* e = dlerror();
            why = std::string("the window front end cannot be loaded: ") + (e ? e : built);
            return nullptr;
        }
        auto entry = reinterpret_cast<decltype(&vokpc_window_frontend)>(dlsym(handle, "vokpc_window_frontend"));
        if (!entry) {
            why = "the window front end module has no entry point";
            return nullptr;
        }
        title = program_title();
        machine = Machine{board::picture,      memory,           dac,           board::generation, board::take_written,
                          input::push_key,     input::push_text, input::push_scroll, input::push_paste,
                          input::pointer_at,   input::set_buttons,
                          input::window_closed, console::running, console::program_processes,
                          0,                   false,            false,         title.c_str()};
        loaded = entry(&machine);
    }
    machine.scale = settings().scale;
    machine.fullscreen = settings().fullscreen;
    machine.kiosk = settings().kiosk;
    machine.whole_scales = settings().scaling == Scaling::integer;
    return loaded;
}
}  // namespace pc::frontend
