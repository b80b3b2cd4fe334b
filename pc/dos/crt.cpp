#include "pc/rt/crt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pc/dos/dosfs.h"

namespace crt {
namespace {
// A text stream: the file read through a filter that drops each CR that comes right
// before a LF. A CR at the end of one read is settled by the next byte, which is kept
// for the next read when it is no LF. A host file is read straight from its
// descriptor (the filter's own buffer is the only one); a held file through its
// stream.
struct TextReader {
    int fd = -1;
    FILE* held = nullptr;
    int next = -1;  // the byte after a CR that ended the last read
};

// Up to `size` bytes of the file; 0 at its end or on an error, as the reading ends
// there either way.
size_t read_some(TextReader* t, char* buf, size_t size) {
    if (t->held) return std::fread(buf, 1, size, t->held);
    for (;;) {
        ssize_t r = ::read(t->fd, buf, size);
        if (r >= 0) return static_cast<size_t>(r);
        if (errno != EINTR) return 0;
    }
}

ssize_t text_read(void* cookie, char* buf, size_t size) {
    auto* t = static_cast<TextReader*>(cookie);
    if (size == 0) return 0;
    // A block at a time (the menus and the configuration are read through here), the
    // CRs dropped in place.
    size_t n = 0;
    if (t->next >= 0) {
        buf[n++] = static_cast<char>(t->next);
        t->next = -1;
    }
    n += read_some(t, buf + n, size - n);
    size_t out = 0;
    for (size_t i = 0; i < n; ++i) {
        char c = buf[i];
        if (c == '\r') {
            char after;
            if (i + 1 < n) {
                if (buf[i + 1] == '\n') continue;
            } else if (read_some(t, &after, 1) == 1) {
                if (after == '\n') c = '\n';
                else t->next = static_cast<unsigned char>(after);
            }
        }
        buf[out++] = c;
    }
    return static_cast<ssize_t>(out);
}

int text_seek(void* cookie, off64_t* pos, int whence) {
    auto* t = static_cast<TextReader*>(cookie);
    // Only rewinding is meaningful on a filtered stream (what the readers do).
    if (!(whence == SEEK_SET && *pos == 0)) return -1;
    t->next = -1;
    if (t->held) return std::fseek(t->held, 0, SEEK_SET);
    return ::lseek(t->fd, 0, SEEK_SET) == 0 ? 0 : -1;
}

int text_close(void* cookie) {
    auto* t = static_cast<TextReader*>(cookie);
    int r = t->held ? std::fclose(t->held) : ::close(t->fd);
    delete t;
    return r;
}

bool host(const char* path, std::string& h) { return pc::dosfs::to_host(path, h); }

// The host open flags of a run-time open mode ("r", "w", "a", each with an optional
// "+"); -1 for any other.
int open_flags(const std::string& m) {
    if (m.empty() || m.find_first_not_of("rwa+", 0) != std::string::npos) return -1;
    bool update = m.find('+') != std::string::npos;
    switch (m[0]) {
    case 'r': return update ? O_RDWR : O_RDONLY;
    case 'w': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default: return -1;
    }
}

// A held file read as a stream or through a handle: its bytes and the read position.
// The bytes are shared, so holding the file anew does not pull them from a reader.
struct HeldFile {
    std::shared_ptr<const std::string> bytes;
    size_t pos = 0;
};

size_t read_held(HeldFile& f, void* buffer, size_t count) {
    size_t n = std::min(count, f.bytes->size() - f.pos);
    std::memcpy(buffer, f.bytes->data() + f.pos, n);
    f.pos += n;
    return n;
}

ssize_t held_read(void* cookie, char* buf, size_t size) {
    return static_cast<ssize_t>(read_held(*static_cast<HeldFile*>(cookie), buf, size));
}

int held_seek(void* cookie, off64_t* pos, int whence) {
    auto* f = static_cast<HeldFile*>(cookie);
    off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off64_t>(f->pos)
                                                                : static_cast<off64_t>(f->bytes->size());
    off64_t to = base + *pos;
    if (to < 0) return -1;
    f->pos = std::min(static_cast<size_t>(to), f->bytes->size());
    *pos = static_cast<off64_t>(f->pos);
    return 0;
}

int held_close(void* cookie) {
    delete static_cast<HeldFile*>(cookie);
    return 0;
}

FILE* open_held(std::shared_ptr<const std::string> bytes) {
    auto* f = new HeldFile{std::move(bytes)};
    cookie_io_functions_t io{held_read, nullptr, held_seek, held_close};
    FILE* s = fopencookie(f, "r", io);
    if (!s) delete f;
    return s;
}

// Handles of held files lie far above any host descriptor.
constexpr int HELD_HANDLE_BASE = INT_MAX / 2;
std::vector<HeldFile> held_handles;

int open_held_handle(std::shared_ptr<const std::string> bytes) {
    size_t i = 0;
    while (i < held_handles.size() && held_handles[i].bytes) ++i;
    if (i == held_handles.size()) held_handles.emplace_back();
    held_handles[i] = HeldFile{std::move(bytes)};
    return HELD_HANDLE_BASE + static_cast<int>(i);
}

HeldFile* held_handle(int handle) {
    if (handle < HELD_HANDLE_BASE) return nullptr;
    size_t i = static_cast<size_t>(handle - HELD_HANDLE_BASE);
    return i < held_handles.size() && held_handles[i].bytes ? &held_handles[i] : nullptr;
}
}  // namespace

FILE* fopen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    bool binary = std::strchr(mode, 'b') != nullptr;
    std::string m;
    for (const char* c = mode; *c; ++c)
        if (*c != 't' && *c != 'b') m += *c;
    int flags = open_flags(m);
    if (flags < 0) return nullptr;
    const bool text = !binary && m == "r";
    auto* t = text ? new TextReader : nullptr;
    FILE* f = nullptr;
    if (auto bytes = pc::dosfs::held(path)) {
        if (m != "r") {
            errno = EACCES;
            return nullptr;
        }
        f = open_held(std::move(bytes));
        if (t) t->held = f;
    } else {
        std::string h;
        int fd = pc::dosfs::open_file(path, flags, h);
        if (fd >= 0 && t) t->fd = fd;
        else if (fd >= 0 && !(f = fdopen(fd, (m + "b").c_str()))) ::close(fd);
    }
    if (!t) return f;
    if (t->fd < 0 && !t->held) {
        delete t;
        return nullptr;
    }
    cookie_io_functions_t io{text_read, nullptr, text_seek, text_close};
    FILE* s = fopencookie(t, "r", io);
    if (!s) text_close(t);
    return s;
}

