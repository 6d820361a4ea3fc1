// Sprites and their blitters: masked planar sprites for the hi-res screen (and
// the pointer window), row-coded sprites for the MCGA screen.
#pragma once

#include <cstddef>

#include "kalv/types.h"

#pragma pack(push, 1)
// One entry of a sprite table (".tab" files are packed arrays of it). In the
// file Data is an offset into the companion data file; after relocation it is
// the 32-bit linear address of the pixel data in the arena.
struct Sprite {
    ULONG Data;
    UBYTE SWidth;
    UBYTE SHeight;
};
#pragma pack(pop)
static_assert(sizeof(Sprite) == 6);

// Planar blitter flags (only the two low bits count).
constexpr UWORD kSpriteNormal = 0, kSpriteMirror = 1, kSpriteFlip = 2;

// Planar sprites into WScreen / PanelBuffer; hi-res (ScreenMode 2) only.
void DrawASpriteVres16(SWORD x, SWORD y, const Sprite* sprite, UWORD flags);
void DrawASpritePanel(SWORD x, SWORD y, const Sprite* sprite, UWORD flags);
// Row-coded sprites into WScreen / straight onto PScreen (320 x 200 bytes).
void DrawASpriteMCGA(SWORD x, SWORD y, const Sprite* sprite);
void DrawASpriteScreenMCGA(SWORD x, SWORD y, const Sprite* sprite);
// Planar sprite, normal orientation, into the pointer window (x 0..63, y 0..31).
void DrawASpritePointerWindow(SWORD x, SWORD y, const Sprite* sprite);

// The cores: destination buffer and the sprite's fields.
void BlitSpriteVres16(UBYTE* dest, SLONG x, SLONG y, const UBYTE* data, UBYTE width, UBYTE height,
                      UWORD flags);
void BlitSpriteMCGA(UBYTE* dest, SLONG x, SLONG y, const UBYTE* data, UBYTE width, UBYTE height);
void BlitSpritePointerWindow(UBYTE* window, SLONG x, SLONG y, const UBYTE* data, UBYTE width,
                             UBYTE height);

// Pixel-data encodings of a table.
enum class SpriteCoding { Planar, RowCoded };
// Checks a relocated table against the data block its entries point into:
// every entry whose pixel data do not lie wholly in [data, data_end) (for
// row-coded sprites: whose SHeight / 2 rows of codes do not end inside it) is
// emptied (SWidth = SHeight = 0), so every blitter skips it. Call it once after
// relocation (and after the front end's doubling). Returns the number emptied.
int CheckSprites(Sprite* first, const Sprite* end, const UBYTE* data, const UBYTE* data_end,
                 SpriteCoding coding);
// Says on standard error that `damaged` of the `entries` of a table read from
// `file` failed their checks and are `what_happens` ("not drawn"), so that a
// damaged install is visible although the program goes on. Nothing when none
// failed.
void ReportDamagedEntries(const char* file, int damaged, size_t entries, const char* what_happens);
// Reports a table that CheckSprites has checked: some damaged entries as
// ReportDamagedEntries does (the program goes on without them); a table with
// entries of which no picture survived pairs nothing with its data file, and
// is named on standard output as "TABLE is damaged: ..." with false returned,
// so that the caller can end the program as for a damaged file.
bool ReportSpriteTable(const char* table_file, const char* data_file, const Sprite* first,
                       const Sprite* end, int damaged, const char* what_happens);
// The number of whole entries in a sprite table.
size_t SpriteCount(const Sprite* first, const Sprite* end);
