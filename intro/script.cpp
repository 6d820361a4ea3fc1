// The frame script of the intro: what happens beside the pictures, frame by
// frame. Loads refill the stream window with exactly the bytes the playback
// reads up to the next load (the forged "data/intro.dat" is cut to match, byte
// for byte); banks, samples and music go to the sound layer; captions are drawn
// into the band below the picture and stay until cleared or replaced.
//
// Frame times are chosen so that every caption stays up at least two seconds
// and the whole intro lasts well under two and a half minutes.
#include "intro/intro.h"

#include "library/flic.h"
#include "library/sound.h"

namespace intro {

SWORD cue_position = 0;

// clang-format off
const ScriptCue intro_cues[kScriptRows + 1] = {
    {0, 'L', 18}, {1, 'L', 586418}, {1, 'E', 0}, {1, 'A', 1}, {1, 'S', 18},
    {5, 'A', 3}, {9, 'S', 1}, {15, 'A', 9}, {15, 'T', 1}, {19, 'M', 0},
    {24, 'S', 2}, {39, 'A', 7}, {39, 'T', 0}, {40, 'S', 3}, {44, 'A', 12},
    {44, 'T', 2}, {56, 'S', 4}, {62, 'T', 0}, {67, 'T', 3}, {72, 'S', 5},
    {85, 'T', 0}, {88, 'S', 6}, {90, 'A', 9}, {90, 'T', 4}, {103, 'S', 7},
    {117, 'A', 6}, {117, 'T', 0}, {119, 'L', 317178}, {119, 'S', 8}, {121, 'A', 15},
    {121, 'T', 5}, {135, 'T', 0}, {135, 'S', 9}, {138, 'T', 6}, {151, 'S', 10},
    {153, 'A', 17}, {153, 'T', 7}, {165, 'T', 8}, {167, 'S', 11}, {178, 'T', 0},
    {180, 'A', 11}, {180, 'T', 9}, {183, 'S', 12}, {198, 'S', 13}, {200, 'A', 5},
    {200, 'T', 0}, {214, 'S', 14}, {217, 'L', 159254}, {230, 'S', 15}, {231, 'A', 6},
    {231, 'T', 10}, {246, 'S', 16}, {262, 'S', 17}, {267, 'L', 283328}, {271, 'T', 0},
    {278, 'S', 18}, {291, 'T', 11}, {293, 'S', 1}, {309, 'S', 2}, {316, 'L', 687236},
    {325, 'S', 3}, {333, 'A', 4}, {333, 'T', 0}, {341, 'S', 4}, {357, 'S', 5},
    {359, 'A', 6}, {359, 'T', 12}, {372, 'S', 6}, {388, 'S', 7}, {404, 'S', 8},
    {406, 'A', 4}, {406, 'T', 0}, {414, 'L', 142712}, {420, 'S', 9}, {436, 'S', 10},
    {439, 'L', 76042}, {442, 'A', 9}, {442, 'T', 13}, {452, 'S', 11}, {467, 'T', 0},
    {467, 'S', 12}, {472, 'L', 516674}, {473, 'T', 14}, {483, 'S', 13}, {499, 'S', 14},
    {502, 'A', 4}, {502, 'T', 0}, {515, 'S', 15}, {531, 'S', 16}, {547, 'S', 17},
    {548, 'A', 15}, {548, 'T', 15}, {562, 'A', 5}, {562, 'T', 0}, {562, 'S', 18},
    {569, 'A', 6}, {569, 'T', 16}, {578, 'S', 1}, {594, 'S', 2}, {610, 'T', 0},
    {610, 'S', 3}, {626, 'S', 4}, {627, 'L', 23980}, {635, 'L', 78172}, {636, 'S', 0},
    {637, 'E', 1}, {639, 'T', 17}, {645, 'S', 5}, {658, 'S', 6}, {672, 'S', 7},
    {673, 'A', 3}, {673, 'T', 0}, {685, 'S', 8}, {699, 'S', 9}, {713, 'S', 10},
    {726, 'S', 11}, {740, 'S', 12}, {754, 'S', 13}, {767, 'S', 14}, {781, 'S', 15},
    {786, 'L', 299214}, {795, 'S', 16}, {808, 'S', 17}, {822, 'S', 18}, {836, 'S', 1},
    {837, 'L', 66552}, {848, 'A', 6}, {848, 'T', 18}, {849, 'S', 2}, {863, 'S', 3},
    {869, 'L', 37496}, {877, 'S', 4}, {890, 'S', 5}, {892, 'A', 4}, {892, 'T', 0},
    {902, 'L', 333584}, {904, 'A', 5}, {904, 'T', 19}, {904, 'S', 6}, {918, 'S', 7},
    {929, 'X', 0}, {931, 'S', 8}, {945, 'S', 9}, {959, 'S', 10}, {960, 'A', 4},
    {960, 'T', 0}, {972, 'S', 11}, {986, 'S', 12}, {997, 'A', 120},
    {-1, 0, 0},
};
// clang-format on

namespace {

// The Spanish build holds its one language in the first place and shows it
// whatever the language option says.
constexpr bool kOneLanguage = KALV_SPANISH;

void caption_cue(SLONG number) {
    if (number == 0) {
        clear_caption();
        return;
    }
    // The table has rows 0 to 19; any other number shows nothing.
    if (number < 1 || number >= kCaptions) return;
    const char* text = intro_captions[number][kOneLanguage ? 0 : language];
    if (text[0] != '\0') draw_caption(text);
}

void sample_cue(SLONG argument) {
    if (!effects_available) return;
    const UBYTE sample = UBYTE(argument);
    if (sample != 0)
        PlaySample(sample);
    else
        StopSound();
}

void run_cue(const ScriptCue& cue) {
    switch (cue.command) {
    case 'A':
    case 'a': FlicFrameDelay = UBYTE(cue.argument); break;
    case 'E':
    case 'e':
        if (effects_available) load_sample_bank(cue.argument);
        break;
    case 'L':
    case 'l': LoadFlicStream(flic_file, flic_stream, ULONG(cue.argument)); break;
    case 'M':
    case 'm': PlayMusic(SBYTE(cue.argument)); break;
    case 'S':
    case 's': sample_cue(cue.argument); break;
    case 'T':
    case 't': caption_cue(cue.argument); break;
    case 'X':
    case 'x': StopMusic(); break;
    default: break; // an unknown command is skipped
    }
}

} // namespace

void RunFlicCues(const ScriptCue* script) {
    if (script == nullptr) return;
    while (script[cue_position].frame != -1 && script[cue_position].frame == SLONG(FlicFrame)) {
        run_cue(script[cue_position]);
        cue_position++;
    }
}

} // namespace intro
