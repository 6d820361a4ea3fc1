// The DPMI host stand-in: conventional memory blocks and their selectors, the
// heap above the first MiB, linear addresses and the real-mode call.
#include "host/dpmi.h"
#include "host/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Exercises two allocators over one emulated address space: conventional memory, given out in
// 16-byte paragraphs with a selector for each block, and a heap from kHeapBase up, given out as
// host pointers. lin_to_ptr and ptr_to_lin convert between addresses and pointers, which lets the
// tests check bounds, alignment and overlap in both. The state is global, so the fixture resets it
// before each test. After their frees the tests compare the free paragraphs or the heap bytes in
// use with the starting value, here the whole conventional area, to show that nothing leaked.
constexpr ULONG kAllDosParagraphs = (kConventionalTop - kDosMemoryBase) / 16;

class Dpmi : public ::testing::Test {
  protected:
    void SetUp() override {
        host_reset();
        dpmi_reset();
    }
    void TearDown() override { dpmi_reset(); }
};

// The segment gives the block's address, segment * 16, while the selector is what frees it.
struct DosBlock {
    UWORD segment, selector, paragraphs;
};

// Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. After a
// failure the test goes on with whatever the block then holds.
DosBlock alloc_ok(UWORD paragraphs) {
    DosBlock b{0, 0, paragraphs};
    EXPECT_EQ(dpmi_alloc_dos(paragraphs, &b.segment, &b.selector), 0);
    return b;
}

TEST_F(Dpmi, DosBlocksAreDistinctAlignedBelowVideoMemoryAndLeakNothing) {
    const ULONG start = dpmi_dos_free_paragraphs();
    EXPECT_EQ(start, kAllDosParagraphs);
    // Repeated so that a paragraph or a merge lost in one round shows up in the next.
    for (int round = 0; round < 3; ++round) {
        std::vector<DosBlock> blocks;
        for (UWORD size : {1, 17, 256, 3, 4096, 2, 640})
            blocks.push_back(alloc_ok(size));
        std::set<UWORD> selectors;
        for (const DosBlock& b : blocks) {
            ULONG linear = ULONG(b.segment) * 16;
            EXPECT_GE(linear, kDosMemoryBase);
            // The end is exclusive, so a block may reach kConventionalTop exactly.
            EXPECT_LE(linear + ULONG(b.paragraphs) * 16, kConventionalTop);
            EXPECT_NE(b.selector, 0);
            selectors.insert(b.selector);
            // Fill each block with its own byte: overlapping blocks would show.
            std::memset(lin_to_ptr(linear), b.paragraphs & 0xFF, b.paragraphs * 16u);
        }
        EXPECT_EQ(selectors.size(), blocks.size());
        for (const DosBlock& b : blocks) {
            const UBYTE* p = lin_to_ptr(ULONG(b.segment) * 16);
            EXPECT_TRUE(std::all_of(p, p + b.paragraphs * 16u,
                                    [&](UBYTE v) { return v == (b.paragraphs & 0xFF); }));
        }
        // Free out of order so that coalescing meets both neighbours.
        for (size_t i : {1, 3, 5, 0, 6, 2, 4})
            EXPECT_EQ(dpmi_free_dos(blocks[i].selector), 0);
        EXPECT_EQ(dpmi_dos_free_paragraphs(), start);
    }
    // Coalesced back into one block: all of it can be had at once.
    DosBlock all = alloc_ok(UWORD(kAllDosParagraphs));
    // A block of the full size fits only at the very bottom.
    EXPECT_EQ(ULONG(all.segment) * 16, kDosMemoryBase);
    EXPECT_EQ(dpmi_free_dos(all.selector), 0);
}

TEST_F(Dpmi, FirstFitReusesTheLowestHoleThatIsLargeEnough) {
    // The blocks lie in this order from the bottom. Freeing b leaves a hole of 20 between a and c,
    // while d's 30 join the free rest above.
    DosBlock a = alloc_ok(10), b = alloc_ok(20), c = alloc_ok(10), d = alloc_ok(30);
    ASSERT_EQ(dpmi_free_dos(b.selector), 0);
    ASSERT_EQ(dpmi_free_dos(d.selector), 0);
    // Takes 15 of the 20 paragraphs and leaves 5, too few for the 25 asked for next, which must go
    // where d was.
    DosBlock small = alloc_ok(15);
    EXPECT_EQ(small.segment, b.segment);
    DosBlock large = alloc_ok(25); // does not fit the rest of b's hole
    EXPECT_EQ(large.segment, d.segment);
    for (const DosBlock& x : {a, c, small, large})
        EXPECT_EQ(dpmi_free_dos(x.selector), 0);
    EXPECT_EQ(dpmi_dos_free_paragraphs(), kAllDosParagraphs);
}

