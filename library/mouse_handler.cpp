// The mouse driver's event handler: position, buttons held, and one click
// latch per button. A latch is set once per press and only when the previous
// click has been taken or has aged out, so a click is never counted twice.
#include "library/input.h"
#include "library/pointer.h"

#include "host/mouse.h"

UWORD MMouseX = 0, MMouseY = 0;
UBYTE MLeftButton = 0, MRightButton = 0;
UBYTE LeftButton = 0, RightButton = 0;
UWORD MouseX = 0, MouseY = 0;

namespace {

UWORD limit(SWORD value, UWORD most) {
    if (value < 0) return 0;
    return static_cast<UWORD>(value) > most ? most : static_cast<UWORD>(value);
}

void press(UBYTE& held, UBYTE& latch) {
    if (held == 0 && latch == 0) {
        latch  = 1;
        MouseX = MMouseX;
        MouseY = MMouseY;
    }
    held = 1;
}

// 2 (one frame old) drops out, 1 (new) becomes 2.
void age(UBYTE& latch) {
    if (latch > 1) latch = 0;
    if (latch == 1) latch = 2;
}

} // namespace

void MouseEventHandler(UWORD events, UWORD buttons, SWORD x, SWORD y) {
    (void)buttons;
    MMouseX = limit(x, kMouseMaxX);
    MMouseY = limit(y, kMouseMaxY);
    if (events & kMouseLeftDown) press(MLeftButton, LeftButton);
    if (events & kMouseLeftUp) MLeftButton = 0;
    if (events & kMouseRightDown) press(MRightButton, RightButton);
    if (events & kMouseRightUp) MRightButton = 0;
    // The pointer moves at most once a tick, and never while the main loop
    // owns the screen.
    if (MouseSwap == 0 && tick_flag == 1) {
        tick_flag = 0;
        DrawMouse();
    }
}

void AgeMouseClicks() {
    age(LeftButton);
    age(RightButton);
}
