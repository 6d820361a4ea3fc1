// The keyboard interrupt: a table of the keys held down, by scan code.
#include "library/input.h"

#include "host/dos.h"
#include "host/ports.h"

#include <cstring>

UBYTE KeyOn[128]      = {};
UBYTE KeyPresses[128] = {};
UBYTE Inkey           = 0;
UBYTE chain_keys      = 0;

namespace {

constexpr UBYTE kKeyboardVector = 9;
constexpr UWORD kKbdData        = 0x60;
constexpr UWORD kKbdControl     = 0x61;
constexpr UBYTE kKbdAckBit      = 0x80;
constexpr UBYTE kReleaseBit     = 0x80;
constexpr UWORD kPicCommand     = 0x20;
constexpr UBYTE kEndOfIrq       = 0x20;

IsrFn saved_keyboard_vector = nullptr;

// Whether each key is down, as this handler saw it: unlike KeyOn, which a
// screen clears once it has taken a key, this follows the keyboard alone.
UBYTE key_down[128] = {};

} // namespace

void KeyboardInterrupt() {
    const UBYTE byte = inp(kKbdData);
    const UBYTE scan = byte & 0x7F;
    if (byte & kReleaseBit) {
        // The release of a key pressed before this handler was installed (the
        // key that ended the program before this one) is no news here.
        if (key_down[scan]) Inkey = byte;
        key_down[scan] = 0;
        KeyOn[scan]    = 0;
    } else {
        Inkey = byte;
        if (!key_down[scan] && KeyPresses[scan] < 0xFF) ++KeyPresses[scan];
        key_down[scan] = 1;
        KeyOn[scan]    = 1;
    }
    const UBYTE control = inp(kKbdControl);
    outp(kKbdControl, control | kKbdAckBit);
    outp(kKbdControl, control);
    if (chain_keys && saved_keyboard_vector != nullptr)
        saved_keyboard_vector(); // the previous handler ends the interrupt
    else
        outp(kPicCommand, kEndOfIrq);
}

void SetupKeyboard() {
    std::memset(KeyOn, 0, sizeof KeyOn);
    std::memset(KeyPresses, 0, sizeof KeyPresses);
    std::memset(key_down, 0, sizeof key_down);
    saved_keyboard_vector = dos_get_vector(kKeyboardVector);
    dos_set_vector(kKeyboardVector, KeyboardInterrupt);
}

void ResetKeyboard() {
    // A reset without a set-up (a fatal exit before it) has nothing to restore.
    if (saved_keyboard_vector == nullptr) return;
    dos_set_vector(kKeyboardVector, saved_keyboard_vector);
    saved_keyboard_vector = nullptr;
}
