// Snapshots as 8-bit indexed PNG files, written over zlib's checksums alone. Snapshots
// are taken while a script runs, where time counts and size hardly does: the rows go
// into the zlib stream as they are, in stored deflate blocks, on the caller's thread.
// Compressing them, even at the fastest level and on several threads, cost ten times
// the CPU of copying them; the file is the pixels' size and some 700 bytes.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "pc/frontend/frame.h"

namespace pc::frontend {
namespace {
// The most a stored block holds.
constexpr size_t block_most = 65535;

void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// The chunk at `c` holds its length and type, then `n` bytes of data: fills in the
// length and the check, and gives the end of the chunk.
uint8_t* end_chunk(uint8_t* c, uint32_t n) {
    put32(c, n);
    put32(c + 8 + n, uint32_t(crc32(0, c + 4, n + 4)));
    return c + 12 + n;
}

// Writes over the file in place and cuts it to length after, since emptying a file
// first makes the file system flush it when it is closed.
bool put_file(const char* path, const uint8_t* p, size_t n) {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, p + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += size_t(w);
    }
    bool ok = done == n && ::ftruncate(fd, off_t(n)) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) std::remove(path);
    return ok;
}
}  // namespace

bool write_png(const Frame& f, const char* path) {
    // The image data: each row after its filter byte, 0 for none.
    const size_t line = size_t(f.width) + 1;
    const size_t raw = line * f.height;
    const size_t blocks = std::max<size_t>(1, (raw + block_most - 1) / block_most);
    const size_t head = 8 + (12 + 13) + (12 + 3 * size_t(f.colours));
    const size_t idat = 2 + raw + 5 * blocks + 4;
    std::unique_ptr<uint8_t[]> file(new uint8_t[head + 12 + idat + 12]);

    uint8_t* p = file.get();
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::memcpy(p, signature, 8);
    uint8_t* c = p + 8;
    std::memcpy(c + 4, "IHDR", 4);
    put32(c + 8, f.width);
    put32(c + 12, f.height);
    const uint8_t form[5] = {8, 3, 0, 0, 0};  // 8 bits, indexed; deflate, no filter, not interlaced
    std::memcpy(c + 16, form, 5);
    c = end_chunk(c, 13);
    std::memcpy(c + 4, "PLTE", 4);
    std::memcpy(c + 8, f.palette.data(), 3 * size_t(f.colours));
    c = end_chunk(c, 3 * uint32_t(f.colours));
    std::memcpy(c + 4, "IDAT", 4);
    uint8_t* d = c + 8;
    *d++ = 0x78;  // deflate with a 32 KiB window
    *d++ = 0x01;  // the fastest level; with 0x78, a multiple of 31

    // Stored blocks of up to 65,535 bytes each, the rows running on across them.
    uLong adler = 1;
    size_t left = raw, y = 0, x = 0;  // x: where in row y (0 its filter byte) the next byte comes from
    for (size_t b = 0; b < blocks; ++b) {
        const size_t n = std::min(left, block_most);
        left -= n;
        *d++ = left == 0 ? 1 : 0;  // the last block ends the stream
        d[0] = uint8_t(n);
        d[1] = uint8_t(n >> 8);
        d[2] = uint8_t(~n);
        d[3] = uint8_t(~n >> 8);
        d += 4;
        uint8_t* start = d;
        for (size_t k = n; k > 0;) {
            if (x == 0) {
                *d++ = 0;
                --k;
                x = 1;
                continue;
            }
            const size_t take = std::min(k, line - x);
            std::memcpy(d, &f.pixels[y * f.width + (x - 1)], take);
            d += take;
            k -= take;
            x += take;
            if (x == line) {
                x = 0;
                ++y;
            }
        }
        adler = adler32(adler, start, uInt(n));
    }
    put32(d, uint32_t(adler));
    c = end_chunk(c, uint32_t(d + 4 - (c + 8)));
    std::memcpy(c + 4, "IEND", 4);
    c = end_chunk(c, 0);
    return put_file(path, p, size_t(c - p));
}
}  // namespace pc::frontend
