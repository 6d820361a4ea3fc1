// The intro program: it plays the opening sequence, one long FLC animation
// read through a 700,000-byte stream window that its frame script refills at
// planned frames, with captions in three languages (Spanish alone in the
// Spanish build), sound effects and music.
//
// The intro carries its own builds of the library's file, memory, keyboard and
// mouse routines, the frame player and the sound start-up. They keep the
// library's names, so they live in this namespace; what the intro shares with
// the game unchanged (the driver loader and registry, the sample routines, the
// FLC sub-chunk decoders, the row-coded blitter) it takes from the library.
//
// The sound flags are the library's (`effects_available`, `music_available`,
// `effects_on`), because the library's sample and music routines test them.
#pragma once

#include "kalv/load_files.h"
#include "kalv/types.h"

#include "library/sprite.h"

namespace intro {

// ---- Options and run-wide state ---------------------------------------------

extern SWORD language;                       // caption language: 0 English, 1 French, 2 Italian
extern UWORD sound_irq, sound_dma, sound_io; // 0: the driver's own value

// Reads argv[1..argc-1]: "/" or "-" and a lower-case letter; anything else is
// ignored, and so is an option letter the intro does not know.
void read_options(int argc, char** argv);

// ---- Memory and files ---------------------------------------------------------

extern ULONG TotalAllocation;
// A block of exactly n bytes from the heap (no slack, no DOS memory), counted.
UBYTE* MyAlloc(ULONG n);
void MyFree(void* block, ULONG n);
SLONG MySeek(int handle, SLONG offset, int whence);

// LoadData results.
constexpr SWORD kLoaded = 1, kNotLoaded = 0, kNoMemory = -1;
// A "*" entry: SLength zeroed bytes. A file: its whole length, unpacked never,
// into a zeroed block (DOS memory with Flags bit 0). 0 when missing or short.
SWORD LoadData(LoadFiles* entry);
// Loads a table; any failure prints its messages and ends the program with
// exit code 1 after undoing what start-up installed.
void LoadAllData(LoadFiles* table);
void FreeAllData(LoadFiles* table);

// The caption font and the stream window, loaded for the whole run.
extern UBYTE* font_data;
extern UBYTE* font_data_end;
extern UBYTE* font_table;
extern UBYTE* font_table_end;
extern UBYTE* flic_stream;
extern LoadFiles intro_files[];
// The sample bank of the script: "data/isnds-N.dat" (DOS memory) and ".tab",
// into the library's sample_data / sample_table.
extern LoadFiles intro_sample_files[];
constexpr ULONG kStreamWindow = 700000;

// ---- Keyboard and mouse -----------------------------------------------------

extern UBYTE KeyOn[128];
extern volatile UBYTE key_pressed; // any key press or left press; never cleared
void SetupKeyboard();
void ResetKeyboard();
void KeyboardInterrupt();
UBYTE SetupMouse();
void ResetMouse();
void MouseEventHandler(UWORD events, UWORD buttons, SWORD x, SWORD y);

// ---- The stream window --------------------------------------------------------

struct FlicStream {
    UBYTE* buffer  = nullptr;
    UBYTE* read    = nullptr; // the next byte to consume
    ULONG position = 0;       // bytes consumed since the last load
    ULONG length   = 0;       // bytes loaded
};
extern FlicStream stream;
// The next n bytes of the file (at most the window) become the stream.
void LoadFlicStream(int file, UBYTE* buffer, ULONG n);
// Copies the next n bytes of the stream; false (nothing copied) when fewer
// remain.
bool ReadFlicStream(int file, void* destination, ULONG n);

// ---- The frame script -------------------------------------------------------

// One row of the script (a table in the program, not a file format).
struct ScriptCue {
    SWORD frame;  // -1 ends the script
    char command; // A E L M S T X, either case; others are skipped
    SLONG argument;
};

constexpr int kScriptRows = 149;
extern const ScriptCue intro_cues[kScriptRows + 1];
extern SWORD cue_position;

// ---- Captions ---------------------------------------------------------------

constexpr int kCaptions = 20;
// Glyphs of the caption font: codes 32 to 168.
constexpr ULONG kCaptionGlyphs = 137;
// Per caption number the texts in the font's single-byte codes: English,
// French, Italian (the Spanish build: Spanish first, the others empty).
extern const char* const intro_captions[kCaptions][3];
// The caption font's table, relocated, doubled and checked (start-up step 3).
void prepare_caption_font();
void draw_caption(const char* text);
void clear_caption();
// The band rows of the 320 x 200 screen that a caption uses.
constexpr int kCaptionTop = 180, kCaptionRows = 10;

// ---- Playback -----------------------------------------------------------------

// The four blocks of start-up step 4.
extern UBYTE* work_screen;  // 64,000 bytes
extern UBYTE* chunk_buffer; // 70,400 bytes
constexpr ULONG kChunkBuffer = 70400;
constexpr ULONG kWorkScreen  = 64000;

extern UWORD FlicFrame;
extern int flic_file; // the animation file while it plays, else -1
void RunFlicCues(const ScriptCue* script);
// Plays the library's FlicFileName through the stream window.
void PlayFlic(bool abortable, bool set_palette, const ScriptCue* script);
// A word-delta sub-chunk of `size` bytes read in place from the stream; false
// when the stream holds fewer or the data does not fit the picture.
bool DecodeFlicDelta(ULONG size);
// Width and height of the playing animation (from its header chunk).
extern UWORD flic_width, flic_height;

// ---- Sound and music ----------------------------------------------------------

void setup_sound();
UBYTE SetupMusic(const char* xmi, const char* driver, UWORD irq, UWORD dma, UWORD io);
void load_sample_bank(SLONG bank);
void reset_sound();
void PlaySample(SLONG sample);
void StopSound();
void PlayMusic(SLONG sequence);
void StopMusic();

// ---- The program ------------------------------------------------------------

// Steps 1 to 10 of the program; the exit code of a normal end (0).
int intro_main(int argc, char** argv);

} // namespace intro
