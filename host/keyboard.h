// The keyboard controller (ports 60h, 61h) and the BIOS keyboard (interrupt
// 16h). The back end feeds set-1 scan codes, E0h prefixes included; each byte
// raises IRQ 1. The BIOS's own interrupt 9 handler keeps the 15-key type-ahead
// ring that interrupt 16h reads.
#pragma once

#include "kalv/types.h"

#include <cstdint>

// From the back end: one scan-code byte (a release has bit 7 set), typed now.
void kbd_feed(UBYTE scan);
// The same for a byte typed at host clock `typed`: it reaches the program no
// sooner after the byte before than the two were typed apart (at most a
// second), so a key is down for the program as long as it was held.
void kbd_feed_typed(UBYTE scan, uint64_t typed);

// Interrupt 16h. A key is (scan code << 8) | character. Functions 00h/01h
// give the grey keys as their keypad twins (character 0) and skip the keys an
// old keyboard did not have (F11, F12, ...); 10h/11h give every key as stored
// (grey keys with character E0h).
UWORD bios_get_key();               // function 00h: waits for a key
bool bios_peek_key(UWORD* key);     // function 01h: false (ZF) when none waits
UWORD bios_get_key_ext();           // function 10h
bool bios_peek_key_ext(UWORD* key); // function 11h
UWORD bios_shift_flags();           // function 12h (the low byte is function 02h)
void kbd_reset();
