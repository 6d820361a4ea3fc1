// Waiting for the vertical retrace (input status register bit 3).
#include "library/screen.h"

#include "host/machine.h"
#include "host/ports.h"

void WaitVbi() {
    while (!(inp(0x3DA) & 0x08))
        host_idle();
}
