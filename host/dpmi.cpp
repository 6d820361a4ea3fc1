// The DPMI host stand-in: the flat arena, conventional memory blocks with
// their selectors (functions 0100h, 0101h), the heap above the first MiB and the
// real-mode interrupt call (0300h).
//
// The allocators keep their bookkeeping outside the arena, so a program that
// writes past a block cannot corrupt them, and a bad free is caught at once.
//
// Under AddressSanitizer every byte of the heap and of conventional memory
// that no live block holds is poisoned, and each heap block is followed by a
// poisoned guard, so that a read or write past a block (its slack included) is
// reported as it happens rather than landing in a neighbour unseen.
#include "host/dpmi.h"

#include "host/machine.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALV_ARENA_POISON 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KALV_ARENA_POISON 1
#endif
#ifdef KALV_ARENA_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace {

#ifdef KALV_ARENA_POISON
constexpr ULONG kGuardBytes = 16; // behind every heap block, never handed out
#else
constexpr ULONG kGuardBytes = 0;
#endif

UBYTE* arena_base();

void poison(ULONG linear, ULONG size) {
#ifdef KALV_ARENA_POISON
    ASAN_POISON_MEMORY_REGION(arena_base() + linear, size);
#else
    (void)linear, (void)size;
#endif
}

void unpoison(ULONG linear, ULONG size) {
#ifdef KALV_ARENA_POISON
    ASAN_UNPOISON_MEMORY_REGION(arena_base() + linear, size);
#else
    (void)linear, (void)size;
#endif
}

UBYTE* arena_base() {
    // Reserved once for the life of the process: addresses handed out stay valid
    // across dpmi_reset(), and pages cost nothing until they are touched.
    static UBYTE* const base = [] {
        void* p = mmap(nullptr, kArenaSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) {
            std::perror("dpmi: cannot reserve the memory arena");
            std::abort();
        }
#ifdef KALV_ARENA_POISON
        // Nothing is handed out yet: DOS memory and the heap are all free.
        ASAN_POISON_MEMORY_REGION(static_cast<UBYTE*>(p) + kDosMemoryBase,
                                  kConventionalTop - kDosMemoryBase);
        ASAN_POISON_MEMORY_REGION(static_cast<UBYTE*>(p) + kHeapBase, kArenaSize - kHeapBase);
#endif
        return static_cast<UBYTE*>(p);
    }();
    return base;
}

// --- Conventional memory -------------------------------------------------

constexpr ULONG kFirstParagraph = kDosMemoryBase / 16;
constexpr ULONG kLastParagraph  = kConventionalTop / 16; // first one past
// Selectors look like LDT selectors (table bit and privilege 3 set), starting
// well above the few a real host hands the program at start-up.
constexpr UWORD kFirstSelectorIndex = 32;

struct DosRange {
    ULONG start; // paragraph
    ULONG size;  // paragraphs
};

struct DosBlock {
    bool used        = false;
    ULONG segment    = 0;
    ULONG paragraphs = 0;
};

struct DosState {
    std::vector<DosRange> free{{kFirstParagraph, kLastParagraph - kFirstParagraph}}; // by start
    std::array<DosBlock, kDpmiSelectors> blocks{};
    size_t next_slot = 0; // round robin, so a stale selector is not reused at once
    UWORD fail_next  = 0;
};

DosState& dos_state() {
    static DosState state;
    return state;
}

UWORD selector_of(size_t slot) {
    return static_cast<UWORD>(((kFirstSelectorIndex + slot) << 3) | 7);
}

UWORD largest_dos_range(const DosState& s) {
    ULONG largest = 0;
    for (const DosRange& r : s.free)
        largest = std::max(largest, r.size);
    return static_cast<UWORD>(std::min<ULONG>(largest, 0xFFFF));
}

int free_slot(DosState& s) {
    for (size_t i = 0; i < s.blocks.size(); ++i) {
        size_t slot = (s.next_slot + i) % s.blocks.size();
        if (!s.blocks[slot].used) return static_cast<int>(slot);
    }
    return -1;
}

// First fit: the lowest block that is large enough.
bool take_dos_range(DosState& s, ULONG paragraphs, ULONG& segment) {
    for (auto it = s.free.begin(); it != s.free.end(); ++it) {
        if (it->size < paragraphs) continue;
        segment = it->start;
        it->start += paragraphs;
        it->size -= paragraphs;
        if (it->size == 0) s.free.erase(it);
        return true;
    }
    return false;
}

