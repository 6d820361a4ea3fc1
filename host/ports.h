// I/O ports. Each device registers handlers for its ports; reading a port that
// nothing serves gives FFh, writing it does nothing.
#pragma once

#include "kalv/types.h"

UBYTE inp(UWORD port);
void outp(UWORD port, UBYTE value);
UWORD inpw(UWORD port);
void outpw(UWORD port, UWORD value); // low byte to port, high byte to port + 1

using PortRead  = UBYTE (*)(UWORD port);
using PortWrite = void (*)(UWORD port, UBYTE value);
void port_register(UWORD port, PortRead read, PortWrite write);
