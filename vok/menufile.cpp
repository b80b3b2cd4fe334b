#include "vok/menufile.h"

#include <cstring>

#include "pc/crt.h"
#include "vok/globals.h"

namespace {
// The openers' shared path: program directory, backslash, name (511 characters).
constexpr size_t PATH_SIZE = 512;
char vok_path[PATH_SIZE];

// Joins the program directory and the name into vok_path; false when either is
// missing or the path would not fit.
bool BuildVokPath(const char* name) {
    const char* dir = vok_str[EXE_PATH];
    if (!dir || !name) return false;
    size_t dir_len = std::strlen(dir);
    size_t name_len = std::strlen(name);
    if (dir_len + 1 + name_len > PATH_SIZE - 1) return false;
    std::memcpy(vok_path, dir, dir_len);
    vok_path[dir_len] = '\\';
    std::memcpy(vok_path + dir_len + 1, name, name_len + 1);
    return true;
}
}  // namespace

FILE* OpenVokTextFile(const char* name) {
    if (!BuildVokPath(name)) return nullptr;
    return crt::fopen(vok_path, "rt");
}

int OpenVokBinaryFile(const char* name) {
    if (!BuildVokPath(name)) return -1;
    return crt::open(vok_path, crt::O_RDONLY | crt::O_BINARY);
}
