// The game program.
#include "frontend/entry.h"

#include "host/machine.h"

#include <cstdio>

// Buffered output is flushed before the host shuts down; kalv_main's code becomes the exit status.
int main(int argc, char** argv) {
    const int code = kalv_main(argc, argv);
    std::fflush(stdout);
    host_shutdown();
    return code;
}
