/*
 * Reads through the DOS layer and returns its result unchanged.
 */
#include "library/files.h"

#include "host/dos.h"

SLONG MyRead(int handle, void* buffer, ULONG n) {
    return dos_read(handle, buffer, n);
}
