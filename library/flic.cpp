// The cut-scene player: reads an FLC file chunk by chunk through the DOS file
// wrappers, decodes each frame into the work screen, runs the cue list, and
// shows and paces the frames.
#include "library/flic.h"

#include "host/dos.h"
#include "host/machine.h"
#include "host/ports.h"
#include "host/video.h"
#include "library/files.h"
#include "library/flic_decode.h"
#include "library/input.h"
#include "library/music.h"
#include "library/screen.h"
#include "library/sound.h"

const char* FlicFileName = nullptr;
UBYTE FlicFrameDelay     = 0;
UWORD FlicFrame          = 0;
UBYTE* FlicColourBuffer  = nullptr;
UBYTE* FlicPalette       = nullptr;

namespace {

constexpr UBYTE kNoKey            = 0x80; // Inkey before any key since the start
constexpr UWORD kDacIndex         = 0x3C8;
constexpr UWORD kDacData          = 0x3C9;
constexpr ULONG kMinuteHundredths = 6000;

// The state of a playback. The decoder, with its colour sub-chunk and the
// palette-changed flag, lives on from one playback to the next.
FlicDecoder decoder;
int cue_position         = 0;
UBYTE set_palette_choice = 0;
ULONG last_frame_time    = 0; // seconds x 100 + hundredths

bool read_file(void* source, void* dest, ULONG count) {
    return MyRead(*static_cast<int*>(source), dest, count) == SLONG(count);
}

// The DOS time of day as seconds x 100 + hundredths, the part of it the wait
// compares.
ULONG clock_in_minute() {
    return dos_time_hundredths() % kMinuteHundredths;
}

void run_cue(const FlcCue& cue) {
    switch (cue.command) {
    case 'A':
    case 'a': FlicFrameDelay = cue.argument; break;
    case 'M':
    case 'm': PlayMusic(SBYTE(cue.argument)); break;
    case 'S':
    case 's':
        if (effects_available) PlaySample(cue.argument);
        break;
    default: break; // unknown commands are skipped
    }
}

} // namespace

void RunFlicCues(const FlcCue* cues) {
    if (cues == nullptr) return;
    while (cues[cue_position].frame != -1 && cues[cue_position].frame == SLONG(FlicFrame)) {
        run_cue(cues[cue_position]);
        cue_position++;
    }
}

UBYTE DecodeFlicFrame() {
    return flic_decode_frame(decoder);
}

void SetFlicPalette() {
    decoder.colours_changed = false;
    if (!set_palette_choice) return;
    LoadFlicColours(FlicColourBuffer, decoder.colours_used);
}

void LoadFlicColours(const UBYTE* colours, ULONG size) {
    flic_apply_colours(colours, size, FlicPalette);
    outp(kDacIndex, 0);
    bios_set_refresh(false);
    WaitVbi();
    for (ULONG i = 0; i < kFlicPaletteBytes; i++)
        outp(kDacData, FlicPalette[i]);
}

void StartFlicClock() {
    last_frame_time = clock_in_minute();
}

void WaitFlicFrame() {
    if (FlicFrameDelay == 0) return;
    for (;;) {
        ULONG now    = clock_in_minute();
        ULONG passed = now >= last_frame_time ? now - last_frame_time
                                              : now + kMinuteHundredths - last_frame_time;
        if (passed >= FlicFrameDelay) {
            last_frame_time = now;
            return;
        }
        host_idle();
    }
}

void PlayFlic(UBYTE abortable, UBYTE set_palette, const FlcCue* cues) {
    Inkey              = kNoKey;
    cue_position       = 0;
    set_palette_choice = set_palette;
    int handle         = FlicFileName ? MyOpen(FlicFileName, kOpenRead) : -1;
    if (handle < 0) return;
    FlicFrame = 0;
    StartFlicClock();

    decoder.read         = read_file;
    decoder.source       = &handle;
    decoder.picture      = WScreen;
    decoder.picture_size = kMcgaSize;
    decoder.chunk        = TileCache;
    decoder.chunk_size   = kFlicChunkBuffer;
    decoder.colours      = FlicColourBuffer;
    decoder.width = decoder.height = decoder.frames = decoder.frames_left = 0;

    for (;;) {
        if (flic_next_frame(decoder) != kFlicOk) break;
        decoder.frames_left--;
        FlicFrame++;
        RunFlicCues(cues);
        if (DecodeFlicFrame() != kFlicOk) break;
        if (FlicFrameDelay != 0) {
            if (decoder.colours_changed) SetFlicPalette();
            SwapScreensMCGA();
        }
        WaitFlicFrame();
        bios_set_refresh(true);
        if (decoder.frames_left == 0) break;
        if (abortable && (LeftButton != 0 || Inkey != kNoKey)) break;
    }
    MyClose(handle);
}
