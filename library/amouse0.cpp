// The pointer: the background under it saved and written back, and the
// pointer drawn into the work screen before a present (PlaceMouse) or straight
// onto the screen by the mouse handler between frames (DrawMouse). In hi-res
// the handler composes the pointer in a small window read from the screen.
#include "library/pointer.h"
#include "library/pointer_detail.h"

#include "library/input.h"
#include "library/screen_detail.h"

#include <algorithm>
#include <cstring>

UWORD MouseSwap        = 1;
Sprite* CurrentPointer = nullptr;
SWORD MouseOldX = 0, MouseOldY = 0;
UWORD MouseOldW     = 0;
UBYTE* ScrSeg       = nullptr;
UBYTE* MouseOldData = nullptr;
UBYTE pointer_window[4 * kPointerWindowPlane + 16];
UBYTE* pointer_sprites         = nullptr;
UBYTE* pointer_sprites_end     = nullptr;
UBYTE* pointer_sprite_data     = nullptr;
UBYTE* pointer_sprite_data_end = nullptr;

namespace {

constexpr SLONG kBox = 48; // hi-res: the saved box is at most 48 x 48 pixels

// In hi-res the pointer's hot spot is 16 pixels into the sprite (32 at low-res
// scale); a corner left of the screen is moved to the end of the row, where
// the blitter's run-on brings the pointer back at the left edge.
void box_corner(SLONG& x, SLONG& y) {
    x = MMouseX, y = MMouseY;
    if (ScreenMode & kScreenMcga) return;
    SLONG offset = (ScreenMode & kScreenHires) ? 16 : 32;
    x -= offset, y -= offset;
    if (x < 0) x += 640;
}

void save_planes(const UBYTE* picture, const PointerBox& b) {
    SLONG plane = b.rows * b.bytes;
    if (picture == WScreen || video_offset(picture) < 0) {
        bool low     = ScreenMode & kScreenLowres;
        SLONG pitch  = low ? SLONG(kLowresRowBytes) : SLONG(kRowBytes);
        SLONG stride = low ? SLONG(kLowresPlaneStride) : SLONG(kPlaneStride);
        for (SLONG p = 0; p < 4; ++p)
            for (SLONG r = 0; r < b.rows; ++r)
                std::memcpy(MouseOldData + p * plane + r * b.bytes,
                            picture + p * stride + (b.row + r) * pitch + b.byte, size_t(b.bytes));
        return;
    }
    ULONG at = ULONG(video_offset(picture) + b.row * SLONG(kRowBytes) + b.byte);
    for (UBYTE p = 0; p < 4; ++p) {
        set_read_map(p);
        vga_read_rect(at, kRowBytes, MouseOldData + p * plane, ULONG(b.bytes), ULONG(b.bytes),
                      ULONG(b.rows));
    }
}

// The window rows that lie on the screen: from the window's row `skip`, `rows`
// rows at screen row `row`, `bytes` bytes from byte column `byte`.
struct WindowRows {
    SLONG skip, row, rows, byte, bytes;
};
WindowRows window_rows() {
    WindowRows w{0, MouseOldY, std::min<SLONG>(32, SLONG(kHiresRows) - MouseOldY), MouseOldX >> 3,
                 std::min<SLONG>(8, (640 - MouseOldX + 7) / 8)};
    if (MouseOldY < 0) w.skip = -MouseOldY, w.rows -= w.skip, w.row = 0;
    return w;
}

} // namespace

PointerBox pointer_box(SLONG x, SLONG y) {
    if (ScreenMode & kScreenMcga)
        return {y / 2, x / 2, std::min<SLONG>(16, (400 - y) / 2) + 1,
                std::min<SLONG>(16, (642 - x) / 2)};
    if (ScreenMode & kScreenHires)
        return {std::max<SLONG>(y, 0), std::max<SLONG>(x, 0) / 8,
                std::min<SLONG>(kBox, SLONG(kHiresRows) - y),
                (std::min<SLONG>(kBox, 640 - x) + 7) / 8};
    if (ScreenMode & kScreenLowres)
        return {std::max<SLONG>(y, 0) / 2, std::max<SLONG>(x, 0) / 2 / 8,
                std::min<SLONG>(kBox, (400 - y) / 2),
                (std::min<SLONG>(kBox, (640 - x) / 2) + 7) / 8};
    return {0, 0, 0, 0};
}

void BackupMouse() {
    SLONG x, y;
    box_corner(x, y);
    MouseOldX = SWORD(x), MouseOldY = SWORD(y);
    MouseOldW    = 0;
    PointerBox b = pointer_box(x, y);
    if (MouseOldData == nullptr || ScrSeg == nullptr) return;
    if (b.rows > 0 && b.bytes > 0) {
        if (ScreenMode & kScreenMcga) {
            for (SLONG r = 0; r < b.rows; ++r)
                std::memcpy(MouseOldData + r * b.bytes,
                            ScrSeg + (b.row + r) * SLONG(kMcgaWidth) + b.byte, size_t(b.bytes));
        } else {
            save_planes(ScrSeg, b);
        }
    }
    MouseOldW = 16;
}

void PlaceMouse() {
    MouseSwap = 1;
    ScrSeg    = WScreen;
    if (WScreen == nullptr) return;
    BackupMouse();
    if (ScreenMode & kScreenMcga)
        DrawASpriteMCGA(MouseOldX, MouseOldY, CurrentPointer);
    else
        DrawASpriteVres16(MouseOldX, MouseOldY, CurrentPointer, kSpriteNormal);
}

void ReadPointerWindow() {
    SLONG video  = video_offset(PScreen);
    WindowRows w = window_rows();
    if (!(ScreenMode & kScreenHires) || video < 0 || w.rows <= 0 || w.bytes <= 0) return;
    ULONG at = ULONG(video + w.row * SLONG(kRowBytes) + w.byte);
    for (UBYTE p = 0; p < 4; ++p) {
        set_read_map(p);
        vga_read_rect(at, kRowBytes, pointer_window + p * kPointerWindowPlane + w.skip * 8, 8,
                      ULONG(w.bytes), ULONG(w.rows));
    }
}

void WritePointerWindow() {
    SLONG video  = video_offset(PScreen);
    WindowRows w = window_rows();
    if (!(ScreenMode & kScreenHires) || video < 0 || w.rows <= 0 || w.bytes <= 0) return;
    ULONG at = ULONG(video + w.row * SLONG(kRowBytes) + w.byte);
    for (UBYTE p = 0; p < 4; ++p) {
        set_map_mask(UBYTE(1 << p));
        vga_write_rect(at, kRowBytes, pointer_window + p * kPointerWindowPlane + w.skip * 8, 8,
                       ULONG(w.bytes), ULONG(w.rows));
    }
}

void DrawMouse() {
    if (PScreen == nullptr || !(ScreenMode & (kScreenMcga | kScreenHires))) return;
    ScrSeg = PScreen;
    UndoMouse();
    BackupMouse();
    if (ScreenMode & kScreenMcga) {
        DrawASpriteScreenMCGA(MouseOldX, MouseOldY, CurrentPointer);
        return;
    }
    ReadPointerWindow();
    DrawASpritePointerWindow(SWORD(MouseOldX & 7), 0, CurrentPointer);
    WritePointerWindow();
}
