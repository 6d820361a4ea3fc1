// A key from the BIOS keyboard service without waiting for one.
#include "library/utils.h"

#include "host/keyboard.h"

UWORD ReadKey() {
    UWORD key = 0;
    if (!bios_peek_key(&key)) return 0;
    return bios_get_key();
}
