// The fixed 8 x 12 font of the mission's message lines: variants of 10,240
// bytes, 160 four-plane glyphs of 64 bytes for the codes 32..191.
#pragma once

#include "kalv/types.h"

constexpr ULONG kFixedFontVariant = 10240;
constexpr ULONG kFixedGlyphBytes  = 64;

extern UBYTE* ReqFont;     // "data/hreq.dat" / "data/lreq.dat"
extern UBYTE* ReqFont_end; // end of the loaded file; a variant past it is not drawn

void DrawFixedText(const char* text, UWORD x, UWORD y, UWORD variant, UWORD count);
