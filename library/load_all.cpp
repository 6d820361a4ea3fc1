// Loading a whole load table. Every failing entry is reported, so that one run
// lists all missing files of a table, and only then does the program end.
#include "library/files.h"
#include "library/files_detail.h"

#include <cstdio>

namespace {

const char* failure_format(SWORD result) {
    switch (result) {
    case kLoadNoMemory: return "not enough memory to allocate %s\n";
    case kLoadMcbDamaged: return "memory control blocks damaged %s\n";
    case kLoadNoDescriptor: return "descriptors unavailiable %s\n";
    case kLoadNotFound: return "%s not found\n";
    case kLoadDamaged: return "ERROR decompressing %s\n";
    default: return nullptr;
    }
}

} // namespace

bool CheckLoadedFile(const LoadFiles* entry) {
    const UBYTE* data = *entry->Start;
    if (data == nullptr || entry->FName[0] == '*') return true;
    const FileRule& must = entry->Must;
    if (entry->SLength < must.least) {
        std::printf("%s is damaged: %u bytes, fewer than %u\n", entry->FName,
                    unsigned(entry->SLength), unsigned(must.least));
        return false;
    }
    const char* why = must.check != nullptr ? must.check(data, entry->SLength) : nullptr;
    if (why != nullptr) std::printf("%s is damaged: %s\n", entry->FName, why);
    return why == nullptr;
}

void LoadAllData(LoadFiles* table) {
    int errors = 0;
    for (LoadFiles* entry = table; entry->Start != nullptr; ++entry) {
        const SWORD result = LoadData(entry);
        if (result == kLoaded && CheckLoadedFile(entry)) continue;
        // A file that is not what its row says is not handed to the program.
        if (result == kLoaded) release_entry(entry);
        if (const char* format = failure_format(result)) std::printf(format, entry->FName);
        ++errors;
    }
    if (errors != 0) {
        std::printf("%d error(s) occured.exiting.\n", errors);
        FatalExit(1);
    }
}
