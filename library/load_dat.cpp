// Loading one entry of a load table: a zeroed block for a "*" entry, or a data
// file read into a block of its unpacked length and unpacked in place.
#include "library/files.h"
#include "library/files_detail.h"

#include "host/dpmi.h"

#include <cstring>

namespace {

// Conventional memory is asked for in paragraphs: the length plus `extra`
// bytes, in 16-byte units. The three DPMI failures keep their own results.
SWORD allocate_dos(LoadFiles* entry, ULONG extra, ULONG* capacity) {
    const unsigned long long paragraphs =
        (static_cast<unsigned long long>(entry->SLength) + extra) / 16;
    if (paragraphs > 0xFFFF) return kLoadNoMemory;
    UWORD segment = 0, selector = 0;
    switch (dpmi_alloc_dos(static_cast<UWORD>(paragraphs), &segment, &selector)) {
    case 0: break;
    case kDpmiMcbDamaged: return kLoadMcbDamaged;
    case kDpmiNoDescriptor: return kLoadNoDescriptor;
    default: return kLoadNoMemory;
    }
    *entry->Start = lin_to_ptr(ULONG{segment} * 16);
    entry->Spare  = selector;
    *capacity     = static_cast<ULONG>(paragraphs) * 16;
    return kLoaded;
}

SWORD allocate_block(LoadFiles* entry, ULONG dos_extra, ULONG* capacity) {
    if (entry->Flags & kLoadDosMemory) return allocate_dos(entry, dos_extra, capacity);
    UBYTE* block = MyAlloc(entry->SLength);
    if (block == nullptr) return kLoadNoMemory;
    *entry->Start = block;
    *capacity     = entry->SLength + kAllocSlack;
    return kLoaded;
}

void set_end(LoadFiles* entry) {
    if (entry->SEnd != nullptr) *entry->SEnd = *entry->Start + entry->SLength;
}

SWORD load_zeroed(LoadFiles* entry) {
    release_entry(entry);
    ULONG capacity  = 0;
    const SWORD got = allocate_block(entry, 16, &capacity);
    if (got != kLoaded) return got;
    set_end(entry);
    std::memset(*entry->Start, 0, entry->SLength);
    return kLoaded;
}

// Reads the file into its freshly allocated block. A packed image must fit the
// block before it is unpacked there; a plain file shorter than it claimed has
// its tail zeroed rather than left as whatever the block held.
bool read_contents(int handle, const FileShape& shape, UBYTE* block, ULONG capacity) {
    if (!shape.packed) {
        const SLONG got  = MyRead(handle, block, shape.data_length);
        const ULONG read = got < 0 ? 0 : static_cast<ULONG>(got);
        std::memset(block + read, 0, shape.data_length - read);
        return true;
    }
    if (shape.file_length > capacity) return false;
    if (MyRead(handle, block, shape.file_length) != static_cast<SLONG>(shape.file_length))
        return false;
    return unpack_in_place(block, shape.file_length, capacity) ==
           static_cast<SLONG>(shape.data_length);
}

SWORD load_file(LoadFiles* entry) {
    const int handle = MyOpen(entry->FName, kOpenRead);
    if (handle < 0) return kLoadNotFound;
    release_entry(entry);
    FileShape shape{};
    if (!read_file_shape(handle, &shape)) {
        MyClose(handle);
        return kLoadNotFound;
    }
    entry->SLength  = shape.data_length;
    ULONG capacity  = 0;
    const SWORD got = allocate_block(entry, 16 + kAllocSlack, &capacity);
    if (got != kLoaded) {
        MyClose(handle);
        return got;
    }
    set_end(entry);
    if (entry->Flags & kLoadDosMemory) std::memset(*entry->Start, 0, entry->SLength);
    const bool good = read_contents(handle, shape, *entry->Start, capacity);
    MyClose(handle);
    if (!good) {
        // Damaged data is not handed to the program as if it were the file.
        release_entry(entry);
        return kLoadDamaged;
    }
    return kLoaded;
}

} // namespace

SWORD LoadData(LoadFiles* entry) {
    if (entry->FName[0] == '*') return load_zeroed(entry);
    return load_file(entry);
}
