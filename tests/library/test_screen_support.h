// Shared by the screen tests: a work block in the arena, the globals put back
// after each test, and per-pixel pictures to compare buffers with.
#pragma once

#include "library/draw.h"
#include "library/font.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sprite.h"

#include "host/dpmi.h"
#include "host/machine.h"
#include "host/video.h"
#include "tests/support/work_block.h"
#include "tools/forge/pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// A picture as colour indexes, row after row.
struct Canvas {
    int width, height;
    std::vector<int> px;
    Canvas(int w, int h, int fill = 0) : width(w), height(h), px(size_t(w * h), fill) {}
    int& at(int x, int y) { return px[size_t(y * width + x)]; }
    int at(int x, int y) const { return px[size_t(y * width + x)]; }
    bool operator==(const Canvas& o) const { return px == o.px; }
};

// The 640 x 400 picture of a hi-res layout buffer (plane p at p * plane_stride).
inline Canvas decode_planes(const UBYTE* buffer, ULONG plane_stride = kPlaneStride,
                            int rows = 400) {
    Canvas c(640, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 640; ++x)
            c.at(x, y) = planar_pixel(buffer, x, y, plane_stride);
    return c;
}

// The 400 used rows of the hi-res screen, as video memory holds them.
inline Canvas decode_video() {
    std::vector<UBYTE> planes(4 * kPlaneStride);
    for (int p = 0; p < 4; ++p)
        std::memcpy(&planes[size_t(p) * kPlaneStride], vga_plane(p) + kHiresScreenOffset,
                    kPlaneStride);
    return decode_planes(planes.data());
}

// Writes a canvas into a hi-res layout buffer.
inline void encode_planes(const Canvas& c, UBYTE* buffer) {
    std::memset(buffer, 0, kWorkScreenSize);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            for (int p = 0; p < 4; ++p)
                if (c.at(x, y) & (1 << p))
                    buffer[p * kPlaneStride + ULONG(y) * 80 + ULONG(x / 8)] |=
                        UBYTE(0x80 >> (x & 7));
}

// Prints the first differing pixel, so a failure says where.
inline ::testing::AssertionResult same_picture(const Canvas& got, const Canvas& want) {
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (got.at(x, y) != want.at(x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                     << got.at(x, y) << ", want " << want.at(x, y);
    return ::testing::AssertionSuccess();
}

// A busy test picture: colour by position.
inline Canvas pattern(int w, int h, int colours) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.at(x, y) = (x / 3 + y / 5 + x * y / 97) % colours;
    return c;
}

// Sprite pixel data kept in the arena so that Data is a real linear address.
struct ArenaSprites {
    std::vector<UBYTE*> blocks;
    Sprite add(const Bytes& data, int width, int height) {
        auto* p = static_cast<UBYTE*>(arena_alloc(data.size() + 16));
        std::memcpy(p, data.data(), data.size());
        blocks.push_back(p);
        return Sprite{ptr_to_lin(p), UBYTE(width), UBYTE(height)};
    }
    ~ArenaSprites() {
        for (UBYTE* p : blocks)
            arena_free(p);
    }
};

class ScreenTest : public ::testing::Test {
  protected:
    UBYTE* block = nullptr;

    void SetUp() override {
        host_reset();
        vga_reset();
        block   = attach_work_block(256);
        PScreen = lin_to_ptr(kVideoMemory + kHiresScreenOffset);
        SetGraphicsWindow(0, 0, 640, 400);
        CacheOriginCol = CacheOriginRow = 0;
    }
    void TearDown() override {
        PScreen    = nullptr;
        ScreenMode = kScreenHires;
        SetGraphicsWindow(0, 0, 640, 400);
        MouseSwap      = 1;
        MouseOldW      = 0;
        CurrentPointer = nullptr;
        MouseOldData   = nullptr;
        ScrSeg         = nullptr;
        ReqFont = ReqFont_end = nullptr;
        release_work_block(block);
    }

    void use_mcga() {
        ScreenMode = kScreenMcga;
        bios_set_video_mode(0x13);
        PScreen = lin_to_ptr(kVideoMemory);
    }
    void use_hires() {
        ScreenMode = kScreenHires;
        bios_set_video_mode(0x12);
        PScreen = lin_to_ptr(kVideoMemory + kHiresScreenOffset);
    }
    Canvas work() const { return decode_planes(WScreen); }
    Canvas mcga(const UBYTE* picture) const {
        Canvas c(320, 200);
        for (int i = 0; i < 64000; ++i)
            c.px[size_t(i)] = picture[i];
        return c;
    }
};
