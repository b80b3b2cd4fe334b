/*
 * Checks AllocMem, ReallocMem and FreeMem against the arena's own counters, which show what DOS
 * was asked for and what it handed out. Sizes go in as bytes and are accounted in paragraphs of
 * 16.
 */
#include "dos/alloc.h"

#include <cstring>

#include "pc/rt/farmem.h"
#include "support/pc_fixture.h"

namespace {
using vok_test::PcFixture;

class Alloc : public PcFixture {};

TEST_F(Alloc, RequestsTakeWholeParagraphs) {
    struct Case {
        uint32_t bytes;
        uint32_t paragraphs;
    } cases[] = {{1, 1}, {16, 1}, {17, 2}, {65536, 4096}};
    for (auto c : cases) {
        uint32_t before = pc::mem::free_paragraphs();
        void* p = AllocMem(c.bytes);
        ASSERT_NE(p, nullptr) << c.bytes;
        // The drop in free space must match exactly, so a block may carry no hidden overhead: 17
        // bytes cost two paragraphs, not three.
        EXPECT_EQ(before - pc::mem::free_paragraphs(), c.paragraphs) << c.bytes;
        EXPECT_EQ(FP_OFF(p), 0) << "a block starts its own segment";
        FreeMem(p);
        EXPECT_EQ(pc::mem::free_paragraphs(), before);
    }
}

TEST_F(Alloc, SixHundredFortyKilobytesAreRefusedWithoutAskingDos) {
    uint32_t calls = pc::mem::allocate_calls();
    // 655360 is 640 * 1024; the unchanged call count proves the refusal came before function 48h.
    EXPECT_EQ(AllocMem(655360), nullptr);
    EXPECT_EQ(pc::mem::allocate_calls(), calls);
    EXPECT_EQ(AllocMem(655359), nullptr) << "passed to DOS, which has not that much room";
    EXPECT_EQ(pc::mem::allocate_calls(), calls + 1);
    EXPECT_EQ(ReallocMem(AllocMem(16), 655360), 0);
}

TEST_F(Alloc, ShrinkKeepsTheAddressAndGrowingIntoANeighbourFails) {
    auto* a = static_cast<char*>(AllocMem(256));
    void* b = AllocMem(16);
    ASSERT_TRUE(a && b);
    std::memcpy(a, "keep me", 8);
    EXPECT_EQ(ReallocMem(a, 32), 1);
    EXPECT_STREQ(a, "keep me");
    // 257 bytes need 17 paragraphs, one more than the 16 the block began with, and b holds the
    // next one.
    EXPECT_EQ(ReallocMem(a, 257), 0) << "the block after it is in use";
    EXPECT_STREQ(a, "keep me");
    EXPECT_EQ(ReallocMem(a, 256), 1) << "its own freed tail is still free";
    FreeMem(a);
    FreeMem(b);
    FreeMem(nullptr);
    EXPECT_EQ(pc::mem::used_blocks(), 0u);
}

// A small arena lets the loop below run out of memory after few blocks.
class SmallAlloc : public PcFixture {
    void SetUp() override { SetUpPc(4096); }
};

TEST_F(SmallAlloc, ExhaustionGivesNull) {
    std::vector<void*> blocks;
    while (void* p = AllocMem(100)) blocks.push_back(p);
    EXPECT_FALSE(blocks.empty());
    EXPECT_EQ(AllocMem(100), nullptr);
    for (void* p : blocks) FreeMem(p);
    EXPECT_EQ(pc::mem::used_blocks(), 0u);
}
}  // namespace
