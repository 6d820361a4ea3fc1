// The keyboard controller (ports 60h, 61h) and the BIOS keyboard (interrupt
// 16h). The back end feeds set-1 scan codes, E0h prefixes included; each byte
// raises IRQ 1. The BIOS's own interrupt 9 handler keeps the 15-key type-ahead
// ring that interrupt 16h reads.
#pragma once

#include "kalv/types.h"

// From the back end: one scan-code byte (a release has bit 7 set).
void kbd_feed(UBYTE scan);

// Interrupt 16h. A key is (scan code << 8) | character.
UWORD bios_get_key();            // functions 00h/10h: waits for a key
bool bios_peek_key(UWORD* key);  // functions 01h/11h: false (ZF) when none waits
UWORD bios_shift_flags();        // functions 02h/12h
void kbd_reset();
