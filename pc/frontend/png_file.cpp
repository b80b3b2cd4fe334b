// Snapshots as 8-bit indexed PNG files, written over zlib alone. Snapshots are taken
// while a script runs, where time counts and size hardly does: the fastest level, no
// row filter, and the image cut into strips of rows that are compressed at once on
// several threads and joined into the single zlib stream of one IDAT.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "pc/frontend/frame.h"

namespace pc::frontend {
namespace {
// Enough work to be worth handing to another thread.
constexpr size_t strip_bytes = 32 * 1024;
constexpr int most_strips = 8;
// How far back deflate can refer.
constexpr size_t window = 32 * 1024;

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

// Rows [first, end) of the image as raw deflate blocks in `out`, ending on a byte
// boundary so that the next strip's blocks can follow; the last strip ends the stream.
// Each row goes in after its filter byte, 0 for none.
struct Strip {
    const Frame* frame = nullptr;
    uint16_t first = 0, end = 0;
    uint8_t* out = nullptr;
    size_t room = 0, size = 0;
    uLong adler = 1;
    bool ok = false;
};

void compress(Strip& s) {
    const Frame& f = *s.frame;
    const size_t width = f.width;
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    // The rows just above the strip, as the decoder will have them behind it, so that
    // cutting the image costs next to nothing in size.
    size_t before = std::min<size_t>(s.first, window / (width + 1));
    if (before) {
        std::unique_ptr<uint8_t[]> history(new uint8_t[before * (width + 1)]);
        uint8_t* h = history.get();
        for (size_t y = s.first - before; y < s.first; ++y) {
            *h++ = 0;
            std::memcpy(h, &f.pixels[y * width], width);
            h += width;
        }
        deflateSetDictionary(&z, history.get(), uInt(h - history.get()));
    }
    const bool last = s.end == f.height;
    z.next_out = s.out;
    z.avail_out = uInt(s.room);
    int r = Z_OK;
    static const uint8_t no_filter = 0;
    for (size_t y = s.first; y < s.end && r == Z_OK; ++y) {
        const uint8_t* row = &f.pixels[y * width];
        s.adler = adler32(adler32(s.adler, &no_filter, 1), row, uInt(width));
        z.next_in = const_cast<uint8_t*>(&no_filter);
        z.avail_in = 1;
        r = deflate(&z, Z_NO_FLUSH);
        z.next_in = const_cast<uint8_t*>(row);
        z.avail_in = uInt(width);
        if (r == Z_OK) r = deflate(&z, Z_NO_FLUSH);
    }
    if (r == Z_OK) r = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    s.ok = last ? r == Z_STREAM_END : r == Z_OK && z.avail_out != 0;
    s.size = z.total_out;
    deflateEnd(&z);
}

// Threads kept for the life of the process, started at the first snapshot: starting
// and ending threads for each snapshot cost as much as a strip's work. The caller takes
// strips too, so a thread slow to wake only means less help.
struct Crew {
    std::mutex m;
    std::condition_variable wake, finished;
    Strip* strips = nullptr;
    size_t count = 0, taken = 0, done = 0;
};

void take_strips(Crew& c, std::unique_lock<std::mutex>& lock) {
    while (c.taken < c.count) {
        Strip& s = c.strips[c.taken++];
        lock.unlock();
        compress(s);
        lock.lock();
        if (++c.done == c.count) c.finished.notify_all();
    }
}

void crew_member(Crew* c) {
    std::unique_lock<std::mutex> lock(c->m);
    for (;;) {
        c->wake.wait(lock, [c] { return c->taken < c->count; });
        take_strips(*c, lock);
    }
}

// Never destroyed: its threads wait on it until the process ends.
Crew* start_crew() {
    Crew* c = new Crew;
    for (int i = 1; i < most_strips; ++i) {
        try {
            std::thread(crew_member, c).detach();
        } catch (const std::system_error&) {  // fewer helpers, or none: the caller does the rest
            break;
        }
    }
    return c;
}

void compress_all(Strip* strips, size_t count) {
    static std::mutex one_at_a_time;
    std::lock_guard<std::mutex> turn(one_at_a_time);
    static Crew* crew = start_crew();
    std::unique_lock<std::mutex> lock(crew->m);
    crew->strips = strips;
    crew->count = count;
    crew->taken = crew->done = 0;
    crew->wake.notify_all();
    take_strips(*crew, lock);
    crew->finished.wait(lock, [] { return crew->done == crew->count; });
    crew->count = crew->taken = 0;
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
    // Strips of whole rows; how many depends only on the size, so that the same screen
    // always gives the same file.
    const size_t line = size_t(f.width) + 1;
    size_t count = line * f.height / strip_bytes;
    count = count < 1 ? 1 : count > most_strips ? most_strips : count;
    const size_t rows = (size_t(f.height) + count - 1) / count;
    const size_t head = 8 + (12 + 13) + (12 + 3 * size_t(f.colours)) + 8 + 2;

    Strip strips[most_strips];
    size_t used = 0, room = head;
    for (size_t y = 0; used == 0 || y < f.height; y += rows) {
        Strip& s = strips[used++];
        s.frame = &f;
        s.first = uint16_t(y);
        s.end = uint16_t(std::min<size_t>(y + rows, f.height));
        // Deflate's worst case for the strip, and its closing empty block.
        s.room = (s.end - s.first) * line + (s.end - s.first) * line / 1000 + 64;
        room += s.room;
    }
    // The file is laid out in one buffer; each strip is compressed into its own part of
    // it, then moved up behind the one before.
    std::unique_ptr<uint8_t[]> file(new uint8_t[room + 4 + 12 + 12]);
    uint8_t* at = file.get() + head;
    for (size_t i = 0; i < used; ++i) {
        strips[i].out = at;
        at += strips[i].room;
    }
    compress_all(strips, used);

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
    uLong adler = 1;
    for (size_t i = 0; i < used; ++i) {
        const Strip& s = strips[i];
        if (!s.ok) return false;
        std::memmove(d, s.out, s.size);
        d += s.size;
        adler = i ? adler32_combine(adler, s.adler, z_off_t((s.end - s.first) * line)) : s.adler;
    }
    put32(d, uint32_t(adler));
    c = end_chunk(c, uint32_t(d + 4 - (c + 8)));
    std::memcpy(c + 4, "IEND", 4);
    c = end_chunk(c, 0);
    return put_file(path, p, size_t(c - p));
}
}  // namespace pc::frontend
