// The pointer's saved-background box, computed the same way by the code that
// saves it and the code that writes it back.
#pragma once

#include "kalv/types.h"

struct PointerBox {
    SLONG row, byte;   // first row and byte column (MCGA: pixel row and column)
    SLONG rows, bytes; // how many
};

// The box of a saved background whose corner is (x, y), in the screen mode in
// force; rows or bytes of 0 mean nothing is saved.
PointerBox pointer_box(SLONG x, SLONG y);
