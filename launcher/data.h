// The launcher's own builds of the counting allocator and the load-table
// routines. They differ from the library's: MyAlloc takes no slack and falls
// back to conventional memory when the heap has none; LoadData adds the slack
// for files itself and reports unknown DPMI errors; LoadAllData waits for
// Return after a memory failure. Files, unpacking and LoadFileAt are the
// library's.
#pragma once

#include "kalv/load_files.h"
#include "kalv/types.h"

#include <cstdio>

namespace launcher {

// Bytes handed out by MyAlloc and not given back.
extern ULONG TotalAllocation;

// A result of LoadData besides the library's: a DPMI error of no known kind.
constexpr SWORD kLoadUnknownError = -9;

// n zeroed bytes from the heap, or from conventional memory when the heap has
// none (its selector remembered with it); null, after a message, when neither.
UBYTE* MyAlloc(ULONG n);
// Gives a MyAlloc block back (n as requested): to the heap, or through DPMI
// for a conventional block that MyAlloc handed out.
void MyFree(void* block, ULONG n);

// 1 loaded; 0 not found; -1, -2, -3 the three DPMI failures; -9 another DPMI
// error; kLoadDamaged for a packed file that does not unpack.
SWORD LoadData(LoadFiles* entry);
// Loads a table; on any failure prints the count and ends the launcher with
// exit code 1 (the video mode set back first). Returns 0.
int LoadAllData(LoadFiles* table);
void FreeAllData(LoadFiles* table);

// Where "Press return to continue" reads its line: standard input, or what a
// test gives.
void set_answer_input(std::FILE* in);

} // namespace launcher
