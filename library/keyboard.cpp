// Input as a whole: the keyboard handler first, the mouse after it; taken down
// in the opposite order.
#include "library/input.h"

UBYTE SetupInput() {
    SetupKeyboard();
    return SetupMouse();
}

void ResetInput() {
    ResetMouse();
    ResetKeyboard();
}
