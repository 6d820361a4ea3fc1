// What the screen modules share among themselves: where PScreen lies in video
// memory, and the VGA register writes the presents use.
#pragma once

#include "kalv/types.h"

#include "host/dpmi.h"
#include "host/ports.h"
#include "host/video.h"
#include "library/screen.h"

// Offset of a picture pointer from the start of video memory (A0000h), or -1
// when it does not point there.
inline SLONG video_offset(const UBYTE* picture) {
    ULONG lin = ptr_to_lin(picture);
    if (lin < kVideoMemory || lin >= kVideoMemory + kVideoWindow) return -1;
    return SLONG(lin - kVideoMemory);
}

// Sequencer map mask: the planes a CPU write reaches (1, 2, 4, 8 one by one).
inline void set_map_mask(UBYTE mask) {
    outpw(0x3C4, UWORD(0x02 | (mask << 8)));
}
// Graphics controller read-map select (plane 0..3).
inline void set_read_map(UBYTE plane) {
    outpw(0x3CE, UWORD(0x04 | (plane << 8)));
}

// Copies `rows` rows of `width` bytes of each plane of a hi-res layout buffer
// (80-byte rows, planes 32,000 apart) to video memory at `video` (80-byte
// rows), plane by plane with its map mask.
void planes_to_video(const UBYTE* buffer, ULONG video, ULONG width, ULONG rows);
