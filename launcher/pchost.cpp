// The launcher's screen, palette, mouse range and keyboard.
#include "launcher/pchost.h"

#include "launcher/data.h"

#include "host/keyboard.h"
#include "host/machine.h"
#include "host/mouse.h"
#include "host/ports.h"
#include "host/video.h"
#include "library/draw.h"
#include "library/screen.h"

namespace launcher {

UWORD OldVideoMode = 0;
SWORD ScreenWidth  = 0;
SWORD ScreenHeight = 0;
UBYTE Inkey        = 0;
UBYTE Shift        = 0;
UBYTE ascii        = 0;

// Set-1 scan code to character, UK layout; 0 for keys without one.
const UBYTE inkey_asckey[128] = {
    0,   27,  '1', '2', '3', '4', '5',  '6', '7',  '8', '9', '0', '-', '=', 8,   9,   // 00
    'q', 'w', 'e', 'r', 't', 'y', 'u',  'i', 'o',  'p', '[', ']', 13,  0,   'a', 's', // 10
    'd', 'f', 'g', 'h', 'j', 'k', 'l',  ';', '\'', '`', 0,   '#', 'z', 'x', 'c', 'v', // 20
    'b', 'n', 'm', ',', '.', '/', 0,    '*', 0,    ' ', 0,   0,   0,   0,   0,   0,   // 30
    0,   0,   0,   0,   0,   0,   0,    '7', '8',  '9', '-', '4', '5', '6', '+', '1', // 40
    '2', '3', '0', '.', 0,   0,   '\\', 0,   0,    0,   0,   0,   0,   0,   0,   0,   // 50
    0,   0,   0,   0,   0,   0,   0,    0,   0,    0,   0,   0,   0,   0,   0,   0,   // 60
    0,   0,   0,   0,   0,   0,   0,    0,   0,    0,   0,   0,   0,   0,   0,   0,   // 70
};

LoadFiles host_files[] = {
    {"*palette.dat", &palette, nullptr, 768, 0, 0},
    {"*W_SCREEN", &WScreen, nullptr, 64000, 0, 0},
    {},
};

namespace {

constexpr UWORD kDacIndex    = 0x3C8;
constexpr UWORD kDacData     = 0x3C9;
constexpr UWORD kInputStatus = 0x3DA;
constexpr UBYTE kRetrace     = 0x08;

// The mouse range by screen mode (the launcher never shows a pointer, but
// sets the range as the library does).
struct MouseRange {
    UBYTE mode;
    SWORD x_max, y_max;
};
constexpr MouseRange kMouseRanges[] = {
    {kScreenMcga, 640, 400},
    {kScreenLowres, 640, 400},
    {kScreenHires, 640, 480},
    {8, 5120, 3840},
};

// BIOS shift flags (function 12h): right and left shift, ctrl, alt.
constexpr UWORD kShiftKeys = 0x0003;
constexpr UWORD kCtrlKey   = 0x0004;
constexpr UWORD kAltKey    = 0x0008;

} // namespace

void setup_host() {
    ScreenMode = kScreenMcga;
    launcher::LoadAllData(host_files);
    SetupScreenMCGA(palette);
}

void reset_host() {
    launcher::FreeAllData(host_files);
}

void SetupScreenMCGA(const UBYTE* pal) {
    if (OldVideoMode == 0) OldVideoMode = bios_get_video_mode();
    bios_set_video_mode(kBiosMcga);
    ScreenWidth  = kMcgaWidth;
    ScreenHeight = kMcgaHeight;
    SetPaletteMCGA(pal);
    SetMouseLimits();
    SetGraphicsWindow(0, 0, kMcgaWidth, kMcgaHeight);
}

void ResetScreen() {
    bios_set_video_mode(static_cast<UBYTE>(OldVideoMode));
}

void SetPaletteMCGA(const UBYTE* pal) {
    if (pal == nullptr) return;
    outp(kDacIndex, 0);
    for (ULONG i = 0; i < 768; ++i)
        outp(kDacData, pal[i]);
}

void SetMouseLimits() {
    for (const MouseRange& r : kMouseRanges) {
        if (!(ScreenMode & r.mode)) continue;
        mouse_set_x_range(0, r.x_max);
        mouse_set_y_range(0, r.y_max);
        return;
    }
}

void wait_retrace() {
    // The end of a retrace in progress is polled for: it lasts a twelfth of a
    // frame, and a wait that let time jump would skip past whole frames.
    while (inp(kInputStatus) & kRetrace) {
    }
    WaitVbi();
}

void DosKeyboard() {
    const UWORD flags = bios_shift_flags();
    Shift     = static_cast<UBYTE>(((flags & kShiftKeys) ? 1 : 0) | ((flags & kCtrlKey) ? 2 : 0) |
                               ((flags & kAltKey) ? 4 : 0));
    Inkey     = 0;
    UWORD key = 0;
    if (bios_peek_key_ext(&key)) Inkey = static_cast<UBYTE>(bios_get_key_ext() >> 8);
}

UBYTE Keyboard() {
    DosKeyboard();
    return Inkey < 0x80 ? inkey_asckey[Inkey] : 0;
}

void get_input() {
    ascii = Keyboard();
}

void OpenKeyboard() {}
void CloseKeyboard() {}

} // namespace launcher
