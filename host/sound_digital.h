// The digital driver's own sample format, shared with the forge: each sample
// in a bank's data file is this header followed by `length` bytes of unsigned
// 8-bit mono sound at `rate` Hz.
#pragma once

#include "kalv/types.h"

#pragma pack(push, 1)
struct DigitalSampleHeader {
    char magic[2]; // kDigitalSampleMagic
    UWORD rate;
    ULONG length;
};
#pragma pack(pop)
static_assert(sizeof(DigitalSampleHeader) == 8);

constexpr char kDigitalSampleMagic[2] = {'K', 'S'};
constexpr UWORD kDigitalMinRate       = 4000;
constexpr UWORD kDigitalMaxRate       = 48000;
constexpr ULONG kDigitalMaxLength     = 1u << 20;

// Whether a sample's header is one the driver plays (its sound not counted).
inline bool digital_sample_head_ok(const DigitalSampleHeader& h) {
    return h.magic[0] == kDigitalSampleMagic[0] && h.magic[1] == kDigitalSampleMagic[1] &&
           h.rate >= kDigitalMinRate && h.rate <= kDigitalMaxRate && h.length != 0 &&
           h.length <= kDigitalMaxLength;
}

// What function 124 answers.
constexpr ULONG kDigitalIdle     = 1; // nothing started yet
constexpr ULONG kDigitalPlaying  = 2;
constexpr ULONG kDigitalFinished = 3; // played out or stopped
