// The forge's music: XMIDI files written from simple note lists, and the
// Global Timbre Library of FM instruments they name.
#pragma once

#include "tools/forge/forge.h"

#include <cstdint>
#include <vector>

// One note or control of a sequence, at a time in 120 Hz ticks.
struct XmiEvent {
    uint32_t time;
    uint8_t status;    // 90h note on (with duration), B0h controller, C0h program
    uint8_t a, b;      // note and velocity, controller and value, program
    uint32_t duration; // note-ons only
};

struct XmiSequence {
    std::vector<XmiEvent> events;
    uint32_t length; // ticks until the end of the track
};

// An XMIDI file of these sequences (XDIR, then one XMID form each, with the
// TIMB chunk listing every bank/patch the sequence plays).
Bytes xmi_write(const std::vector<XmiSequence>& sequences);
// The timbre library: an index of (patch, bank, offset) ended by bank FFh,
// then each timbre as its length word and data.
struct TimbreSpec {
    uint8_t patch, bank;
    Bytes data;
};
Bytes timbre_library_write(const std::vector<TimbreSpec>& timbres);
// Every timbre the forged music plays.
std::vector<TimbreSpec> forge_timbres();
// The sequences of "data/kalgame.xmi" and "data/intro.xmi".
std::vector<XmiSequence> game_music();
std::vector<XmiSequence> intro_music();
