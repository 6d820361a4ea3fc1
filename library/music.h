// Music: an XMIDI file handed whole to the music driver, whose sequences become
// tracks 0..7, with the instrument sounds each track asks for read from the
// driver's Global Timbre Library. The game starts, stops, pauses and resumes
// one track at a time.
#pragma once

#include "kalv/types.h"

constexpr int kMusicTracks        = 8;  // the game registers tracks 0..7
constexpr int kMusicSequenceSlots = 10; // room for the intro's sequences 0..9

// How a program's build of the music layer behaves where the game and the
// intro differ; one code path serves both.
struct MusicBuild {
    int sequences;           // registered at start-up, at most kMusicSequenceSlots
    bool report;             // failures of the start-up print their console messages
    bool restart_current;    // PlayMusic of the current track starts it again
    bool stop_keeps_current; // StopMusic leaves the track number current
};
constexpr MusicBuild kGameMusic = {kMusicTracks, false, false, false};
extern MusicBuild music_build; // kGameMusic unless the program chooses another

extern SLONG music_driver;                         // registry handle, -1 before start-up
extern SLONG music_sequences[kMusicSequenceSlots]; // -1 for the first track the file lacks
extern SBYTE current_track;                        // -1 when none
extern UBYTE music_available;                      // 1 while the music driver runs
extern UBYTE music_on;                             // the player's switch

// 1 when music runs. 0 for irq, dma or io takes the driver's default.
UBYTE SetupMusic(const char* music_file, const char* driver_file, UWORD irq, UWORD dma, UWORD io);
// The timbre as one block (length word, then the data), or null. The caller
// frees it with MyFree(block, length word). `library` is an open file handle,
// -1 when the library could not be opened.
UBYTE* LoadTimbre(int library, UBYTE bank, UBYTE patch);

void PlayMusic(SLONG track);
void StopMusic();
void PauseMusic();
void ResumeMusic();
UBYTE IsMusicPlaying();
void ResetMusic();
