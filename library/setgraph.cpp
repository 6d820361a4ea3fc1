// Setting the BIOS video mode; the mouse range is the logical 640 x 400 space
// in every mode.
#include "library/screen.h"

#include "host/mouse.h"
#include "host/video.h"

UBYTE ScreenMode   = kScreenHires;
UBYTE* WScreen     = nullptr;
UBYTE* PScreen     = nullptr;
UBYTE* PanelBuffer = nullptr;
UBYTE* TileCache   = nullptr;

void SetVideoMode(UWORD bios_mode) {
    bios_set_video_mode(UBYTE(bios_mode));
    mouse_set_x_range(0, 638);
    mouse_set_y_range(0, 398);
}

UBYTE GetVideoMode() {
    return bios_get_video_mode();
}
