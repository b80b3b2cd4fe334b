// The virtual PC for a fuzz target: brought up once, with a scratch folder as drive
// D: holding the program directory, and a check that every input gives back all the
// conventional memory it took.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/boot.h"
#include "pc/dosfs.h"
#include "pc/memory.h"
#include "pc/settings.h"
#include "vok/globals.h"

namespace vok_fuzz {

inline std::filesystem::path& Scratch() {
    static std::filesystem::path dir;
    return dir;
}

inline void RemoveScratch() { std::filesystem::remove_all(Scratch()); }

inline void BootOnce() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    char tmpl[] = "/tmp/vok-fuzz-XXXXXX";
    Scratch() = mkdtemp(tmpl);
    std::atexit(RemoveScratch);
    pc::Settings& s = pc::settings();
    s = pc::Settings{};
    s.drives[3] = Scratch().string();
    pc::boot_core();
    pc::dosfs::select_drive(3);
    static char exe_path[] = "D:";
    vok_str[EXE_PATH] = exe_path;
    // The readers' messages would drown the fuzzer's own output.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}

inline void WriteFile(const std::string& rel, const uint8_t* data, size_t size) {
    std::filesystem::path p = Scratch() / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void WriteFile(const std::string& rel, const std::string& text) {
    WriteFile(rel, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The arena as it stood before an input; the input must leave it so.
struct ArenaMark {
    uint32_t used = pc::mem::used_blocks();
    uint32_t free = pc::mem::free_paragraphs();
    void Check() const {
        if (pc::mem::used_blocks() != used || pc::mem::free_paragraphs() != free) {
            std::fprintf(stderr, "conventional memory leaked: %u blocks, %u paragraphs free (was %u, %u)\n",
                         pc::mem::used_blocks(), pc::mem::free_paragraphs(), used, free);
            std::abort();
        }
    }
};

}  // namespace vok_fuzz
