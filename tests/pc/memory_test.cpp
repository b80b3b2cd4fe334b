/*
 * Drives the DOS memory services through interrupt 21h and checks the arena behind them by
 * segment, block count and largest gap. Dos wraps the register calls, and the arena tests call
 * reset and then install before they use it. Short tests pin down first fit, merging, resizing in
 * place and refusals, while the far_map test works on host buffers instead. MemoryModel takes
 * pseudo-random steps on the arena and on a map of blocks side by side, comparing the gaps before
 * each step and the blocks at the end. A build with AddressSanitizer also checks that writing past
 * a block ends the process.
 */
#include "pc/memory/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "pc/rt/farmem.h"
#include "pc/rt/regs.h"

namespace {
struct Dos {
    // The three services as a DOS program calls them.
    static bool Alloc(uint16_t paras, uint16_t& seg) {
        REGS r{};
        r.h.ah = 0x48;
        // The size goes in BX, in paragraphs of 16 bytes, and the segment comes back in AX. On
        // refusal the carry flag is set and AX holds an error code, so the caller may use seg as a
        // segment only when the result is true.
        r.x.bx = paras;
        int86(0x21, &r, &r);
        seg = r.x.ax;
        return !r.x.cflag;
    }
    static bool Free(uint16_t seg) {
        REGS r{};
        SREGS s{};
        r.h.ah = 0x49;
        // The block's segment goes in ES, which int86 has no way to pass; hence int86x with its
        // SREGS.
        s.es = seg;
        int86x(0x21, &r, &r, &s);
        return !r.x.cflag;
    }
    static bool Resize(uint16_t seg, uint16_t paras) {
        REGS r{};
        SREGS s{};
        r.h.ah = 0x4A;
        r.x.bx = paras;
        s.es = seg;
        int86x(0x21, &r, &r, &s);
        return !r.x.cflag;
    }
};

class Memory : public ::testing::Test {
protected:
    void SetUp() override {
        pc::mem::reset(64 * 1024);
        pc::mem::install();
    }
};

TEST_F(Memory, FirstFitReusesTheFirstGapThatIsLargeEnough) {
    uint16_t a, b, c, d;
    ASSERT_TRUE(Dos::Alloc(4, a));
    ASSERT_TRUE(Dos::Alloc(10, b));
    ASSERT_TRUE(Dos::Alloc(4, c));
    EXPECT_EQ(a, pc::mem::first_block_segment);
    // The second block starts right at a + 4: no paragraph between blocks is spent on a header.
    EXPECT_EQ(b, a + 4);
    ASSERT_TRUE(Dos::Free(b));
    ASSERT_TRUE(Dos::Alloc(6, d));
    EXPECT_EQ(d, b) << "the freed gap comes first";
}

TEST_F(Memory, FreeingMergesNeighboursIntoOneGap) {
    uint32_t before = pc::mem::largest_free();
    uint16_t a, b, c;
    ASSERT_TRUE(Dos::Alloc(8, a));
    ASSERT_TRUE(Dos::Alloc(8, b));
    ASSERT_TRUE(Dos::Alloc(8, c));
    Dos::Free(a);
    Dos::Free(c);
    // The middle block goes last, so it has free space on both sides to join up.
    Dos::Free(b);
    EXPECT_EQ(pc::mem::largest_free(), before);
    EXPECT_EQ(pc::mem::used_blocks(), 0u);
}

TEST_F(Memory, ReleaseAllStartsOverFromTheBottom) {
    uint16_t a, b, c;
    ASSERT_TRUE(Dos::Alloc(8, a));
    ASSERT_TRUE(Dos::Alloc(8, b));
    uint32_t whole_before = pc::mem::largest_free();
    pc::mem::release_all();
    EXPECT_GT(pc::mem::largest_free(), whole_before) << "the largest gap is counted anew";
    ASSERT_TRUE(Dos::Alloc(8, c));
    EXPECT_EQ(c, a) << "first fit finds the freed bottom of the arena";
    EXPECT_EQ(pc::mem::used_blocks(), 1u);
}

TEST_F(Memory, ResizeStaysInPlace) {
    uint16_t a, b;
    ASSERT_TRUE(Dos::Alloc(8, a));
    ASSERT_TRUE(Dos::Alloc(8, b));
    EXPECT_TRUE(Dos::Resize(a, 2)) << "shrinking";
    // b starts at a + 8, so 8 paragraphs is the most a can have. The refusal leaves the block
    // usable, and the next line still grows it to 8.
    EXPECT_FALSE(Dos::Resize(a, 9)) << "growing into the used neighbour";
    EXPECT_TRUE(Dos::Resize(a, 8)) << "growing back into its own freed tail";
    EXPECT_TRUE(Dos::Resize(b, 100)) << "growing into free paragraphs after it";
}

TEST_F(Memory, ExhaustionAndBadBlocksAreRefused) {
    uint16_t seg;
    EXPECT_FALSE(Dos::Alloc(0xFFFF, seg));
    EXPECT_FALSE(Dos::Free(0x1234)) << "not the start of a block";
    uint16_t whole = static_cast<uint16_t>(pc::mem::largest_free());
    EXPECT_TRUE(Dos::Alloc(whole, seg));
    EXPECT_FALSE(Dos::Alloc(1, seg));
}

TEST_F(Memory, BlocksAreAddressedThroughTheirSegment) {
    uint16_t seg;
    ASSERT_TRUE(Dos::Alloc(2, seg));
    auto* p = static_cast<uint8_t*>(MK_FP(seg, 0));
    ASSERT_NE(p, nullptr);
    p[31] = 0x5A;
    EXPECT_EQ(FP_SEG(p), seg);
    EXPECT_EQ(FP_OFF(p), 0);
    // One segment further is 16 bytes further, so seg + 1 with offset 15 is byte 31, the last of
    // the two paragraphs.
    EXPECT_EQ(*static_cast<uint8_t*>(MK_FP(seg + 1, 15)), 0x5A);
}

TEST(FarMap, HostBuffersGetOneSegmentEach) {
    // Static, so that the addresses given to far_map stay valid after the test returns.
    static uint8_t a[256], b[256];
    uint16_t sa = pc::far_map(a, sizeof a);
    EXPECT_EQ(pc::far_map(a, sizeof a), sa);
    EXPECT_NE(pc::far_map(b, sizeof b), sa);
    EXPECT_EQ(MK_FP(sa, 10), a + 10);
    EXPECT_EQ(FP_SEG(a + 10), sa);
    EXPECT_EQ(FP_OFF(a + 10), 10);
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
TEST(MemoryPoison, WritingPastABlockIntoFreeMemoryIsCaught) {
    pc::mem::reset(64 * 1024);
    pc::mem::install();
    uint16_t seg;
    ASSERT_TRUE(Dos::Alloc(1, seg));
    // volatile keeps the compiler from dropping writes that nothing reads.
    auto* p = static_cast<volatile uint8_t*>(MK_FP(seg, 0));
    p[15] = 1;  // the last byte of the paragraph is the block's own
    EXPECT_DEATH(p[16] = 1, "use-after-poison");
}
#endif

// First fit finds the lowest gap large enough, and the largest gap (the figure a refused
// 48h answers in BX) and the free total are right, whatever order blocks were taken,
// grown, shrunk and given back in: checked against a plain model of the arena, whose
// gaps are counted anew after every step. Arenas of one word of the free map, of a few
// and of the whole of conventional memory.
class MemoryModel : public ::testing::TestWithParam<uint32_t> {};
INSTANTIATE_TEST_SUITE_P(Arenas, MemoryModel,
                         ::testing::Values(pc::mem::first_block_segment * 16u + 40 * 16, 2048 + 5 * 16, 64 * 1024,
                                           655360));

TEST_P(MemoryModel, FirstFitAndLargestGapAfterAnyHistoryMatchAModel) {
    pc::mem::reset(GetParam());
    pc::mem::install();
    std::map<uint32_t, uint32_t> model;  // segment -> paragraphs
    const uint32_t end = GetParam() / 16;
    // Counts the free paragraphs from seg to the next block or the arena's end. seg must not lie
    // inside a block; the result is 0 when another block starts right there.
    auto gap_at = [&](uint32_t seg) {
        auto next = model.lower_bound(seg);
        return (next == model.end() ? end : next->first) - seg;
    };
    auto gaps = [&](uint32_t& largest, uint32_t& total) {
        largest = total = 0;
        uint32_t seg = pc::mem::first_block_segment;
        for (const auto& [start, len] : model) {
            largest = std::max(largest, start - seg);
            total += start - seg;
            seg = start + len;
        }
        largest = std::max(largest, end - seg);
        total += end - seg;
    };
    auto first_fit = [&](uint32_t want) -> uint32_t {
        uint32_t seg = pc::mem::first_block_segment;
        for (const auto& [start, len] : model) {
            if (start - seg >= want) return seg;
            seg = start + len;
        }
        return end - seg >= want ? seg : 0;
    };
    // A block grown into the lowest gap: the next block comes after its new end.
    uint16_t a = 0, b = 0, c = 0;
    ASSERT_TRUE(Dos::Alloc(10, a) && Dos::Alloc(10, b) && Dos::Free(b) && Dos::Resize(a, 15));
    ASSERT_TRUE(Dos::Alloc(5, c));
    EXPECT_EQ(c, a + 15);
    // Leaves the arena empty, as the model is when the random steps begin.
    ASSERT_TRUE(Dos::Free(a) && Dos::Free(c));

    uint32_t seed = 12345;
    // The fixed seed and unsigned wrap-around give the same history in each run. Results go from 0
    // to n - 1 and n must not be 0, which is why the free and resize branches ask first whether
    // the model is empty.
    auto next = [&seed](uint32_t n) { return ((seed = seed * 1103515245u + 12345u) >> 16 & 0x7FFF) % n; };
    // Now and then a request too large for any gap, as a reader makes once memory has
    // run out: refused, it answers the largest gap.
    for (int step = 0; step < 6000; ++step) {
        SCOPED_TRACE(step);
        uint32_t largest = 0, total = 0;
        gaps(largest, total);
        ASSERT_EQ(pc::mem::largest_free(), largest);
        ASSERT_EQ(pc::mem::free_paragraphs(), total);
        uint32_t what = next(6);
        if (what == 5) {
            REGS r{};
            r.h.ah = 0x48;
            // At least one paragraph more than the largest gap, so no gap can hold it.
            r.x.bx = static_cast<uint16_t>(largest + 1 + next(100));
            int86(0x21, &r, &r);
            ASSERT_TRUE(r.x.cflag);
            ASSERT_EQ(r.x.ax, 8);
            ASSERT_EQ(r.x.bx, largest);
            continue;
        }
        if (what == 0 && !model.empty()) {
            auto it = std::next(model.begin(), static_cast<long>(next(static_cast<uint32_t>(model.size()))));
            ASSERT_TRUE(Dos::Free(static_cast<uint16_t>(it->first)));
            model.erase(it);
        } else if (what == 1 && !model.empty()) {
            auto it = std::next(model.begin(), static_cast<long>(next(static_cast<uint32_t>(model.size()))));
            uint32_t want = 1 + next(60);
            // A block can grow by the gap right behind it and no further: 10 paragraphs with a gap
            // of 5 after them allow 15 but not 16.
            bool fits = want <= it->second + gap_at(it->first + it->second);
            ASSERT_EQ(Dos::Resize(static_cast<uint16_t>(it->first), static_cast<uint16_t>(want)), fits);
            if (fits) it->second = want;
        } else {
            // Mostly small blocks, some spanning several words of the free map.
            uint32_t want = what == 4 ? 1 + next(300) : 1 + next(60);
            uint32_t expect = first_fit(want);
            uint16_t seg = 0;
            ASSERT_EQ(Dos::Alloc(static_cast<uint16_t>(want), seg), expect != 0);
            // After a refusal seg holds the error code, which must not enter the model as a block.
            if (!expect) continue;
            ASSERT_EQ(seg, expect);
            model[seg] = want;
        }
    }
    EXPECT_EQ(pc::mem::used_blocks(), model.size());
    std::vector<pc::mem::Block> blocks = pc::mem::blocks();
    // The loop below moves through both lists together, so extra blocks would run it off the
    // model's end.
    ASSERT_EQ(blocks.size(), model.size());
    auto it = model.begin();
    for (const pc::mem::Block& b : blocks) {
        EXPECT_EQ(b.segment, it->first);
        EXPECT_EQ(b.paragraphs, it->second);
        ++it;
    }
    // Emptied at once, the arena is one gap again.
    pc::mem::release_all();
    EXPECT_TRUE(pc::mem::blocks().empty());
    EXPECT_EQ(pc::mem::used_blocks(), 0u);
    EXPECT_EQ(pc::mem::largest_free(), end - pc::mem::first_block_segment);
    EXPECT_EQ(pc::mem::free_paragraphs(), end - pc::mem::first_block_segment);
}
