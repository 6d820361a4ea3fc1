// Writing the saved background back onto the screen, where the pointer was
// drawn last.
#include "library/pointer.h"
#include "library/pointer_detail.h"

#include "library/screen_detail.h"

#include <cstring>

void UndoMouse() {
    // A MouseOldW of 0 means no background was saved, so there is nothing to put back.
    if (MouseOldW == 0 || MouseOldData == nullptr || PScreen == nullptr) return;
    PointerBox b = pointer_box(MouseOldX, MouseOldY);
    if (b.rows <= 0 || b.bytes <= 0) return;
    if (ScreenMode & kScreenMcga) {
        // Saved rows lie b.bytes apart in the buffer, but a full screen width apart on the screen.
        for (SLONG r = 0; r < b.rows; ++r)
            std::memcpy(PScreen + (b.row + r) * SLONG(kMcgaWidth) + b.byte,
                        MouseOldData + r * b.bytes, size_t(b.bytes));
        return;
    }
    SLONG video = video_offset(PScreen);
    if (!(ScreenMode & kScreenHires) || video < 0) return;
    ResetVGARegisters();
    ULONG at = ULONG(video + b.row * SLONG(kRowBytes) + b.byte);
    for (UBYTE p = 0; p < 4; ++p) {
        // Planes are written one by one, each saved whole after the last: with 16 rows of 3 bytes,
        // plane 2 starts at byte 96.
        set_map_mask(UBYTE(1 << p));
        vga_write_rect(at, kRowBytes, MouseOldData + p * b.rows * b.bytes, ULONG(b.bytes),
                       ULONG(b.bytes), ULONG(b.rows));
    }
}
