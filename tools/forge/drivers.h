// The forge's LX writer and the two sound-driver modules it builds.
//
// A module is written with an "MZ" stub whose word at 3Ch points at the LX
// header, an object table, one object page table entry per page, the fix-up
// page table and records (internal references: 8-bit object number, 16-bit
// target offset, written as a 32-bit address), then the data pages.
#pragma once

#include "tools/forge/forge.h"

#include <cstdint>
#include <vector>

struct LxObjectSpec {
    Bytes data;            // the object's initialised bytes
    uint32_t virtual_size; // at least data.size(); the tail is zero
    uint32_t flags;        // bit 0 readable, bit 1 writable, bit 2 executable
};

// A fix-up at `offset` within object `object` (0-based) that receives the
// address of `target_offset` within object `target_object` (1-based, as in
// the file). The type and flag bytes are written as given.
struct LxFixupSpec {
    uint32_t object;
    uint32_t offset;
    uint8_t target_object;
    uint16_t target_offset;
    uint8_t source_type  = 0x07; // 32-bit offset
    uint8_t target_flags = 0x00; // internal reference
};

struct LxModuleSpec {
    std::vector<LxObjectSpec> objects;
    std::vector<LxFixupSpec> fixups;
    uint32_t page_size  = 4096;
    uint32_t page_shift = 0; // page data offsets are stored shifted right by it
};

// Where the writer put things, for tests that damage a module on purpose.
struct LxLayout {
    uint32_t header;        // file offset of the LX header
    uint32_t fixup_records; // file offset of the first fix-up record
};

Bytes lx_write(const LxModuleSpec& spec, LxLayout* layout = nullptr);

// The digital-audio driver ("data/gamedg.dll") and the music driver
// ("data/gamefm.dll") as the programs load them.
Bytes forge_digital_driver();
Bytes forge_music_driver();
// The suffix of the timbre library that the music driver's descriptor names.
constexpr const char* kTimbreSuffix = "KFM";
