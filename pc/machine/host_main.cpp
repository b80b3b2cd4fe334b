// The host entry point of every program that runs on the virtual PC.
#include <string>
#include <vector>

#include "pc/machine/boot.h"
#include "pc/machine/lifetime.h"

int vokpc_main(int argc, char** argv);

int main(int argc, char** argv) {
    std::string dos_argv0;
    pc::machine::take_signals();
    if (int status = pc::boot(argc > 0 ? argv[0] : nullptr, dos_argv0)) return status;
    std::vector<char*> args(argv, argv + argc);
    if (args.empty()) args.push_back(nullptr);
    args[0] = dos_argv0.data();
    args.push_back(nullptr);
    return vokpc_main(argc > 0 ? argc : 1, args.data());
}
