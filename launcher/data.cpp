// The launcher's allocator and load tables.
#include "launcher/data.h"

#include "launcher/pchost.h"

#include "host/dpmi.h"
#include "library/files.h"
#include "library/files_detail.h"

#include <array>
#include <cstring>

namespace launcher {

// Hands out zeroed memory, from the heap first and conventional DOS memory second, and fills the
// blocks of a load table. LoadAllData passes each entry to LoadData, which clears a block for a
// name starting with '*' and otherwise reads a file, unpacking it if packed. Entries flagged
// kLoadDosMemory go straight to DPMI, keep their selector in Spare and stay out of this total and
// of g_dos_blocks. Freeing therefore needs Flags, SLength, FName and Spare as they were when the
// block was allocated.
ULONG TotalAllocation = 0;

namespace {

// A file's block has room to be unpacked in place behind its data.
constexpr ULONG kFileSlack     = 256;
constexpr ULONG kMaxParagraphs = 0xFFFF;
constexpr UWORD kNotAsked      = 0xFFFF; // no DPMI call was made (the size cannot be had)
constexpr UWORD kBadSegment    = 0x0009;

// Conventional blocks that MyAlloc handed out, with their selectors: only these
// go back through DPMI.
struct DosBlock {
    ULONG linear   = 0;
    UWORD selector = 0;
};
// A linear address of 0 marks a free slot.
std::array<DosBlock, kDpmiSelectors> g_dos_blocks;

std::FILE* g_answer_input = nullptr;

// Paragraphs for n bytes plus `extra`; false when more than a DOS block can
// hold, rather than a count cut to 16 bits.
bool paragraphs_for(ULONG n, ULONG extra, UWORD* paragraphs) {
    // The sum is 64 bits wide, so a size near 4 GB cannot wrap to a small count. With extra 15 the
    // division rounds up: 17 bytes give 32 / 16 = 2 paragraphs.
    const unsigned long long p = (static_cast<unsigned long long>(n) + extra) / 16;
    if (p > kMaxParagraphs) return false;
    *paragraphs = static_cast<UWORD>(p);
    return true;
}

UBYTE* alloc_conventional(ULONG n) {
    UWORD paragraphs = 0, segment = 0, selector = 0;
    const UWORD error = paragraphs_for(n, 15, &paragraphs)
                            ? dpmi_alloc_dos(paragraphs, &segment, &selector)
                            : kNotAsked;
    if (error == 0) {
        for (DosBlock& b : g_dos_blocks) {
            if (b.linear != 0) continue;
            // A real-mode segment counts 16-byte steps, so segment 0x1234 starts at linear
            // 0x12340.
            b = {ULONG{segment} * 16, selector};
            return lin_to_ptr(b.linear);
        }
        dpmi_free_dos(selector); // more blocks than descriptors: cannot happen
        return nullptr;
    }
    switch (error) {
    case kDpmiNoMemory:
    case kDpmiNoDescriptor: std::printf("failed Low mem Alloc\n"); break;
    case kDpmiMcbDamaged: std::printf("failed Low mem Alloc"); break;
    default:
        std::printf("Failed Alloc of %lu bytes, total alloc = %lu\n", static_cast<unsigned long>(n),
                    static_cast<unsigned long>(TotalAllocation));
        break;
    }
    return nullptr;
}

SWORD dpmi_result(UWORD error) {
    switch (error) {
    case 0: return kLoaded;
    case kDpmiNoMemory: return kLoadNoMemory;
    case kDpmiMcbDamaged: return kLoadMcbDamaged;
    case kDpmiNoDescriptor: return kLoadNoDescriptor;
    default: return kLoadUnknownError;
    }
}

// A DOS-memory entry's block of SLength + `extra` bytes.
SWORD alloc_entry_dos(LoadFiles* entry, ULONG extra, ULONG* capacity) {
    UWORD paragraphs = 0, segment = 0, selector = 0;
    // Too large a size is reported as lack of memory without asking DPMI.
    if (!paragraphs_for(entry->SLength, extra, &paragraphs)) return kLoadNoMemory;
    const SWORD result = dpmi_result(dpmi_alloc_dos(paragraphs, &segment, &selector));
    if (result != kLoaded) return result;
    *entry->Start = lin_to_ptr(ULONG{segment} * 16);
    entry->Spare  = selector;
    *capacity     = ULONG{paragraphs} * 16;
    return kLoaded;
}

// What an ordinary entry asked MyAlloc for: a file's block carries the slack.
ULONG entry_bytes(const LoadFiles* entry) {
    // Allocation and release both compute the size here, so SLength must not change while a block
    // is held. A file of 1000 bytes takes 1256, a '*' entry of 1000 takes just 1000.
    return entry->SLength + (entry->FName[0] == '*' ? 0 : kFileSlack);
}

// Nulls the table's pointer after freeing, so a second release of the same entry does nothing.
void release_block(LoadFiles* entry) {
    UBYTE*& block = *entry->Start;
    if (block == nullptr) return;
    if (entry->Flags & kLoadDosMemory)
        dpmi_free_dos(entry->Spare);
    else
        MyFree(block, entry_bytes(entry));
    block = nullptr;
}

SWORD alloc_entry(LoadFiles* entry, ULONG dos_extra, ULONG* capacity) {
    if (entry->Flags & kLoadDosMemory) return alloc_entry_dos(entry, dos_extra, capacity);
    // Keeps SLength plus slack within 32 bits; the largest length let through is 0xFFFFFEFF.
    if (entry->SLength > 0xFFFFFFFFu - kFileSlack) return kLoadNoMemory;
    UBYTE* block = MyAlloc(entry_bytes(entry));
    if (block == nullptr) return kLoadNoMemory;
    *entry->Start = block;
    *capacity     = entry_bytes(entry);
    return kLoaded;
}

// Reads the open file into its block, unpacking a packed one in place.
bool read_into(int handle, const FileShape& shape, UBYTE* block, ULONG capacity) {
    if (!shape.packed) {
        const SLONG got = MyRead(handle, block, shape.data_length);
        return got >= 0;
    }
    // The packed file is read whole into the block it unpacks in, so it must fit the capacity: for
    // 1000 unpacked bytes on the heap, at most 1256. A short read or an unpacked length other than
    // the announced one fails.
    if (shape.file_length > capacity ||
        MyRead(handle, block, shape.file_length) != static_cast<SLONG>(shape.file_length))
        return false;
    return unpack_in_place(block, shape.file_length, capacity) ==
           static_cast<SLONG>(shape.data_length);
}

SWORD load_file(LoadFiles* entry) {
    const int handle = MyOpen(entry->FName, kOpenRead);
    if (handle < 0) return kLoadNotFound;
    // The old block goes only once the file has opened, so a missing file leaves it in place. It
    // must go before SLength is overwritten, because its size is worked out from the old length.
    release_block(entry);
    FileShape shape{};
    if (!read_file_shape(handle, &shape)) {
        MyClose(handle);
        return kLoadNotFound;
    }
    entry->SLength     = shape.data_length;
    ULONG capacity     = 0;
    const SWORD result = alloc_entry(entry, 16 + kFileSlack, &capacity);
    if (result != kLoaded) {
        MyClose(handle);
        return result;
    }
    // Clears the slack as well as the data area.
    std::memset(*entry->Start, 0, capacity);
    const bool good = read_into(handle, shape, *entry->Start, capacity);
    MyClose(handle);
    if (!good) {
        release_block(entry);
        return kLoadDamaged;
    }
    // The end pointer lies one past the data, not past the slack.
    if (entry->SEnd != nullptr) *entry->SEnd = *entry->Start + entry->SLength;
    return kLoaded;
}

SWORD load_zeroed(LoadFiles* entry) {
    release_block(entry);
    ULONG capacity     = 0;
    // The extra 16 matters only for DOS memory, where it leaves at least one byte beyond SLength;
    // the heap path ignores it.
    const SWORD result = alloc_entry(entry, 16, &capacity);
    if (result != kLoaded) return result;
    std::memset(*entry->Start, 0, entry->SLength);
    if (entry->SEnd != nullptr) *entry->SEnd = *entry->Start + entry->SLength;
    return kLoaded;
}

// Waits for a typed line and drops it; the end of the input ends the wait too.
void wait_for_return() {
    std::fflush(stdout);
    std::FILE* in = g_answer_input ? g_answer_input : stdin;
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
    }
}

// Each text takes the entry's name; null tells LoadAllData that the failure was not one of memory.
const char* memory_failure(SWORD result) {
    switch (result) {
    case kLoadNoMemory: return "not enough memory to allocate %s\n";
    case kLoadMcbDamaged: return "memory control blocks damaged %s\n";
    case kLoadNoDescriptor: return "descriptors unavailiable %s\n";
    case kLoadUnknownError: return "Unknown Error %s\n";
    default: return nullptr;
    }
}

} // namespace

