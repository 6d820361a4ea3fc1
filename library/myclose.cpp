/*
 * Closes a file handle through the DOS layer, ignoring the result.
 */
#include "library/files.h"

#include "host/dos.h"

void MyClose(int handle) {
    dos_close(handle);
}
