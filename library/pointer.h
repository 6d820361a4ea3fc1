// The software mouse pointer and the screen handshake. Between frames the
// mouse handler moves the pointer on the screen (DrawMouse); a frame's present
// is bracketed by PlaceMouse (pointer drawn into the work screen, handler held
// off) and RemoveMouse (screen handed back).
#pragma once

#include "kalv/types.h"
#include "library/sprite.h"

extern UWORD MouseSwap;            // 1 while the main loop owns the screen
extern Sprite* CurrentPointer;     // the pointer shape (an entry of a sprite table)
extern SWORD MouseOldX, MouseOldY; // corner of the saved background / last drawn pointer
extern UWORD MouseOldW;            // 16 after a background was saved; 0 = nothing to restore
extern UBYTE* ScrSeg;              // the picture BackupMouse reads
// The background buffer; the mouse set-up allocates it (4,352 bytes in screen
// mode 1, 5,296 in mode 2, 4,240 otherwise) and its reset frees it.
extern UBYTE* MouseOldData;
// Hi-res: 4 planes of 32 rows x 8 bytes, planes 256 bytes apart (plus slack
// for the blitter's spill byte).
constexpr ULONG kPointerWindowPlane = 256;
extern UBYTE pointer_window[4 * kPointerWindowPlane + 16];

// The display file set's pointer table and data (see the load tables).
extern UBYTE* pointer_sprites;
extern UBYTE* pointer_sprites_end;
extern UBYTE* pointer_sprite_data;
extern UBYTE* pointer_sprite_data_end; // end of the data block, for CheckSprites

void PlaceMouse();
void RemoveMouse();
void BackupMouse();
void UndoMouse();
void ReadPointerWindow();
void WritePointerWindow();
// The mouse handler's redraw at the current position (MMouseX, MMouseY); the
// handler calls it when MouseSwap is 0 and tick_flag is 1.
void DrawMouse();
