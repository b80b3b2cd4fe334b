/*
 * Cuts the program's name off its path in the caller's own string, and for a relative path joins
 * the rest to the current directory in a DOS block. Only that block is for the caller to release
 * with FreeMem.
 */
#include "dos/path.h"

#include <cstring>

#include "dos/alloc.h"
#include "pc/rt/crt.h"

namespace {
constexpr int work_size = 1024;
}

char* GetExesPath(char* argv0) {
    if (!argv0) return nullptr;
    char* cut = std::strrchr(argv0, '\\');
    // Without a backslash the whole string is cut away, and the result is the current directory
    // alone.
    if (!cut) cut = argv0;
    // Tested before the cut, which can overwrite the very backslash looked for, as in "\VOK.EXE".
    bool absolute = argv0[0] == '\\' || (argv0[0] && argv0[1] == ':' && argv0[2] == '\\');
    *cut = 0;
    if (absolute) return argv0;

    auto* work = static_cast<char*>(AllocMem(work_size));
    if (!work) return nullptr;
    if (!crt::getcwd(work, work_size)) {
        FreeMem(work);
        return nullptr;
    }
    size_t len = std::strlen(work);
    size_t add = std::strlen(argv0);
    if (add) {
        bool slash = len > 0 && work[len - 1] == '\\';
        // The joined text must fit the working block with its terminating zero.
        if (len + (slash ? 0 : 1) + add > work_size - 1) {
            FreeMem(work);
            return nullptr;
        }
        if (!slash) work[len++] = '\\';
        std::memcpy(work + len, argv0, add + 1);
        len += add;
    }
    // Gives back the unused tail; a refusal just leaves the block larger.
    ReallocMem(work, static_cast<uint32_t>(len + 1));
    return work;
}
