// The music driver's timbre format, shared with the forge. A timbre record of
// the Global Timbre Library is the length word (counting itself) followed by
// an FmTimbre. Channel 10 of a sequence plays bank kDrumBank with the note
// number as the patch, at that note.
#pragma once

#include "kalv/types.h"

#pragma pack(push, 1)
struct FmOperator {
    UBYTE character;       // register 20h: tremolo, vibrato, sustain, scaling, multiple
    UBYTE level;           // 40h: key scaling and total level
    UBYTE attack_decay;    // 60h
    UBYTE sustain_release; // 80h
    UBYTE waveform;        // E0h
};
struct FmTimbre {
    SBYTE transpose; // semitones added to every note
    FmOperator modulator;
    UBYTE feedback_connection; // C0h
    FmOperator carrier;
};
#pragma pack(pop)
static_assert(sizeof(FmTimbre) == 12);

constexpr UBYTE kDrumBank  = 127;
constexpr int kDrumChannel = 9;
