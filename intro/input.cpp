// The intro's keyboard and mouse handlers: any key press or a left press asks
// the playback to end; the intro keeps no pointer and passes no key on.
#include "intro/intro.h"

#include "host/dos.h"
#include "host/mouse.h"
#include "host/ports.h"

#include <cstring>

namespace intro {

UBYTE KeyOn[128]           = {};
volatile UBYTE key_pressed = 0;

namespace {

constexpr UBYTE kKeyboardVector = 9;
constexpr UWORD kKbdData        = 0x60;
constexpr UWORD kKbdControl     = 0x61;
constexpr UBYTE kKbdAckBit      = 0x80;
constexpr UBYTE kReleaseBit     = 0x80;
constexpr UBYTE kExtendedPrefix = 0xE0;
// The extended keys send a fake shift (E0h then 2Ah or AAh) around
// themselves; it must neither hold a shift key down nor count as a press.
constexpr UBYTE kFakeShiftDown = 0x2A, kFakeShiftUp = 0xAA, kIgnored = 0x80;
constexpr UWORD kPicCommand    = 0x20;
constexpr UBYTE kEndOfIrq      = 0x20;
constexpr UWORD kDriverPresent = 0xFFFF;
constexpr UWORD kAllEvents =
    kMouseMoved | kMouseLeftDown | kMouseLeftUp | kMouseRightDown | kMouseRightUp;

IsrFn saved_keyboard_vector = nullptr;
UBYTE previous_code         = 0;
UWORD mouse_events          = 0;

} // namespace

void KeyboardInterrupt() {
    const UBYTE raw = inp(kKbdData);
    UBYTE code      = raw;
    if (previous_code == kExtendedPrefix && (raw == kFakeShiftDown || raw == kFakeShiftUp))
        code = kIgnored;
    previous_code = raw;
    if (code & kReleaseBit) {
        KeyOn[code & 0x7F] = 0;
    } else {
        KeyOn[code] = 1;
        key_pressed = 1;
    }
    const UBYTE control = inp(kKbdControl);
    outp(kKbdControl, control | kKbdAckBit);
    outp(kKbdControl, control);
    outp(kPicCommand, kEndOfIrq);
}

void SetupKeyboard() {
    std::memset(KeyOn, 0, sizeof KeyOn);
    saved_keyboard_vector = dos_get_vector(kKeyboardVector);
    dos_set_vector(kKeyboardVector, KeyboardInterrupt);
}

void ResetKeyboard() {
    if (saved_keyboard_vector == nullptr) return;
    dos_set_vector(kKeyboardVector, saved_keyboard_vector);
    saved_keyboard_vector = nullptr;
}

UBYTE SetupMouse() {
    if (mouse_reset() != kDriverPresent) return 0;
    mouse_set_handler(kAllEvents, MouseEventHandler);
    mouse_hide();
    return 1;
}

void ResetMouse() {
    mouse_reset();
}

void MouseEventHandler(UWORD events, UWORD buttons, SWORD x, SWORD y) {
    mouse_events = events;
    if (events & kMouseLeftDown) key_pressed = 1;
}

} // namespace intro
