// A GIF LZW writer for tests: code streams that giflib's encoder never makes (a table
// that fills at 12 bits without a clear, several clears in a row, tiny sub-blocks)
// and hand-made code sequences.
#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace vok_test {

// Packs codes least significant bit first into data sub-blocks.
class CodeWriter {
public:
    CodeWriter(int code_size, int block_size = 255) : block_size_(block_size) {
        out_.push_back(static_cast<uint8_t>(code_size));
    }
    void Put(unsigned code, int width) {
        acc_ |= static_cast<uint64_t>(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            Byte(static_cast<uint8_t>(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    // Flushes the last bits and ends the data with a zero-length sub-block (or not).
    std::vector<uint8_t> Finish(bool terminator = true) {
        if (bits_ > 0) Byte(static_cast<uint8_t>(acc_ & 0xFF));
        acc_ = 0;
        bits_ = 0;
        FlushBlock();
        if (terminator) out_.push_back(0);
        return out_;
    }

private:
    void Byte(uint8_t b) {
        block_.push_back(b);
        if (static_cast<int>(block_.size()) == block_size_) FlushBlock();
    }
    void FlushBlock() {
        if (block_.empty()) return;
        out_.push_back(static_cast<uint8_t>(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }
    int block_size_;
    uint64_t acc_ = 0;
    int bits_ = 0;
    std::vector<uint8_t> block_;
    std::vector<uint8_t> out_;
};

struct LzwOptions {
    int code_size = 8;
    int block_size = 255;
    bool clear_when_full = true;   // false: go on with the full table (deferred clear)
    int leading_clears = 1;        // clear codes before the first pixel (0 is allowed)
    std::set<size_t> clears_before;  // pixel positions that get clear_run clears first
    int clear_run = 1;
    bool end_code = true;
};

// The raster data of an image: the code size byte, the sub-blocks and the terminator.
inline std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& pixels, const LzwOptions& o) {
    const int clear = 1 << o.code_size;
    const int end = clear + 1;
    const int first_free = clear + 2;
    CodeWriter w(o.code_size, o.block_size);
    // The writer follows the reader's table exactly: the reader fills a slot one code
    // later than the writer does, and widens its codes when its own next slot reaches
    // the limit.
    std::vector<int> table(4096 * 256, -1);
    int width = o.code_size + 1;
    int enc_next = first_free;  // the writer's next slot
    int dec_next = first_free;  // the reader's next slot
    int dec_limit = 1 << width;
    bool first_code = true;  // the next code is the first after a clear

    auto reset = [&] {
        std::fill(table.begin(), table.end(), -1);
        width = o.code_size + 1;
        enc_next = first_free;
        dec_next = first_free;
        dec_limit = 1 << width;
        first_code = true;
    };
    auto emit = [&](int code) {
        w.Put(static_cast<unsigned>(code), width);
        if (!first_code && dec_next < dec_limit) ++dec_next;
        first_code = false;
        if (dec_next >= dec_limit && width < 12) {
            dec_limit <<= 1;
            ++width;
        }
    };
    auto emit_clear = [&] {
        w.Put(static_cast<unsigned>(clear), width);
        reset();
    };

    for (int i = 0; i < o.leading_clears; ++i) emit_clear();
    int cur = -1;  // the string being matched
    for (size_t i = 0; i < pixels.size(); ++i) {
        int c = pixels[i] & (clear - 1);
        if (o.clears_before.count(i)) {
            if (cur >= 0) emit(cur);
            cur = -1;
            for (int k = 0; k < o.clear_run; ++k) emit_clear();
        }
        if (cur < 0) {
            cur = c;
            continue;
        }
        int next = table[static_cast<size_t>(cur) * 256 + static_cast<size_t>(c)];
        if (next >= 0) {
            cur = next;
            continue;
        }
        emit(cur);
        if (enc_next < 4096) {
            table[static_cast<size_t>(cur) * 256 + static_cast<size_t>(c)] = enc_next++;
        } else if (o.clear_when_full) {
            emit_clear();
        }
        cur = c;
    }
    if (cur >= 0) emit(cur);
    if (o.end_code) w.Put(static_cast<unsigned>(end), width);
    return w.Finish();
}

}  // namespace vok_test

namespace vok_test {

// One 9-bit code a pixel after a clear code, with a clear every 200 codes, which keeps
// the table too small to widen the codes.
inline void PutOneCodeAPixel(CodeWriter& w, const std::vector<uint8_t>& pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (i % 200 == 0) w.Put(256, 9);
        w.Put(pixels[i], 9);
    }
}

// The raster data (code size 8) of a picture that expands far beyond any screen: the
// `head` pixels, then a table filled by one chain of pixel 7 (each code one pixel
// longer than the one before, up to 3,839), and its longest string `repeats` times,
// about 2.5 pixels to every bit of data.
inline std::vector<uint8_t> LzwBomb(const std::vector<uint8_t>& head, size_t repeats) {
    CodeWriter w(8);
    PutOneCodeAPixel(w, head, head.size());
    w.Put(256, 9);
    w.Put(7, 9);
    for (unsigned c = 258; c < 4096; ++c) w.Put(c, c < 512 ? 9 : c < 1024 ? 10 : c < 2048 ? 11 : 12);
    for (size_t i = 0; i < repeats; ++i) w.Put(4095, 12);
    w.Put(257, 12);
    return w.Finish();
}

// A whole file around raster data: header, logical screen descriptor, a 256-entry
// global table (768 bytes, or none when empty), one image descriptor, then `raster`
// (with a local table before the data when image_flags announce one), the trailer.
inline std::vector<uint8_t> GifContainer(int width, int height, const std::vector<uint8_t>& table,
                                         const std::vector<uint8_t>& raster, uint8_t background = 0,
                                         uint8_t image_flags = 0) {
    std::vector<uint8_t> f = {'G', 'I', 'F', '8', '7', 'a'};
    auto word = [&f](int v) {
        f.push_back(static_cast<uint8_t>(v & 0xFF));
        f.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    word(width);
    word(height);
    f.push_back(table.empty() ? 0x77 : 0xF7);
    f.push_back(background);
    f.push_back(0);
    f.insert(f.end(), table.begin(), table.end());
    f.push_back(0x2C);
    word(0);
    word(0);
    word(width);
    word(height);
    f.push_back(image_flags);
    f.insert(f.end(), raster.begin(), raster.end());
    f.push_back(0x3B);
    return f;
}

}  // namespace vok_test
