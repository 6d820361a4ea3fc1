// Data files and memory: load tables, the counting allocator, blocks of
// conventional DOS memory, the thin file wrappers and the relocation of sprite
// tables after they are loaded.
//
// Every data file may be stored plain or RNC method-1 packed; a packed file is
// read into a block of its unpacked length (plus the allocator's slack) and
// unpacked in place.
#pragma once

#include "kalv/load_files.h"
#include "kalv/types.h"

#include "host/dos.h" // the open modes of MyOpen

struct Sprite; // the sprite table entry (library/sprite.h)

// ---- Counting allocator ----------------------------------------------------

// Bytes handed out by MyAlloc and not yet given back (without the slack).
extern ULONG TotalAllocation;
// Slack behind every MyAlloc block, so that a packed file can be unpacked in
// place.
constexpr ULONG kAllocSlack = 256;

// A block of n bytes with kAllocSlack bytes behind it, in the arena above the
// first MiB (so its linear address is real); null when it cannot be had. Only
// a successful allocation is counted.
UBYTE* MyAlloc(ULONG n);
// Gives a MyAlloc block back; n as it was requested. A null block is ignored.
void MyFree(void* block, ULONG n);

// ---- File wrappers (no text translation, sharing deny-none) ----------------

// mode: kOpenRead (0x200), kOpenRdWr (0x202) or kOpenCreate (0x222: the file is
// first created empty or truncated). Returns a handle or -1.
int MyOpen(const char* name, UWORD mode);
SLONG MyRead(int handle, void* buffer, ULONG n);        // bytes read (-1 on error)
SLONG MyWrite(int handle, const void* buffer, ULONG n); // bytes written (-1 on error)
void MyClose(int handle);

// ---- Load tables -----------------------------------------------------------

// Results of LoadData.
constexpr SWORD kLoaded           = 1;
constexpr SWORD kLoadNotFound     = 0;  // the file cannot be opened
constexpr SWORD kLoadNoMemory     = -1; // not enough memory (or a length that cannot be allocated)
constexpr SWORD kLoadMcbDamaged   = -2; // DOS memory control blocks damaged
constexpr SWORD kLoadNoDescriptor = -3; // no descriptor available
constexpr SWORD kLoadDamaged      = -4; // packed data that does not unpack; nothing is kept

// Loads one entry (see LoadFiles): a "*" entry allocates SLength zeroed bytes;
// a file entry reads the file, unpacked, into a block of its unpacked length
// and rewrites SLength. An entry whose variable is already set is freed first.
SWORD LoadData(LoadFiles* entry);
// Loads every entry of a table in order, prints one message per failing entry
// ("not enough memory to allocate %s\n", "memory control blocks damaged %s\n",
// "descriptors unavailiable %s\n", "%s not found\n", "ERROR decompressing %s\n",
// or CheckLoadedFile's line for a file that breaks its row's rule),
// and when any failed prints "%d error(s) occured.exiting.\n" and ends the
// program through FatalExit(1).
void LoadAllData(LoadFiles* table);
// Whether a loaded entry is what its row's rule says it must be (FileRule);
// when not, prints "%s is damaged: reason\n" with the name. LoadAllData then
// frees the entry and counts it as a failing one.
bool CheckLoadedFile(const LoadFiles* entry);
// Frees every loaded entry of a table and sets its variable back to null.
void FreeAllData(LoadFiles* table);

// ---- Single files ----------------------------------------------------------

// Results of LoadFileAt besides a length.
constexpr SLONG kFileNotFound = -1; // cannot be opened (nothing printed)
constexpr SLONG kFileDamaged  = -2; // packed data that does not unpack ("ERROR decompressing %s\n")
constexpr SLONG kFileTooLarge =
    -3; // the data (or the in-place unpacking) needs more than dest_size

// Reads a whole file into dest, a buffer of dest_size bytes that the caller
// owns, and unpacks it there when it is packed. Never writes past dest_size.
// Returns the length of the data now at dest, or one of the codes above.
SLONG LoadFileAt(const char* name, void* dest, ULONG dest_size);
// The unpacked length of a packed file, the length of a plain file; -1 (after
// "ERROR opening %s\n") when it cannot be opened. An unpacked length of 2 GiB or
// more cannot be told in an SLONG and gives -2.
SLONG RncFileLength(const char* name);

// ---- Sprite tables ---------------------------------------------------------

// Adds base (a linear address) to the Data field of every sprite from first up
// to, not including, end.
void RelocateSprites(Sprite* first, Sprite* end, ULONG base);
// RelocateSprites, then every picture's sizes doubled, for tables stored at
// 320 x 200 sizes and drawn in 640 x 400 units (a picture over 127 pixels is
// emptied). Whole entries only, as RelocateSprites.
void RelocateDoubledSprites(Sprite* first, Sprite* end, ULONG base);
// In screen modes 2 and 4 only: Data += base + 20 and SHeight = 32 for every
// pointer sprite; in other modes the table is left as loaded.
void RelocatePointerSprites(Sprite* first, Sprite* end, ULONG base);

// ---- Ending the program after a fatal error --------------------------------

// The program installs what undoes its start-up (handlers, timer rate, video
// mode) in the shut-down order; FatalExit runs it, then ends the program.
using FatalCleanup = void (*)();
void SetFatalCleanup(FatalCleanup cleanup);
// How the program finally ends (default: the host is shut down and the
// process exits with the code). Tests put a routine here that throws.
using ProgramEnd = void (*)(int code);
void SetProgramEnd(ProgramEnd end);
[[noreturn]] void FatalExit(int code);
