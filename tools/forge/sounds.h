// The forge's sample banks, for the forge step and for tests that load one.
#pragma once

#include "tools/forge/forge.h"

#include <string>

struct SampleBank {
    Bytes data;  // the samples, each in the digital driver's format
    Bytes table; // SampleRecord per sample number, record 0 empty
};

// A bank by its name without the extension: "data/sound-1", "data/sound-d",
// "data/sound-0", "data/isnds-0", "data/isnds-1". Throws for another name.
SampleBank forge_sample_bank(const std::string& stem);
