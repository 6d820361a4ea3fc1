// The intro's sound: the library's drivers, sample routines and music layer
// in the intro's build, which tells the player on the console why a facility
// stays silent, registers sequences 0 to 9, restarts a sequence asked for
// again, and keeps the number of a stopped one.
#include "intro/intro.h"

#include "library/music.h"
#include "library/sound.h"

#include <cstdio>

namespace intro {

namespace {

constexpr MusicBuild kIntroMusic = {kMusicSequenceSlots, true, true, true};
constexpr int kBankName          = 28; // LoadFiles::FName

} // namespace

void setup_sound() {
    if (effects_available)
        effects_available = SetupDigitalSound(sound_irq, sound_dma, sound_io, true);
}

UBYTE SetupMusic(const char* xmi, const char* driver, UWORD irq, UWORD dma, UWORD io) {
    music_build = kIntroMusic;
    return ::SetupMusic(xmi, driver, irq, dma, io);
}

void load_sample_bank(SLONG bank) {
    std::snprintf(intro_sample_files[0].FName, kBankName, "data/isnds-%d.dat", int(bank));
    std::snprintf(intro_sample_files[1].FName, kBankName, "data/isnds-%d.tab", int(bank));
    if (!effects_available) return;
    // The old bank's sample may still play: the driver lets go of it before
    // its memory does.
    ::StopSound();
    intro::LoadAllData(intro_sample_files);
    PrepareSampleBank();
}

void reset_sound() {
    ResetDigitalSound();
    intro::FreeAllData(intro_sample_files);
}

// A sample the loaded bank does not hold plays nothing (the library's
// look-up stops at the table's end).
void PlaySample(SLONG sample) {
    ::PlaySample(sample);
}

void StopSound() {
    ::StopSound();
}

// A sequence outside 0..9, or one the music file lacks, starts nothing and
// leaves the current one playing.
void PlayMusic(SLONG sequence) {
    if (sequence < 0 || sequence >= kMusicSequenceSlots || music_sequences[sequence] == -1) return;
    ::PlayMusic(sequence);
}

void StopMusic() {
    ::StopMusic();
}

} // namespace intro
