// Opening files for the save games and the loaders. The create mode makes an
// empty file first, so that a save never keeps the tail of a longer old one.
#include "library/files.h"

#include "host/dos.h"

int MyOpen(const char* name, UWORD mode) {
    if (mode == kOpenCreate) {
        const int made = dos_create(name);
        if (made < 0) return -1;
        dos_close(made);
    }
    return dos_open(name, mode);
}
