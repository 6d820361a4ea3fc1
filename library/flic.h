// The cut-scene player: plays an FLC animation from the data directory into
// the 320 x 200 work screen and shows it frame by frame, optionally with its
// own palette, paced by the DOS clock, abortable by a key or a left click, and
// with a cue list that changes the frame time or starts music and samples at
// given frames.
//
// The caller has switched to the MCGA screen and laid out the work block:
// WScreen (the picture), TileCache (the 64,000-byte chunk buffer),
// FlicColourBuffer and FlicPalette.
#pragma once

#include "kalv/types.h"

#pragma pack(push, 1)
// One cue: at `frame` (counted from 1; -1 ends a list) run `command` with
// `argument`. A list is sorted by frame.
struct FlcCue {
    SWORD frame;
    char command;   // 'A' frame time, 'M' music track, 'S' sample (either case)
    UBYTE argument; // hundredths of a second, signed track number, sample number
};
#pragma pack(pop)
static_assert(sizeof(FlcCue) == 4);

constexpr ULONG kFlicChunkBuffer = 64000; // TileCache as the chunk buffer

extern const char* FlicFileName; // the animation PlayFlic plays
// Hundredths of a second per frame; 0 decodes frames without showing them.
extern UBYTE FlicFrameDelay;
extern UWORD FlicFrame;         // the frame being played, from 1
extern UBYTE* FlicColourBuffer; // 4,096 bytes: the last colour sub-chunk
extern UBYTE* FlicPalette;      // 768 bytes: the palette as built so far

// The cue lists of main: none (every screen animation and the title), and
// those of the four outcome scenes.
extern const FlcCue flic_cues_none[];
extern const FlcCue flic_cues_endlose[]; // "data/mendlose.dat"
extern const FlcCue flic_cues_gamewin[]; // "data/mgamewin.dat"
extern const FlcCue flic_cues_losegam[]; // "data/mlosegam.dat"
extern const FlcCue flic_cues_endwin[];  // "data/mendwin.dat"

// Plays FlicFileName once. Abortable: any key pressed or released, or a left
// click, ends it after the frame it came in (the click latch stays set). With
// set_palette 0 colour sub-chunks are read but the DAC is left alone. A file
// that cannot be opened plays nothing; damaged or truncated data ends the
// playback where it stops making sense.
void PlayFlic(UBYTE abortable, UBYTE set_palette, const FlcCue* cues);

// The steps of a playback, for PlayFlic.
void RunFlicCues(const FlcCue* cues); // the cues of FlicFrame from the cue position on
UBYTE DecodeFlicFrame();              // a FlicStatus (library/flic_decode.h)
void SetFlicPalette();                // the last colour sub-chunk into FlicPalette and the DAC
// A colour sub-chunk's packets into FlicPalette, and FlicPalette to the DAC
// with the screen refresh switched off (the caller switches it on again).
void LoadFlicColours(const UBYTE* colours, ULONG size);
void WaitFlicFrame();  // until FlicFrameDelay has passed since the last frame
void StartFlicClock(); // the time of day now counts as the last frame's