void give_dos_range(DosState& s, ULONG start, ULONG size) {
    auto next = std::lower_bound(s.free.begin(), s.free.end(), start,
                                 [](const DosRange& r, ULONG v) { return r.start < v; });
    auto it   = s.free.insert(next, DosRange{start, size});
    if (it + 1 != s.free.end() && it->start + it->size == (it + 1)->start) {
        it->size += (it + 1)->size;
        s.free.erase(it + 1);
    }
    if (it != s.free.begin() && (it - 1)->start + (it - 1)->size == it->start) {
        (it - 1)->size += it->size;
        s.free.erase(it);
    }
}

// --- Heap above the first MiB --------------------------------------------

constexpr ULONG kHeapAlign = 16;

struct HeapState {
    std::map<ULONG, ULONG> free_by_addr{{kHeapBase, kArenaSize - kHeapBase}}; // start -> size
    std::set<std::pair<ULONG, ULONG>> free_by_size{{kArenaSize - kHeapBase, kHeapBase}};
    struct Used {
        ULONG held; // the size asked for, rounded up
        ULONG span; // held and the guard behind it, if it has one
    };
    std::unordered_map<ULONG, Used> used; // by start
    size_t in_use    = 0;
    ULONG high_water = kHeapBase; // end of the highest block ever handed out
    int fail_after   = -1;        // tests: allocations to grant before one is refused
};

HeapState& heap_state() {
    static HeapState state;
    return state;
}

void add_free(HeapState& h, ULONG start, ULONG size) {
    h.free_by_addr.emplace(start, size);
    h.free_by_size.emplace(size, start);
}

void remove_free(HeapState& h, std::map<ULONG, ULONG>::iterator it) {
    h.free_by_size.erase({it->second, it->first});
    h.free_by_addr.erase(it);
}

DosFreeHook& free_hook() {
    static DosFreeHook hook = nullptr;
    return hook;
}

std::array<RealModeService, 256>& real_services() {
    static std::array<RealModeService, 256> services{};
    return services;
}

} // namespace

UBYTE* lin_to_ptr(ULONG linear) {
    if (linear == 0 || linear > kArenaSize) return nullptr;
    return arena_base() + linear;
}

ULONG ptr_to_lin(const void* p) {
    auto base = reinterpret_cast<uintptr_t>(arena_base());
    auto at   = reinterpret_cast<uintptr_t>(p);
    if (p == nullptr || at < base || at - base > kArenaSize) return 0;
    return static_cast<ULONG>(at - base);
}

bool lin_range_ok(ULONG linear, ULONG size) {
    return linear != 0 && linear <= kArenaSize && size <= kArenaSize - linear;
}

UWORD dpmi_alloc_dos(UWORD paragraphs, UWORD* segment, UWORD* selector, UWORD* largest) {
    host_poll();
    DosState& s = dos_state();
    if (s.fail_next != 0) {
        UWORD code  = s.fail_next;
        s.fail_next = 0;
        if (code == kDpmiNoMemory && largest) *largest = largest_dos_range(s);
        return code;
    }
    // A zero-length request still gets a segment of its own.
    ULONG want = std::max<ULONG>(paragraphs, 1);
    int slot   = free_slot(s);
    ULONG seg  = 0;
    if (!take_dos_range(s, want, seg)) {
        if (largest) *largest = largest_dos_range(s);
        return kDpmiNoMemory;
    }
    if (slot < 0) { // the host gives the memory back when no descriptor is left
        give_dos_range(s, seg, want);
        return kDpmiNoDescriptor;
    }
    s.blocks[slot] = DosBlock{true, seg, want};
    unpoison(seg * 16, want * 16);
    s.next_slot = (static_cast<size_t>(slot) + 1) % s.blocks.size();
    if (segment) *segment = static_cast<UWORD>(seg);
    if (selector) *selector = selector_of(static_cast<size_t>(slot));
    return 0;
}

UWORD dpmi_free_dos(UWORD selector) {
    host_poll();
    DosState& s = dos_state();
    for (size_t slot = 0; slot < s.blocks.size(); ++slot) {
        DosBlock& b = s.blocks[slot];
        if (!b.used || selector_of(slot) != selector) continue;
        if (free_hook()) free_hook()(b.segment * 16, b.paragraphs * 16);
        poison(b.segment * 16, b.paragraphs * 16);
        give_dos_range(s, b.segment, b.paragraphs);
        b = DosBlock{};
        return 0;
    }
    return kDpmiBadSelector;
}

