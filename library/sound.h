// Digital sound effects: the sample banks, the digital-audio driver's start
// and shut-down, samples played at once, and the once-per-frame scheduler that
// picks the single most urgent of the sounds requested during a mission frame.
//
// Every entry point first tests `effects_available` (the driver runs) and, for
// what is audible, `effects_on` (the player's switch), and does nothing when
// either is clear.
#pragma once

#include "kalv/types.h"

#pragma pack(push, 1)
// One record of a sample table file. The bytes not named belong to the driver
// and are passed on untouched.
struct SampleRecord {
    UBYTE driver_head[14];
    ULONG driver_address; // written when the bank is prepared: address << 12
    ULONG address;        // in the file: offset into the data file; then the address
    UBYTE driver_tail[8];
    UBYTE priority; // 0: never played through requests
    UBYTE flag;     // set: a request wins over an equal sample only by request priority
};
#pragma pack(pop)
static_assert(sizeof(SampleRecord) == 32);
static_assert(__builtin_offsetof(SampleRecord, driver_address) == 14);
static_assert(__builtin_offsetof(SampleRecord, address) == 18);
static_assert(__builtin_offsetof(SampleRecord, priority) == 30);
static_assert(__builtin_offsetof(SampleRecord, flag) == 31);

struct SoundRequest {
    UBYTE pending;  // 0 or 1
    UBYTE priority; // request priority
};

constexpr int kSoundRequests = 256;

extern SoundRequest sound_requests[kSoundRequests];
extern UBYTE current_sample_priority;
extern UBYTE current_request_priority;

extern UBYTE effects_available; // 1 while the digital driver runs
extern UBYTE effects_on;        // the player's switch
extern SLONG digital_driver;    // registry handle, -1 before start-up

// The loaded bank (load-table variables): the sample data in conventional DOS
// memory, and its table of SampleRecord with the end just past the last one.
extern UBYTE* sample_data;
extern UBYTE* sample_table;
extern UBYTE* sample_table_end;

// 1 when the digital driver runs. 0 for any value takes the driver's default.
// With report_failures (the intro's build) each failure after the driver file
// was read prints its console message; the game's build prints nothing.
UBYTE SetupDigitalSound(UWORD irq, UWORD dma, UWORD io, bool report_failures = false);
void PrepareSampleBank();
void ClearSoundRequests();
void RequestSound(SLONG sample, UBYTE priority);
void ServeSoundRequests();
void PlaySample(SLONG sample);
void CancelSound();
void StopSound();
void PauseSound();
void ResumeSound();
void ResetDigitalSound();

// The record of a sample of the loaded bank, or null when the bank has none.
SampleRecord* sample_record(SLONG sample);
