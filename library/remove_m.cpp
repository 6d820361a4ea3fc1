// The end of a present: the screen goes back to the mouse handler.
#include "library/pointer.h"

void RemoveMouse() {
    MouseSwap = 0;
}