UBYTE* MyAlloc(ULONG n) {
    auto* block = static_cast<UBYTE*>(arena_alloc(n));
    if (block == nullptr) block = alloc_conventional(n);
    if (block == nullptr) return nullptr;
    std::memset(block, 0, n);
    TotalAllocation += n;
    return block;
}

void MyFree(void* block, ULONG n) {
    if (block == nullptr) return;
    const ULONG linear = ptr_to_lin(block);
    // The address alone tells the two kinds apart: heap blocks lie at or above kHeapBase,
    // conventional ones below it.
    if (linear >= kHeapBase) {
        TotalAllocation -= n;
        arena_free(block);
        return;
    }
    // Stays in force when no slot matches, so an unknown address is reported and never reaches
    // DPMI.
    UWORD error = kBadSegment;
    for (DosBlock& b : g_dos_blocks) {
        if (b.linear != linear) continue;
        error = dpmi_free_dos(b.selector);
        b     = DosBlock{};
        TotalAllocation -= n;
        break;
    }
    switch (error) {
    case 0: break;
    case kDpmiMcbDamaged: std::printf("\n Memory control blocks damaged\n"); break;
    case kBadSegment: std::printf("\n Invalid Memory Segment"); break;
    default: std::printf("\n Invalid  Selector"); break;
    }
}

SWORD LoadData(LoadFiles* entry) {
    return entry->FName[0] == '*' ? load_zeroed(entry) : load_file(entry);
}

int LoadAllData(LoadFiles* table) {
    int errors = 0;
    // The table ends at the entry whose Start is null. A failure does not stop the loop, so one
    // run reports every entry that fails.
    for (LoadFiles* entry = table; entry->Start != nullptr; ++entry) {
        const SWORD result = launcher::LoadData(entry);
        if (result == kLoaded) continue;
        ++errors;
        if (const char* format = memory_failure(result)) {
            std::printf(format, entry->FName);
            std::printf("Press return to continue\n");
            wait_for_return();
        } else if (result == kLoadDamaged) {
            std::printf("ERROR decompressing %s\n", entry->FName);
        } else {
            std::printf("%s not found\n", entry->FName);
        }
    }
    if (errors == 0) return 0;
    std::printf("%d error(s) occured.exiting.\n", errors);
    if (OldVideoMode != 0) ResetScreen();
    FatalExit(1);
}

void FreeAllData(LoadFiles* table) {
    for (LoadFiles* entry = table; entry->Start != nullptr; ++entry)
        release_block(entry);
}

void set_answer_input(std::FILE* in) {
    g_answer_input = in;
}

} // namespace launcher
