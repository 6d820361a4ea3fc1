// The three handlers that run beside the main loop: the 72 Hz game tick, the
// keyboard interrupt and the mouse driver's event handler. Each keeps plain
// variables with a single writer on the interrupt side; the main loop reads
// them and clears only what it consumes (click latches, frame_ticks).
#pragma once

#include "kalv/types.h"

// ---- Game tick ---------------------------------------------------------------

extern ULONG game_ticks;      // ticks since start-up
extern UBYTE frame_ticks;     // ticks since the campaign clock last cleared it
extern UBYTE tick_flag;       // set by every tick; the mouse handler clears it when it redraws
extern UBYTE net_joining;     // set by the network join while it waits: the tick blinks a band
extern SLONG game_timer_slot; // the timer-service slot of the tick, -1 for none

constexpr ULONG kTickHz         = 72;
constexpr ULONG kTickDivisor    = 0x4000; // own handler: about 72.8 ticks a second
constexpr ULONG kBiosChainEvery = 4;      // own handler: the BIOS clock gets every fourth tick
constexpr ULONG kJoinBandOffset = 28480;  // rows 89..104 of the 320-wide picture
constexpr ULONG kJoinBandBytes  = 5120;

// Starts the tick: through the timer services when digital sound or music is
// available, else with its own interrupt 8 handler and the timer chip at
// kTickDivisor.
void SetupTimer();
// Without a sound driver: the timer chip back to divisor 0 and interrupt 8
// restored. With one, the driver shut-down releases the timer services.
void ResetTimer();
void GameTimerTick(); // the tick's work
// Waits until frame_ticks counts a tick since the campaign clock cleared it.
void WaitFrameTick();
void GameTimerInterrupt(); // interrupt 8 handler without a sound driver

// ---- Keyboard ----------------------------------------------------------------

extern UBYTE KeyOn[128]; // by scan code: 1 while the key is down
// By scan code: presses counted since a consumer last took them. A key's
// repeats while it is held are no presses; the consumer clears what it takes.
extern UBYTE KeyPresses[128];
extern UBYTE Inkey;      // the last byte read from the keyboard controller
extern UBYTE chain_keys; // 1: every key also goes to the previous handler

void SetupKeyboard();     // clears KeyOn, saves interrupt 9, installs KeyboardInterrupt
void ResetKeyboard();     // restores the saved interrupt 9 vector
void KeyboardInterrupt(); // interrupt 9 handler

// ---- Mouse -------------------------------------------------------------------

constexpr UWORD kMouseMaxX = 638;
constexpr UWORD kMouseMaxY = 398;

extern UWORD MMouseX, MMouseY;          // pointer in the 640 x 400 logical space
extern UBYTE MLeftButton, MRightButton; // 1 from a press to its release
extern UBYTE LeftButton, RightButton;   // click latches: 0 none, 1 new, 2 one frame old
extern UWORD MouseX, MouseY;            // the position when a latch was set
// MouseOldData, the pointer's background buffer, is declared with the pointer
// (library/pointer.h); SetupMouse allocates it and ResetMouse frees it.

// Mouse driver present: rate, reset, event handler for all button and movement
// events, the background buffer, the driver's cursor hidden. 0 without a driver
// or without memory for the buffer.
UBYTE SetupMouse();
void ResetMouse(); // driver reset (removes the handler), buffer freed
void MouseEventHandler(UWORD events, UWORD buttons, SWORD x, SWORD y);
// Once per mission frame: a latch one frame old is dropped, a new one ages.
void AgeMouseClicks();

// ---- Both --------------------------------------------------------------------

UBYTE SetupInput(); // SetupKeyboard, then SetupMouse (its result)
void ResetInput();  // ResetMouse, then ResetKeyboard
