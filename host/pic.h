// The interrupt controller and the vector table. IRQ 0 (timer) runs vector 8,
// IRQ 1 (keyboard) vector 9. A raised IRQ is delivered when the interrupt flag
// is set and the IRQ is not in service; the handler (or the BIOS handler it
// passes the interrupt on to) ends it by writing 20h to port 20h.
#pragma once

#include "host/dos.h"
#include "kalv/types.h"

void pic_raise(int irq);
bool pic_in_service(int irq);
// The BIOS handlers that the vectors hold at power-on.
IsrFn bios_vector(UBYTE number);
// Runs the handler of a vector as the processor would (interrupts off inside).
void pic_call_vector(UBYTE number);
void pic_reset();