TEST_F(Dpmi, AllocationErrorCodes) {
    UWORD seg = 0, sel = 0, largest = 0;
    // Provoked codes come back once, and the call after them succeeds again.
    for (UWORD code : {kDpmiMcbDamaged, kDpmiNoMemory, kDpmiNoDescriptor}) {
        dpmi_fail_next_alloc(code);
        // One paragraph would fit easily, so the code can come only from the provocation. The free
        // count below shows that nothing was taken.
        EXPECT_EQ(dpmi_alloc_dos(1, &seg, &sel, &largest), code);
        EXPECT_EQ(dpmi_dos_free_paragraphs(), kAllDosParagraphs);
    }
    EXPECT_EQ(largest, kAllDosParagraphs);

    // Real shortage: the largest block is reported, nothing is taken.
    DosBlock a = alloc_ok(0x4000);
    EXPECT_EQ(dpmi_alloc_dos(0xFFFF, &seg, &sel, &largest), kDpmiNoMemory);
    // The block of 0x4000 sits at the bottom, so the rest is one piece and the largest block
    // equals all that is free.
    EXPECT_EQ(largest, kAllDosParagraphs - 0x4000);
    EXPECT_EQ(dpmi_dos_free_paragraphs(), kAllDosParagraphs - 0x4000);
    EXPECT_EQ(dpmi_free_dos(a.selector), 0);

    // Freeing a selector twice, or one never handed out.
    EXPECT_EQ(dpmi_free_dos(a.selector), kDpmiBadSelector);
    EXPECT_EQ(dpmi_free_dos(0), kDpmiBadSelector);
    EXPECT_EQ(dpmi_dos_free_paragraphs(), kAllDosParagraphs);
}

TEST_F(Dpmi, SelectorTableRunsOutBeforeMemoryAndGivesTheMemoryBack) {
    std::vector<UWORD> selectors;
    UWORD seg = 0, sel = 0;
    UWORD code = 0;
    // The allocation runs before the size is tested; the bound only stops a table that never
    // fills.
    while ((code = dpmi_alloc_dos(1, &seg, &sel)) == 0 && selectors.size() < 100000)
        selectors.push_back(sel);
    EXPECT_EQ(code, kDpmiNoDescriptor);
    EXPECT_EQ(selectors.size(), size_t(kDpmiSelectors));
    // Each success took one paragraph. The failing call must have returned the one it could not
    // name with a selector, or one more would be missing.
    EXPECT_EQ(dpmi_dos_free_paragraphs(), kAllDosParagraphs - kDpmiSelectors);
    EXPECT_EQ(dpmi_free_dos(selectors[7]), 0);
    EXPECT_EQ(dpmi_alloc_dos(1, &seg, &sel), 0);
    // The old selector is dead, so the new one takes its place and the loop below frees each block
    // once.
    selectors[7] = sel;
    for (UWORD s : selectors)
        EXPECT_EQ(dpmi_free_dos(s), 0);
    EXPECT_EQ(dpmi_dos_free_paragraphs(), kAllDosParagraphs);
}

TEST_F(Dpmi, LinearAddressesAndPointers) {
    // Address 0 and the null pointer stand for each other, so no block can be reached at address
    // 0.
    EXPECT_EQ(lin_to_ptr(0), nullptr);
    EXPECT_EQ(ptr_to_lin(nullptr), 0u);
    // kArenaSize itself, one past the last byte, still converts, as an end pointer must; one
    // further does not.
    for (ULONG linear : {1u, 0x400u, 0xA0000u, kHeapBase, kArenaSize - 1, kArenaSize})
        EXPECT_EQ(ptr_to_lin(lin_to_ptr(linear)), linear);
    EXPECT_EQ(lin_to_ptr(kArenaSize + 1), nullptr);
    int outside = 0;
    EXPECT_EQ(ptr_to_lin(&outside), 0u);

    struct Range {
        ULONG linear, size;
        bool ok;
    };
    // In 32 bits, 0xFFFFFFF0 + 0x20 wraps to 0x10 and 16 + 0xFFFFFFFF to 15, so a check of the
    // plain sum would accept both. An empty range at the very end is allowed, but address 0 is
    // not.
    for (Range r : {Range{0, 1, false}, Range{1, 1, true}, Range{kArenaSize - 16, 16, true},
                    Range{kArenaSize - 16, 17, false}, Range{0xFFFFFFF0u, 0x20, false},
                    Range{16, 0xFFFFFFFFu, false}, Range{kArenaSize, 0, true}})
        EXPECT_EQ(lin_range_ok(r.linear, r.size), r.ok) << r.linear << " + " << r.size;
}

