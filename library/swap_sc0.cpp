// Presenting: copies from the work screen to video memory (whole, by dirty
// cells, the panel strip), from the second buffer into the work screen (panel,
// tile-cache cells), and the left-edge save around a pointer at the right end.
#include "library/screen_detail.h"

#include <cstring>

SLONG CacheOriginCol = 0;
SLONG CacheOriginRow = 0;

namespace {

constexpr ULONG kBandRows   = 8;  // a whole-screen copy goes in bands of 8 rows
constexpr ULONG kCellBytes  = 4;  // a map-view cell: 32 pixels ...
constexpr ULONG kCellRows   = 16; // ... by 16 rows
constexpr ULONG kViewByte   = 16; // the map view starts at x 128
constexpr ULONG kPanelBytes = 16;
constexpr ULONG kRingCols = 16, kRingRows = 25;
constexpr ULONG kRingRowBytes = kCellRows * kRowBytes; // 1,280
constexpr SLONG kEdgeRows = 17, kEdgeBytes = 4;

UBYTE left_edge[kEdgeRows * 4 * kEdgeBytes]; // 272 bytes

bool hires() {
    return (ScreenMode & kScreenHires) && WScreen != nullptr;
}

// Copies a rectangle of every plane between two hi-res layout buffers.
void buffer_rect(UBYTE* dst, const UBYTE* src, ULONG width, ULONG rows) {
    for (ULONG p = 0; p < 4; ++p)
        for (ULONG r = 0; r < rows; ++r)
            std::memcpy(dst + p * kPlaneStride + r * kRowBytes,
                        src + p * kPlaneStride + r * kRowBytes, width);
}

} // namespace

void planes_to_video(const UBYTE* buffer, ULONG video, ULONG width, ULONG rows) {
    for (UBYTE p = 0; p < 4; ++p) {
        set_map_mask(UBYTE(1 << p));
        vga_write_rect(video, kRowBytes, buffer + p * kPlaneStride, kRowBytes, width, rows);
    }
}

void SwapScreens() {
    if (ScreenMode & kScreenHires) SwapScreensVres16();
}

void SwapScreensVres16() {
    SLONG video = video_offset(PScreen);
    if (!hires() || video < 0) return;
    ResetVGARegisters();
    for (ULONG band = 0; band < kHiresRows / kBandRows; ++band) {
        ULONG at = band * kBandRows * kRowBytes;
        for (UBYTE p = 0; p < 4; ++p) {
            set_map_mask(UBYTE(1 << p));
            vga_write_rect(ULONG(video) + at, kBandRows * kRowBytes,
                           WScreen + p * kPlaneStride + at, kBandRows * kRowBytes,
                           kBandRows * kRowBytes, 1);
        }
    }
}

// A plain copy whatever ScreenMode says: the cut-scene player and the intro
// show 320 x 200 pictures with it before any screen mode is chosen.
void SwapScreensMCGA() {
    if (WScreen == nullptr) return;
    vga_write_rect(0, kMcgaSize, WScreen, kMcgaSize, kMcgaSize, 1);
}

void SwapDirtyCells(SBYTE* counters, SLONG band) {
    SLONG video = video_offset(PScreen);
    if (!hires() || video < 0 || counters == nullptr || band < 0 || band >= SLONG(kRingRows))
        return;
    ULONG row_at = ULONG(band) * kRingRowBytes + kViewByte;
    for (UBYTE p = 0; p < 4; ++p) {
        set_map_mask(UBYTE(1 << p));
        const UBYTE* plane = WScreen + p * kPlaneStride;
        for (ULONG cell = 0; cell < kRingCols; ++cell) {
            if (counters[cell] <= 0) continue;
            ULONG at = row_at + cell * kCellBytes;
            vga_write_rect(ULONG(video) + at, kRowBytes, plane + at, kRowBytes, kCellBytes,
                           kCellRows);
            if (p == 3) --counters[cell];
        }
    }
}

void SwapPanel() {
    SLONG video = video_offset(PScreen);
    if (!hires() || video < 0) return;
    planes_to_video(WScreen, ULONG(video), kPanelBytes, kHiresRows);
}

void CopyPanel() {
    if (!hires() || PanelBuffer == nullptr) return;
    buffer_rect(WScreen, PanelBuffer, kPanelBytes, kHiresRows);
}

void CopyCacheCell(SLONG col, SLONG row) {
    if (!hires() || TileCache == nullptr) return;
    ULONG ring_col = ULONG(col + CacheOriginCol) % kRingCols;
    ULONG ring_row = ULONG(row + CacheOriginRow);
    if (ring_row >= kRingRows) ring_row -= kRingRows;
    buffer_rect(WScreen + ULONG(row) * kRingRowBytes + kViewByte + ULONG(col) * kCellBytes,
                TileCache + ring_row * kRingRowBytes + ring_col * kCellBytes, kCellBytes,
                kCellRows);
}

void CopyCacheRect(SLONG src_col, SLONG src_row, SLONG dst_col, SLONG dst_row, SLONG width,
                   SLONG height) {
    if (!hires() || TileCache == nullptr || width <= 0 || height <= 0) return;
    buffer_rect(WScreen + ULONG(dst_row) * kRingRowBytes + ULONG(dst_col) * kCellBytes,
                TileCache + ULONG(src_row) * kRingRowBytes + ULONG(src_col) * kCellBytes,
                ULONG(width) * kCellBytes, ULONG(height) * kCellRows);
}

void SaveLeftEdge(SLONG y) {
    if (!hires()) return;
    for (SLONG r = 0; r < kEdgeRows && y + r < SLONG(kHiresRows); ++r) {
        if (y + r < 0) continue;
        for (ULONG p = 0; p < 4; ++p)
            std::memcpy(left_edge + (r * 4 + p) * kEdgeBytes,
                        WScreen + p * kPlaneStride + ULONG(y + r) * kRowBytes, kEdgeBytes);
    }
}

void RestoreLeftEdge(SLONG y) {
    if (!hires()) return;
    for (SLONG r = 0; r < kEdgeRows && y + r < SLONG(kHiresRows); ++r) {
        if (y + r < 0) continue;
        for (ULONG p = 0; p < 4; ++p)
            std::memcpy(WScreen + p * kPlaneStride + ULONG(y + r) * kRowBytes,
                        left_edge + (r * 4 + p) * kEdgeBytes, kEdgeBytes);
    }
}