bool dpmi_selector_base(UWORD selector, ULONG* base) {
    DosState& s = dos_state();
    for (size_t slot = 0; slot < s.blocks.size(); ++slot) {
        if (!s.blocks[slot].used || selector_of(slot) != selector) continue;
        if (base) *base = s.blocks[slot].segment * 16;
        return true;
    }
    return false;
}

ULONG dpmi_dos_free_paragraphs() {
    ULONG total = 0;
    for (const DosRange& r : dos_state().free)
        total += r.size;
    return total;
}

void dpmi_fail_next_alloc(UWORD code) {
    dos_state().fail_next = code;
}

bool dpmi_real_int(UBYTE number, RealModeRegs& regs) {
    host_poll();
    RealModeService service = real_services()[number];
    return service && service(regs);
}

void dpmi_set_real_service(UBYTE number, RealModeService service) {
    real_services()[number] = service;
}

void dpmi_set_free_hook(DosFreeHook hook) {
    free_hook() = hook;
}

void arena_fail_alloc_after(int granted) {
    heap_state().fail_after = granted;
}

void* arena_alloc(size_t size) {
    if (size > kArenaSize - kHeapBase) return nullptr;
    HeapState& h = heap_state();
    if (h.fail_after >= 0 && h.fail_after-- == 0) return nullptr;
    const ULONG held = std::max<ULONG>(kHeapAlign, (static_cast<ULONG>(size) + kHeapAlign - 1) &
                                                       ~(kHeapAlign - 1));
    // Best fit, lowest address among equals: large file blocks come and go per
    // phase, and this keeps the big free range at the top intact for them. A
    // block that fits only without its guard goes without one.
    ULONG want = held + kGuardBytes;
    auto fit   = h.free_by_size.lower_bound({want, 0});
    if (fit == h.free_by_size.end()) {
        want = held;
        fit  = h.free_by_size.lower_bound({want, 0});
    }
    if (fit == h.free_by_size.end()) return nullptr;
    ULONG start = fit->second;
    ULONG have  = fit->first;
    remove_free(h, h.free_by_addr.find(start));
    if (have > want) add_free(h, start + want, have - want);
    h.used.emplace(start, HeapState::Used{held, want});
    h.in_use += held;
    h.high_water = std::max(h.high_water, start + want);
    unpoison(start, static_cast<ULONG>(size));
    return lin_to_ptr(start);
}

void arena_free(void* p) {
    if (p == nullptr) return;
    HeapState& h = heap_state();
    auto it      = h.used.find(ptr_to_lin(p));
    if (it == h.used.end()) {
        std::fprintf(stderr, "arena_free: %p is not a heap block\n", p);
        std::abort();
    }
    ULONG start = it->first;
    ULONG size  = it->second.span;
    h.in_use -= it->second.held;
    h.used.erase(it);
    poison(start, size);
    auto next = h.free_by_addr.lower_bound(start);
    if (next != h.free_by_addr.end() && start + size == next->first) {
        size += next->second;
        remove_free(h, next);
    }
    auto prev = h.free_by_addr.lower_bound(start);
    if (prev != h.free_by_addr.begin()) {
        --prev;
        if (prev->first + prev->second == start) {
            start = prev->first;
            size += prev->second;
            remove_free(h, prev);
        }
    }
    add_free(h, start, size);
}

size_t arena_bytes_in_use() {
    return heap_state().in_use;
}

void dpmi_reset() {
    // The BIOS data area below kDosMemoryBase and video memory from A0000h
    // belong to other devices and are left as they are.
    dos_state() = DosState{};
    unpoison(kDosMemoryBase, kConventionalTop - kDosMemoryBase);
    std::memset(arena_base() + kDosMemoryBase, 0, kConventionalTop - kDosMemoryBase);
    poison(kDosMemoryBase, kConventionalTop - kDosMemoryBase);
    HeapState& h = heap_state();
    // Hand the touched heap pages back; they read as zero again. Above the
    // high water mark nothing was ever unpoisoned.
    madvise(arena_base() + kHeapBase, h.high_water - kHeapBase, MADV_DONTNEED);
    poison(kHeapBase, h.high_water - kHeapBase);
    h = HeapState{};
}
