// The DPMI host stand-in: one flat memory arena addressed by 32-bit linear
// addresses, conventional DOS memory in its first MiB, and the real-mode
// interrupt call.
//
// Linear address 0 is the arena's base and stands for null. Conventional
// memory blocks (function 0100h) are paragraph-aligned and lie below A0000h;
// A0000h..FFFFFh is reserved for the video memory and the BIOS. The heap that
// the counting allocator uses lies above the first MiB.
#pragma once

#include "kalv/types.h"

#include <cstddef>

constexpr ULONG kArenaSize       = 128u << 20;
constexpr ULONG kConventionalTop = 0xA0000; // first byte past DOS memory
constexpr ULONG kHeapBase        = 0x100000;
// Function 0100h hands out blocks from here up to kConventionalTop; below it lie
// the interrupt table, the BIOS data area (0040:0000) and DOS itself.
constexpr ULONG kDosMemoryBase = 0x1000;
// Descriptors available for DOS memory blocks at one time.
constexpr int kDpmiSelectors = 256;

// DPMI error codes that function 0100h can return.
constexpr UWORD kDpmiMcbDamaged   = 0x0007;
constexpr UWORD kDpmiNoMemory     = 0x0008;
constexpr UWORD kDpmiNoDescriptor = 0x8011;
// Error code of function 0101h for a selector that holds no DOS block.
constexpr UWORD kDpmiBadSelector = 0x8022;

// Linear address <-> pointer. Only addresses inside the arena are valid (the
// address just past its end included, as the end of a range); lin_to_ptr(0) and
// ptr_to_lin(nullptr) are null. A pointer outside the arena maps to 0.
UBYTE* lin_to_ptr(ULONG linear);
ULONG ptr_to_lin(const void* p);
// True when [linear, linear + size) lies inside the arena (and linear != 0).
bool lin_range_ok(ULONG linear, ULONG size);

// Function 0100h: allocate `paragraphs` of DOS memory. On success returns 0 and
// sets the real-mode segment (linear address = segment * 16) and a selector.
// On failure returns one of the error codes above; with kDpmiNoMemory,
// *largest is set to the largest block available (in paragraphs).
UWORD dpmi_alloc_dos(UWORD paragraphs, UWORD* segment, UWORD* selector, UWORD* largest = nullptr);
// Function 0101h: free the block of a selector. Returns 0 or kDpmiBadSelector.
UWORD dpmi_free_dos(UWORD selector);
// Paragraphs of DOS memory free in all (for tests).
ULONG dpmi_dos_free_paragraphs();
// Tests provoke an error: the next function 0100h call returns `code`.
void dpmi_fail_next_alloc(UWORD code);

// The real-mode register set of function 0300h.
struct RealModeRegs {
    ULONG edi, esi, ebp, reserved, ebx, edx, ecx, eax;
    UWORD flags, es, ds, fs, gs, ip, cs, sp, ss;
};
using RealModeService = void (*)(RealModeRegs& regs);
// Function 0300h: simulate a real-mode interrupt. Returns false (carry set)
// when nothing serves that interrupt; otherwise the service fills `regs`.
bool dpmi_real_int(UBYTE number, RealModeRegs& regs);
// A host device (NetBIOS) installs the real-mode service of an interrupt.
void dpmi_set_real_service(UBYTE number, RealModeService service);

// The heap above the first MiB, for the counting allocator. Blocks are 16-byte
// aligned; null when the arena is exhausted. Freeing a pointer that is not a
// live heap block ends the program with a message (a fault of the caller);
// freeing null does nothing.
void* arena_alloc(size_t size);
void arena_free(void* p);
size_t arena_bytes_in_use(); // bytes held by live blocks, rounded to 16
// Tests provoke a refusal: after `granted` more heap blocks the next one is
// refused (once); -1 cancels.
void arena_fail_alloc_after(int granted);

// Back to power-on state: conventional memory and heap empty and zeroed (tests).
// The first kDosMemoryBase bytes, video memory and the installed real-mode
// services stay as they are.
void dpmi_reset();
