// The intro program.
#include "intro/intro.h"

#include "host/machine.h"

#include <cstdio>

// Flushes the intro's output before host shutdown, then returns its code.
int main(int argc, char** argv) {
    const int code = intro::intro_main(argc, argv);
    std::fflush(stdout);
    host_shutdown();
    return code;
}
