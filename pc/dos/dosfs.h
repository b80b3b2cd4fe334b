// The DOS file view: drive letters over host folders, a current drive, a current
// directory per drive, DOS paths resolved on the host with case-insensitive matching.
#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace pc::dosfs {
// Maps the drives (index 0 is A:) and takes the current drive and directory from the
// host's working directory when it lies on a mapped drive (else C:\).
void reset(const std::array<std::string, 26>& drives);

// The host path for a DOS path (absolute, drive-relative or relative, with . and ..).
// Each component that exists on the host is matched without regard to case; the rest
// are kept as written. "NUL" in any folder, any case, any extension is the null device.
// Returns false when the drive is not mapped or the path is empty.
bool to_host(const char* dos_path, std::string& host);

// The DOS path ("C:\HOME\ANN") of a host path on a mapped drive; false when no mapped
// drive holds it or a name below the drive holds a backslash.
bool to_dos(const std::string& host, std::string& dos);

bool is_nul(const char* dos_path);

// Opens the host file of a DOS path with the host's open `flags` (O_CLOEXEC is added;
// a created file gets mode 0644) and gives its host path. Only a regular file, also
// through a symbolic link, or the null device is opened: a folder, FIFO, socket or
// device node is refused like a missing file (-1, errno ENOENT), and the call never
// waits for one to open.
int open_file(const char* dos_path, int flags, std::string& host);

// Files held in memory in front of the host folders: a DOS path that names one opens
// it for reading whatever the host has there, and it cannot be written. For callers
// that replace a file's contents thousands of times a second (the fuzz targets), where
// the host's file calls would be most of the cost. The path is resolved as any other
// (drive, current directory, . and .., any case); `reset` forgets every held file.
void hold(const char* dos_path, const void* bytes, size_t size);
// The bytes held for a DOS path; null when it names no held file. An open file keeps
// its bytes even when they are held anew.
std::shared_ptr<const std::string> held(const char* dos_path);
// With `only` set the held files and NUL are all there is to open: any other name is
// missing at once, without a host call.
void hold_only(bool only);

// The entry of host `folder` called `name` without regard to case: the exact name when
// it exists, else the first match; empty when there is none.
std::string match_name(const std::string& folder, const std::string& name);

int current_drive();                          // 0 is A:
bool select_drive(int drive);                 // false when the drive is not mapped
bool is_mapped(int drive);
std::string current_directory(int drive);     // "\" or "\HOME\ANN"
bool change_directory(const char* dos_path);  // the directory must exist
// The host folder of the current directory of the current drive.
std::string host_cwd();
}  // namespace pc::dosfs
