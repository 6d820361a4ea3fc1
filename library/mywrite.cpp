/*
 * Writes through the DOS layer and returns its result unchanged.
 */
#include "library/files.h"

#include "host/dos.h"

SLONG MyWrite(int handle, const void* buffer, ULONG n) {
    return dos_write(handle, buffer, n);
}
