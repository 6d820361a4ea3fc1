// Loading a whole load table. Every failing entry is reported, so that one run
// lists all missing files of a table, and only then does the program end.
#include "library/files.h"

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

void LoadAllData(LoadFiles* table) {
    int errors = 0;
    for (LoadFiles* entry = table; entry->Start != nullptr; ++entry) {
        const SWORD result = LoadData(entry);
        if (result == kLoaded) continue;
        if (const char* format = failure_format(result)) std::printf(format, entry->FName);
        ++errors;
    }
    if (errors != 0) {
        std::printf("%d error(s) occured.exiting.\n", errors);
        FatalExit(1);
    }
}
