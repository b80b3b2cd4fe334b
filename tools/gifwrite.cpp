#include "tools/gifwrite.h"

#include <cstddef>
#include <unordered_map>

namespace voktools {
namespace {

void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Packs codes least significant bit first and cuts the bytes into data sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Put(unsigned code, int width) {
        acc_ |= uint32_t(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            Byte(uint8_t(acc_));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    void Finish() {
        if (bits_ > 0) Byte(uint8_t(acc_));
        FlushBlock();
        out_.push_back(0);  // block terminator
    }

private:
    void Byte(uint8_t b) {
        block_.push_back(b);
        if (block_.size() == 255) FlushBlock();
    }
    void FlushBlock() {
        if (block_.empty()) return;
        out_.push_back(uint8_t(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }
    std::vector<uint8_t>& out_;
    std::vector<uint8_t> block_;
    uint32_t acc_ = 0;
    int bits_ = 0;
};

// LZW as GIF has it: the code width grows when the next free code reaches the current
// limit, and the table is cleared just before it would pass 4095 entries, so that a
// decoder never has to deal with a full table.
void Compress(const std::vector<uint8_t>& pixels, std::vector<uint8_t>& out) {
    constexpr int kCodeSize = 8, kClear = 1 << kCodeSize, kEnd = kClear + 1, kFirstFree = kClear + 2;
    constexpr int kMaxCode = 4095;
    out.push_back(kCodeSize);
    CodeWriter writer(out);
    std::unordered_map<uint32_t, uint16_t> table;
    int width = kCodeSize + 1, next = kFirstFree;

    auto emit = [&](int code) {
        writer.Put(unsigned(code), width);
        if (next >= (1 << width) && width < 12) ++width;
    };
    auto reset = [&] {
        table.clear();
        width = kCodeSize + 1;
        next = kFirstFree;
    };

    emit(kClear);
    if (pixels.empty()) {
        emit(kEnd);
        writer.Finish();
        return;
    }
    int prefix = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        uint32_t key = uint32_t(prefix) << 8 | pixels[i];
        auto it = table.find(key);
        if (it != table.end()) {
            prefix = it->second;
            continue;
        }
        emit(prefix);
        prefix = pixels[i];
        if (next >= kMaxCode) {
            emit(kClear);
            reset();
        } else {
            table.emplace(key, uint16_t(next++));
        }
    }
    emit(prefix);
    emit(kEnd);
    writer.Finish();
}

}  // namespace

std::vector<uint8_t> EncodeGif(int width, int height, const std::array<uint8_t, 768>& palette,
                               const std::vector<uint8_t>& pixels, uint8_t background) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '7', 'a'};
    Put16(out, width);
    Put16(out, height);
    out.push_back(0xF7);  // global table, 8 bits of colour resolution, 256 entries
    out.push_back(background);
    out.push_back(0);     // no aspect ratio given
    out.insert(out.end(), palette.begin(), palette.end());
    out.push_back(0x2C);  // image separator
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out.push_back(0);     // no local table, not interlaced
    Compress(pixels, out);
    out.push_back(0x3B);  // trailer
    return out;
}

}  // namespace voktools
