// The seed inputs of a fuzz target, shared by both ways a target is built:
// the CTest driver runs them and their mutations; under libFuzzer they are
// the start of the corpus, written to disk by `TARGET -seeds DIR`.
#pragma once

#include <cstdint>
#include <vector>

using Seeds = std::vector<std::vector<uint8_t>>;

// The target's own seeds (none unless it defines them).
Seeds kalv_fuzz_seeds();

// With the arguments "-seeds DIR": writes every seed to DIR as a file named
// by its contents (so writing twice adds nothing), and returns true; the
// program then ends. false for any other command line.
bool kalv_write_seeds(int argc, char** argv, int& exit_code);
