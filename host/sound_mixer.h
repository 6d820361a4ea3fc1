// The audio stream shared by the two sound drivers: one sample voice and the
// FM chip, mixed into the back end's stereo stream.
//
// The drivers run on the program's clock (their routines are called from the
// main loop and the timer interrupt), but the back end pulls audio in chunks of
// its own choosing. So every change is stamped with the machine clock and
// queued; the mixer applies it when the stream reaches that moment, and short
// notes and samples keep their timing whatever the chunk size.
#pragma once

#include "kalv/types.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr int kMixRate = 22050;

using SampleData = std::shared_ptr<const std::vector<UBYTE>>; // unsigned 8-bit mono

// Queued changes (stamped with host_clock() when posted).
void mixer_opl_write(UWORD reg, UBYTE value);
void mixer_voice_start(SampleData pcm, ULONG rate);
void mixer_voice_stop();
void mixer_voice_pause(bool paused);

// Hands the mixer to the back end as its audio source.
void mixer_install();
// The back end's source: `frames` stereo 16-bit frames ending now.
void mixer_source(int16_t* out, int frames);
// Drops everything queued, silences the voice and the chip.
void mixer_reset();

// Power-on state of each native driver (sound_reset calls them).
void digital_driver_reset();
void music_driver_reset();