int open(const char* path, int oflag) {
    std::string h;
    if (!path || (oflag & ~O_BINARY) != O_RDONLY) return -1;
    if (auto bytes = pc::dosfs::held(path)) return open_held_handle(std::move(bytes));
    return pc::dosfs::open_file(path, O_RDONLY, h);
}

int read(int handle, void* buffer, unsigned count) {
    if (HeldFile* held = held_handle(handle)) return static_cast<int>(read_held(*held, buffer, count));
    unsigned done = 0;
    while (done < count) {
        ssize_t r = ::read(handle, static_cast<char*>(buffer) + done, count - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return done ? static_cast<int>(done) : -1;
        if (r == 0) break;
        done += static_cast<unsigned>(r);
    }
    return static_cast<int>(done);
}

int close(int handle) {
    if (HeldFile* held = held_handle(handle)) {
        held->bytes.reset();
        return 0;
    }
    return ::close(handle);
}

int chdir(const char* path) { return pc::dosfs::change_directory(path) ? 0 : -1; }

char* getcwd(char* buffer, int size) {
    int d = pc::dosfs::current_drive();
    std::string s = std::string(1, static_cast<char>('A' + d)) + ":" + pc::dosfs::current_directory(d);
    if (!buffer || size <= 0 || s.size() + 1 > static_cast<size_t>(size)) return nullptr;
    std::memcpy(buffer, s.c_str(), s.size() + 1);
    return buffer;
}

void _dos_setdrive(unsigned drive, unsigned* drives) {
    if (drive >= 1 && drive <= 26) pc::dosfs::select_drive(static_cast<int>(drive) - 1);
    if (drives) *drives = 26;
}

char* host_name(const char* path, char* buffer, int size) {
    std::string h;
    if (!path || !buffer || size <= 0 || !pc::dosfs::to_host(path, h) || h.size() + 1 > static_cast<size_t>(size))
        return nullptr;
    std::memcpy(buffer, h.c_str(), h.size() + 1);
    return buffer;
}

int access(const char* path, int mode) {
    std::string h;
    if (path && pc::dosfs::held(path)) return 0;
    if (!path || !host(path, h)) return -1;
    return ::access(h.c_str(), mode == 0 ? F_OK : mode) == 0 ? 0 : -1;
}

int remove(const char* path) {
    std::string h;
    if (!path || !host(path, h) || pc::dosfs::is_nul(path)) return -1;
    return ::unlink(h.c_str()) == 0 ? 0 : -1;
}

char* mktemp(char* path) {
    if (!path) return nullptr;
    size_t len = std::strlen(path);
    if (len < 6 || std::strcmp(path + len - 6, "XXXXXX") != 0) return nullptr;
    // No X among them: a caller tells a name already made from its template by the
    // X's left in it.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWYZ0123456789";
    // Start from the process number, as DOS run-times do, and walk on until a name is
    // free; O_EXCL makes the creation itself the test, so no file is ever replaced.
    unsigned seed = static_cast<unsigned>(getpid());
    for (unsigned attempt = 0; attempt < 100000; ++attempt) {
        unsigned v = seed * 2654435761u + attempt * 40503u;
        for (int i = 0; i < 6; ++i) {
            path[len - 6 + i] = letters[v % (sizeof letters - 1)];
            v /= sizeof letters - 1;
        }
        std::string h;
        if (!host(path, h)) break;
        int fd = ::open(h.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) break;
    }
    std::memcpy(path + len - 6, "XXXXXX", 6);
    return nullptr;
}
}  // namespace crt
