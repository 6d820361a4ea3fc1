// The FM synthesis chip (an OPL2) behind the music driver, emulated by
// libadplug. Registers are written as on the card; rendering fills stereo
// 16-bit frames at the mixer's rate.
#pragma once

#include "kalv/types.h"

#include <cstdint>

void opl_reset(); // all registers cleared, waveform select on
void opl_write(UWORD reg, UBYTE value);
void opl_render(int16_t* out, int frames); // stereo frames, overwrites `out`
