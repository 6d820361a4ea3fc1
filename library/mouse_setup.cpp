// Taking the mouse driver into use and giving it back.
#include "library/files.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"

#include "host/mouse.h"

#include <cstdio>

namespace {

constexpr UWORD kDriverPresent = 0xFFFF;
constexpr UWORD kAllEvents =
    kMouseMoved | kMouseLeftDown | kMouseLeftUp | kMouseRightDown | kMouseRightUp;

ULONG backup_bytes = 0; // size MouseOldData was allocated with

ULONG backup_size_for_mode() {
    if (ScreenMode & kScreenMcga) return 4352;
    if (ScreenMode & kScreenHires) return 5296;
    return 4240;
}

} // namespace

UBYTE SetupMouse() {
    mouse_set_rate(2);
    if (mouse_reset() != kDriverPresent) return 0;
    mouse_set_handler(kAllEvents, MouseEventHandler);
    mouse_set_rate(1);
    backup_bytes = backup_size_for_mode();
    MouseOldData = MyAlloc(backup_bytes);
    if (MouseOldData == nullptr) {
        std::printf("ERROR ALLOCATING MEMORY FOR MOUSE BACKUP\n");
        // Without a buffer to keep what lies under it, a pointer moved by the
        // handler would leave trails: the mouse is given back and the game
        // runs on the keyboard, as without a mouse driver.
        mouse_reset();
        return 0;
    }
    mouse_hide();
    return 1;
}

void ResetMouse() {
    mouse_reset();
    if (MouseOldData != nullptr) {
        MyFree(MouseOldData, backup_bytes);
        MouseOldData = nullptr;
    }
}
