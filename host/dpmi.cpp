// The DPMI host stand-in: the flat arena, conventional memory blocks with
// their selectors (functions 0100h, 0101h), the heap above the first MiB and the
// real-mode interrupt call (0300h).
//
// The allocators keep their bookkeeping outside the arena, so a program that
// writes past a block cannot corrupt them, and a bad free is caught at once.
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

namespace {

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
    std::unordered_map<ULONG, ULONG> used; // start -> size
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
    s.next_slot    = (static_cast<size_t>(slot) + 1) % s.blocks.size();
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
        give_dos_range(s, b.segment, b.paragraphs);
        b = DosBlock{};
        return 0;
    }
    return kDpmiBadSelector;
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
    if (!service) return false;
    service(regs);
    return true;
}

void dpmi_set_real_service(UBYTE number, RealModeService service) {
    real_services()[number] = service;
}

void arena_fail_alloc_after(int granted) {
    heap_state().fail_after = granted;
}

void* arena_alloc(size_t size) {
    if (size > kArenaSize - kHeapBase) return nullptr;
    HeapState& h = heap_state();
    if (h.fail_after >= 0 && h.fail_after-- == 0) return nullptr;
    ULONG want = std::max<ULONG>(kHeapAlign,
                                 (static_cast<ULONG>(size) + kHeapAlign - 1) & ~(kHeapAlign - 1));
    // Best fit, lowest address among equals: large file blocks come and go per
    // phase, and this keeps the big free range at the top intact for them.
    auto fit = h.free_by_size.lower_bound({want, 0});
    if (fit == h.free_by_size.end()) return nullptr;
    ULONG start = fit->second;
    ULONG have  = fit->first;
    remove_free(h, h.free_by_addr.find(start));
    if (have > want) add_free(h, start + want, have - want);
    h.used.emplace(start, want);
    h.in_use += want;
    h.high_water = std::max(h.high_water, start + want);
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
    ULONG size  = it->second;
    h.used.erase(it);
    h.in_use -= size;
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
    std::memset(arena_base() + kDosMemoryBase, 0, kConventionalTop - kDosMemoryBase);
    HeapState& h = heap_state();
    // Hand the touched heap pages back; they read as zero again.
    madvise(arena_base() + kHeapBase, h.high_water - kHeapBase, MADV_DONTNEED);
    h = HeapState{};
}
