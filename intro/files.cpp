// The intro's build of the file and memory layer: blocks of exactly the size
// asked for (nothing is unpacked in place here), files read whole and never
// unpacked, and the two load tables of the program.
#include "intro/intro.h"

#include "library/files.h"
#include "library/sound.h"
#include "library/sprite.h"

#include "host/dos.h"
#include "host/dpmi.h"

#include <cstdio>
#include <cstring>

namespace intro {

ULONG TotalAllocation = 0;

UBYTE* font_data      = nullptr;
UBYTE* font_data_end  = nullptr;
UBYTE* font_table     = nullptr;
UBYTE* font_table_end = nullptr;
UBYTE* flic_stream    = nullptr;

// The caption texts use the font's codes 32 to 168: the table must hold a
// glyph for each.
LoadFiles intro_files[] = {
    {"data/mfnt-0.dat", &font_data, &font_data_end, 0, 0, 0},
    {"data/mfnt-0.tab", &font_table, &font_table_end, 0, 0, 0, {kCaptionGlyphs * sizeof(Sprite)}},
    {"*", &flic_stream, nullptr, kStreamWindow, 0, 0},
    {"", nullptr, nullptr, 0, 0, 0},
};

LoadFiles intro_sample_files[] = {
    {"data/isnds-0.dat", &sample_data, nullptr, 0, kLoadDosMemory, 0},
    {"data/isnds-0.tab", &sample_table, &sample_table_end, 0, 0, 0},
    {"", nullptr, nullptr, 0, 0, 0},
};

UBYTE* MyAlloc(ULONG n) {
    if (n > kArenaSize) return nullptr;
    void* block = arena_alloc(n);
    if (block == nullptr) return nullptr;
    TotalAllocation += n;
    return static_cast<UBYTE*>(block);
}

void MyFree(void* block, ULONG n) {
    if (block == nullptr) return;
    TotalAllocation -= n;
    arena_free(block);
}

SLONG MySeek(int handle, SLONG offset, int whence) {
    return dos_seek(handle, offset, whence);
}

namespace {

void release(LoadFiles* entry) {
    UBYTE*& block = *entry->Start;
    if (block == nullptr) return;
    if (entry->Flags & kLoadDosMemory)
        dpmi_free_dos(entry->Spare);
    else
        MyFree(block, entry->SLength);
    block = nullptr;
    if (entry->SEnd != nullptr) *entry->SEnd = nullptr;
}

SWORD allocate(LoadFiles* entry) {
    if (!(entry->Flags & kLoadDosMemory)) {
        *entry->Start = MyAlloc(entry->SLength);
        return *entry->Start ? kLoaded : kNoMemory;
    }
    const ULONG paragraphs = (entry->SLength + 15) / 16;
    UWORD segment = 0, selector = 0;
    if (paragraphs > 0xFFFF || dpmi_alloc_dos(UWORD(paragraphs), &segment, &selector) != 0)
        return kNoMemory;
    *entry->Start = lin_to_ptr(ULONG{segment} * 16);
    entry->Spare  = selector;
    return kLoaded;
}

} // namespace

SWORD LoadData(LoadFiles* entry) {
    release(entry);
    int handle = -1;
    if (entry->FName[0] != '*') {
        handle = MyOpen(entry->FName, kOpenRead);
        if (handle < 0) return kNotLoaded;
        const SLONG length = dos_filelength(handle);
        if (length < 0) {
            MyClose(handle);
            return kNotLoaded;
        }
        entry->SLength = ULONG(length);
    }
    if (allocate(entry) != kLoaded) {
        if (handle >= 0) MyClose(handle);
        return kNoMemory;
    }
    std::memset(*entry->Start, 0, entry->SLength);
    if (entry->SEnd != nullptr) *entry->SEnd = *entry->Start + entry->SLength;
    if (handle < 0) return kLoaded;
    const SLONG got = MyRead(handle, *entry->Start, entry->SLength);
    MyClose(handle);
    // A short read leaves the block held, as the entry's own; the caller ends
    // the program anyway.
    return got == SLONG(entry->SLength) ? kLoaded : kNotLoaded;
}

void LoadAllData(LoadFiles* table) {
    int errors = 0;
    for (LoadFiles* entry = table; entry->Start != nullptr; ++entry) {
        const SWORD result = intro::LoadData(entry);
        if (result == kLoaded && CheckLoadedFile(entry)) continue;
        if (result == kLoaded)
            release(entry); // a file that is not what its row says is not used
        else
            std::printf(result < 0 ? "not enough memory to allocate %s\n" : "%s not found\n",
                        entry->FName);
        ++errors;
    }
    if (errors == 0) return;
    std::printf("%d error(s) occured.exiting.\n", errors);
    FatalExit(1);
}

void FreeAllData(LoadFiles* table) {
    for (LoadFiles* entry = table; entry->Start != nullptr; ++entry)
        release(entry);
}

} // namespace intro
