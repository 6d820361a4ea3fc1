// The one way out of the program after a fatal error: what start-up installed
// is undone first (the program says how), then the program ends (the machine
// goes on with the program that started it, if any).
#include "library/files.h"

#include "host/machine.h"

#include <cstdio>

namespace {

FatalCleanup cleanup_routine = nullptr;
ProgramEnd end_routine       = nullptr;

} // namespace

void SetFatalCleanup(FatalCleanup cleanup) {
    cleanup_routine = cleanup;
}

void SetProgramEnd(ProgramEnd end) {
    end_routine = end;
}

void FatalExit(int code) {
    // The cleanup runs once: a failure inside it must not loop back here.
    if (FatalCleanup cleanup = cleanup_routine) {
        cleanup_routine = nullptr;
        cleanup();
    }
    std::fflush(stdout);
    if (end_routine != nullptr) end_routine(code);
    host_exit(code);
}
