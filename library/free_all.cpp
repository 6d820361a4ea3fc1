// Freeing a load table as a whole when its phase ends.
#include "library/files.h"
#include "library/files_detail.h"

#include "host/dpmi.h"

void release_entry(LoadFiles* entry) {
    UBYTE*& block = *entry->Start;
    if (block == nullptr) return;
    if (entry->Flags & kLoadDosMemory)
        dpmi_free_dos(entry->Spare);
    else
        MyFree(block, entry->SLength);
    block = nullptr;
}

void FreeAllData(LoadFiles* table) {
    for (LoadFiles* entry = table; entry->Start != nullptr; ++entry)
        release_entry(entry);
}
