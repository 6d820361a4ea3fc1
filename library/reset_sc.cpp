// Shut-down: the video mode found at start-up is set again.
#include "library/screen.h"

#include "host/video.h"

void ResetScreen(UBYTE bios_mode) {
    bios_set_video_mode(bios_mode);
}