TEST_F(Dpmi, HeapBlocksAreAlignedAboveTheFirstMegabyteAndDoNotOverlap) {
    std::vector<std::pair<UBYTE*, size_t>> blocks;
    // Size 0 must give a real pointer as well, and 15, 16 and 17 lie around the alignment step.
    for (size_t size : {0, 1, 15, 16, 17, 1000, 65536 + 3, 300000}) {
        auto* p = static_cast<UBYTE*>(arena_alloc(size));
        ASSERT_NE(p, nullptr);
        ULONG linear = ptr_to_lin(p);
        EXPECT_GE(linear, kHeapBase);
        EXPECT_EQ(linear % 16, 0u);
        blocks.push_back({p, size});
    }
    // Filled only once all blocks exist, so that an overlap overwrites an earlier block's value
    // and the next loop finds it.
    for (size_t i = 0; i < blocks.size(); ++i)
        std::memset(blocks[i].first, int(i + 1), blocks[i].second);
    for (size_t i = 0; i < blocks.size(); ++i) {
        auto [p, size] = blocks[i];
        EXPECT_TRUE(std::all_of(p, p + size, [&](UBYTE v) { return v == i + 1; })) << i;
    }
    for (auto [p, size] : blocks)
        arena_free(p);
    EXPECT_EQ(arena_bytes_in_use(), 0u);
    arena_free(nullptr);
}

TEST_F(Dpmi, HeapCoalescesFreedBlocksIntoOneAndReportsExhaustion) {
    constexpr size_t kWholeHeap = kArenaSize - kHeapBase;
    EXPECT_EQ(arena_alloc(kWholeHeap + 1), nullptr);
    std::vector<void*> blocks;
    for (int i = 0; i < 6; ++i)
        blocks.push_back(arena_alloc(1 << 20));
    // Exactly the bytes asked for are counted, with nothing added per block.
    EXPECT_EQ(arena_bytes_in_use(), 6u << 20);
    // Six MiB are taken, so this request is 1 MiB larger than what is left.
    EXPECT_EQ(arena_alloc(kWholeHeap - (5u << 20)), nullptr);
    // Freed in an order that joins a block to its left, its right and both.
    for (int i : {1, 3, 2, 5, 0, 4})
        arena_free(blocks[i]);
    EXPECT_EQ(arena_bytes_in_use(), 0u);
    // The heap can be had to its last byte, so no bookkeeping takes space inside it.
    void* all = arena_alloc(kWholeHeap);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(ptr_to_lin(all), kHeapBase);
    EXPECT_EQ(arena_alloc(1), nullptr);
    arena_free(all);
}

TEST_F(Dpmi, HeapReusesAFreedHoleForASmallerBlock) {
    void* a = arena_alloc(4096);
    void* b = arena_alloc(8192);
    // Keeps b's hole apart from the free space above, so the smaller block must fit the 8192 bytes
    // themselves.
    void* c = arena_alloc(4096);
    arena_free(b);
    void* d = arena_alloc(8000);
    EXPECT_EQ(d, b);
    for (void* p : {a, c, d})
        arena_free(p);
}

TEST_F(Dpmi, FreeingSomethingThatIsNoHeapBlockStopsTheProgram) {
    // This style runs the test program anew for each death check instead of only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    void* p = arena_alloc(64);
    // The pointer is aligned and inside a live block, so only a check for the block's start can
    // refuse it. The death happens in a child process; here the block is still allocated and is
    // freed next.
    EXPECT_DEATH(arena_free(static_cast<UBYTE*>(p) + 16), "not a heap block");
    arena_free(p);
    EXPECT_DEATH(arena_free(p), "not a heap block");
}

TEST_F(Dpmi, RealModeInterruptGoesToTheInstalledService) {
    RealModeRegs regs{};
    regs.eax = 0x1234;
    // Without a service the call reports false, which tells the caller that nobody handled the
    // interrupt.
    EXPECT_FALSE(dpmi_real_int(0x66, regs));
    // The service works on the caller's registers by reference, so 0x1234 comes back as 0x1235.
    dpmi_set_real_service(0x66, [](RealModeRegs& r) {
        r.eax = r.eax + 1;
        return true;
    });
    EXPECT_TRUE(dpmi_real_int(0x66, regs));
    EXPECT_EQ(regs.eax, 0x1235u);
    EXPECT_FALSE(dpmi_real_int(0x67, regs));
    // A null service removes the entry, and the number is unhandled again.
    dpmi_set_real_service(0x66, nullptr);
    EXPECT_FALSE(dpmi_real_int(0x66, regs));
}

} // namespace
