// Command lines of any content, with any characters marked as typed text: the reader
// must stay within the line, and every character of a word, target or redirection
// comes from the line itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/cmd/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte seeds which characters count as typed; the rest is the line.
    uint32_t seed = data[0] * 2654435761u + 1;
    std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
    for (char& c : line)
        if (c == 0) c = ' ';
    std::vector<unsigned char> literal(line.size());
    for (auto& m : literal) {
        seed = seed * 1103515245u + 12345u;
        m = (seed >> 16) & 1;
    }
    pc::cmd::CommandLine cl;
    bool ok = pc::cmd::parse(line.c_str(), literal.data(), cl);
    size_t total = cl.input.size() + cl.output.size();
    for (auto& w : cl.words) {
        total += w.size();
        (void)pc::cmd::is_dos_path(w);
    }
    // Quotes and separators are dropped, never added.
    if (total > line.size() || (ok && cl.words.empty())) __builtin_trap();
    return 0;
}
