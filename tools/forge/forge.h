// The forge: writes the whole data set that the programs read. Each data file
// kind has a forge step of its own, registered with FORGE_STEP; `kalvdata
// forge DIR` runs the steps in order. The forge is deterministic: the same
// bytes on every run (no clock, no unseeded randomness).
//
// The data set's layout under DIR:
//   kalvoren/data/...   edition A's install directory
//   datadisk/data/...   edition B's install directory
//   data/...            the launcher's own files (it runs at the top)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

enum class Install { A, B, Launcher };

struct ForgeContext {
    std::string root;
    // Writes DIR/<install>/<name> (name as the programs open it, e.g.
    // "data/hpal01.dat"), creating directories. With `pack`, the file is stored
    // RNC method-1 packed when that makes it shorter.
    void write(Install where, const std::string& name, const Bytes& bytes, bool pack = false);
    // The same file into both editions' install directories.
    void write_both(const std::string& name, const Bytes& bytes, bool pack = false);
};

using ForgeStep = void (*)(ForgeContext&);
struct ForgeRegistration {
    ForgeRegistration(const char* name, int order, ForgeStep step);
};
// Runs every registered step in ascending order (ties by name). Returns the
// number of steps run.
int forge_all(ForgeContext& ctx);

// Defines and registers a forge step:
//   FORGE_STEP(palettes, 100) { ctx.write_both("data/hpal01.dat", ...); }
#define FORGE_STEP(name, order)                                                                    \
    static void forge_step_##name(ForgeContext& ctx);                                              \
    static ForgeRegistration forge_registration_##name(#name, order, forge_step_##name);           \
    static void forge_step_##name(ForgeContext& ctx)
