// The hi-res work block of the mission screens, for tests and benchmarks that
// draw into it, and the pixels of its planar layout.
#pragma once

#include "host/dpmi.h"
#include "library/screen.h"

#include <cstring>

// A zeroed work block in the arena with `slack` bytes behind it; WScreen,
// PanelBuffer and TileCache point into it and the screen mode is hi-res.
inline UBYTE* attach_work_block(ULONG slack) {
    auto* block = static_cast<UBYTE*>(arena_alloc(kWorkBlockSize + slack));
    std::memset(block, 0, kWorkBlockSize + slack);
    WScreen     = block;
    PanelBuffer = block + kPanelBufferOffset;
    TileCache   = block + kTileCacheOffset;
    ScreenMode  = kScreenHires;
    return block;
}

// Undoes attach_work_block.
inline void release_work_block(UBYTE* block) {
    WScreen = PanelBuffer = TileCache = nullptr;
    arena_free(block);
}

// The colour of pixel (x, y) of a buffer in the hi-res layout: rows of 80
// bytes, plane p at p * plane_stride, the leftmost pixel in the top bit.
inline int planar_pixel(const UBYTE* buffer, int x, int y, ULONG plane_stride = kPlaneStride) {
    int v = 0;
    for (int p = 0; p < 4; ++p)
        if (buffer[p * plane_stride + ULONG(y) * 80 + ULONG(x / 8)] & (0x80 >> (x % 8)))
            v |= 1 << p;
    return v;
}
