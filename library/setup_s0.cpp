// Putting the VGA and the hi-res buffers into a known state.
#include "library/screen_detail.h"

#include <cstring>

void ResetVGARegisters() {
    outpw(0x3CE, 0xFF08); // bit mask: every bit from the CPU
    outpw(0x3CE, 0x0005); // write mode 0
}

void ClearWScreen(UBYTE* buffer, ULONG value) {
    if (!(ScreenMode & kScreenHires) || buffer == nullptr) return;
    for (ULONG i = 0; i < kWorkScreenSize; i += 4)
        std::memcpy(buffer + i, &value, 4);
}

void ClearScreen(ULONG value) {
    if (!(ScreenMode & kScreenHires)) return;
    ResetVGARegisters();
    UBYTE row[kVideoPlaneBytes];
    for (ULONG i = 0; i < kVideoPlaneBytes; i += 4)
        std::memcpy(row + i, &value, 4);
    for (UBYTE plane = 0; plane < 4; ++plane) {
        set_map_mask(UBYTE(1 << plane));
        vga_write_rect(0, kVideoPlaneBytes, row, kVideoPlaneBytes, kVideoPlaneBytes, 1);
    }
}
