// Screen modes, the work block and presenting it: the MCGA (320 x 200, one
// byte per pixel) and hi-res (640 x 480, four planes, 640 x 400 used) screens,
// the palette, and the copies between work screen, second buffer and video
// memory. Every position the game stores is in one logical 640 x 400 space.
#pragma once

#include "kalv/types.h"

// ScreenMode bits; routines that depend on the mode test them one by one.
constexpr UBYTE kScreenMcga   = 1; // BIOS mode 13h
constexpr UBYTE kScreenHires  = 2; // BIOS mode 12h, 640 x 400 used
constexpr UBYTE kScreenLowres = 4; // BIOS mode 12h, 320 x 200 work screen; nothing drawn
extern UBYTE ScreenMode;

// BIOS video modes the game sets.
constexpr UWORD kBiosMcga   = 0x13;
constexpr UWORD kBiosPlanar = 0x12;

// The 256,016-byte work block (allocated by the display file set).
constexpr ULONG kWorkBlockSize     = 256016;
constexpr ULONG kRowBytes          = 80; // hi-res: bytes per row of a plane
constexpr ULONG kHiresRows         = 400;
constexpr ULONG kPlaneStride       = 32000;  // hi-res: plane p at p * 32,000
constexpr ULONG kWorkScreenSize    = 128000; // hi-res: the four planes
constexpr ULONG kPanelBufferOffset = 128008;
constexpr ULONG kTileCacheOffset   = 128024;
constexpr ULONG kMcgaWidth         = 320;
constexpr ULONG kMcgaHeight        = 200;
constexpr ULONG kMcgaSize          = 64000;
constexpr ULONG kLowresRowBytes    = 40;
constexpr ULONG kLowresPlaneStride = 8000;
// Hi-res: the picture starts 40 rows down in video memory (400 of 480 rows used).
constexpr ULONG kHiresScreenOffset = 40 * kRowBytes;
// Hi-res video memory: bytes of one plane of the whole 640 x 480 screen.
constexpr ULONG kVideoPlaneBytes = 38400;

extern UBYTE* WScreen;     // the work screen, first part of the work block
extern UBYTE* PScreen;     // the visible picture in video memory (arena at A0000h + ...)
extern UBYTE* PanelBuffer; // hi-res mission: the second buffer (WScreen + 128,008)
extern UBYTE* TileCache;   // hi-res: PanelBuffer + 16; front end: the second 320 x 200 buffer
extern UBYTE* palette;     // the game palette: 256 x (r, g, b), 6 bits each
constexpr ULONG kPaletteBytes = 768;

// The tile-cache ring origin: the ring column (0..15) and row (0..24) that hold
// the view's top-left cell. The mission view sets them.
extern SLONG CacheOriginCol;
extern SLONG CacheOriginRow;

// setgraph
void SetVideoMode(UWORD bios_mode); // also sets the mouse range 0..638 x 0..398
UBYTE GetVideoMode();               // the BIOS mode in force (function 0Fh)
// reset_sc: sets a remembered BIOS mode again (shut-down).
void ResetScreen(UBYTE bios_mode);

// set_pal0
void SetPalette(const UBYTE* pal);
void set_colour(UBYTE index, UBYTE red, UBYTE green, UBYTE blue);

// wait_vbi
void WaitVbi();

// setup_s0
void ResetVGARegisters();
void ClearWScreen(UBYTE* buffer, ULONG value);
void ClearScreen(ULONG value);

// swap_sc0
void SwapScreens();
void SwapScreensVres16();
void SwapScreensMCGA(); // the 64,000-byte work screen to video memory at A0000h
void SwapDirtyCells(SBYTE* counters, SLONG band);
void SwapPanel();
void CopyPanel();
void CopyCacheCell(SLONG col, SLONG row);
void CopyCacheRect(SLONG src_col, SLONG src_row, SLONG dst_col, SLONG dst_row, SLONG width,
                   SLONG height);
void SaveLeftEdge(SLONG y);
void RestoreLeftEdge(SLONG y);
