// The command target on edition B's library: the same inputs run through
// edition B's routines (rising fires, riders of train cars, no air strike).
#include "fuzz/fuzz_command.cpp"
