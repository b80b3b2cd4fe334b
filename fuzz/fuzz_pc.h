// The virtual PC for a fuzz target: brought up once, with a scratch folder as drive
// D: holding the program directory; each input starts from an empty arena, and must
// give back all the conventional memory it took. The readers' files are held in
// memory by the file view, so an input costs no host file calls.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pc/machine/boot.h"
#include "pc/dos/dosfs.h"
#include "pc/memory/memory.h"
#include "pc/machine/settings.h"
#include "vok/globals.h"

namespace vok_fuzz {

inline std::filesystem::path& Scratch() {
    static std::filesystem::path dir;
    return dir;
}

inline void RemoveScratch() { std::filesystem::remove_all(Scratch()); }

// A scratch folder in memory where the host has one: the checker's inputs are written
// there as host files, and on a disk file system replacing a file's contents costs far
// more than reading it.
inline std::filesystem::path MakeScratch(const char* name) {
    std::string parent = "/tmp";
    for (const char* d : {static_cast<const char*>("/dev/shm"), static_cast<const char*>(std::getenv("TMPDIR"))})
        if (d && *d && access(d, W_OK | X_OK) == 0) {
            parent = d;
            break;
        }
    std::string tmpl = parent + "/" + name + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    return tmpl;
}

inline void BootOnce() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    Scratch() = MakeScratch("vok-fuzz");
    std::atexit(RemoveScratch);
    pc::Settings& s = pc::settings();
    s = pc::Settings{};
    s.drives[3] = Scratch().string();
    pc::boot_core();
    pc::dosfs::select_drive(3);
    pc::dosfs::hold_only(true);
    static char exe_path[] = "D:";
    vok_str[EXE_PATH] = exe_path;
    // The readers' messages would drown the fuzzer's own output.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
}

// Each input starts from an empty arena, whatever the one before left in it.
inline void StartRun() { pc::mem::release_all(); }

// Holds a file of drive D: in memory ("SUB/M.MNU"), in place of what it held before.
inline void Hold(const std::string& rel, const uint8_t* data, size_t size) {
    pc::dosfs::hold(("D:\\" + rel).c_str(), data, size);
}

inline void Hold(const std::string& rel, const std::string& text) {
    Hold(rel, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Replaces a host file below the scratch folder, for a reader that reads host files;
// its folder must exist.
inline void WriteFile(const std::string& rel, const uint8_t* data, size_t size) {
    std::string p = (Scratch() / rel).string();
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < size;) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

inline void WriteFile(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((Scratch() / rel).parent_path());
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
