// The programmable interval timer, channel 0 (ports 40h, 43h), and the BIOS
// clock it drives: the BIOS's own interrupt 8 handler counts the BIOS ticks
// (0040:006Ch) that the time of day follows.
#pragma once

#include "kalv/types.h"

// The divisor as programmed: 0 means 65,536.
ULONG pit_divisor();
// Timer interrupts per second for the current divisor (1,193,182 / divisor).
double pit_rate_hz();
// BIOS ticks counted since power-on.
ULONG bios_tick_count();
void pit_reset();
