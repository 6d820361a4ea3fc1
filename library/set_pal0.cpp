// Palettes through the DAC's write index and data ports (6-bit components).
#include "library/screen.h"

#include "host/ports.h"
#include "host/video.h"

UBYTE* palette = nullptr;

namespace {
constexpr UWORD kDacWriteIndex = 0x3C8, kDacData = 0x3C9;

void load_dac(const UBYTE* pal, int colours) {
    outp(kDacWriteIndex, 0);
    for (int i = 0; i < 3 * colours; ++i)
        outp(kDacData, pal[i]);
}
} // namespace

void SetPalette(const UBYTE* pal) {
    if (pal == nullptr) return;
    if (ScreenMode & (kScreenHires | kScreenLowres)) {
        // Register i shows DAC colour i, so the 16 colours are the DAC's first 16.
        for (UBYTE i = 0; i < 16; ++i)
            bios_set_palette_register(i, i);
        load_dac(pal, 16);
    } else if (ScreenMode & kScreenMcga) {
        load_dac(pal, 256);
    }
}

void set_colour(UBYTE index, UBYTE red, UBYTE green, UBYTE blue) {
    outp(kDacWriteIndex, index);
    outp(kDacData, red);
    outp(kDacData, green);
    outp(kDacData, blue);
}
