// Short key taps in the window, held down long enough for a program that
// reads its keys once a frame.
#include "host/backend.h"

#include <algorithm>

namespace {

bool in_range(int key) {
    return key >= 0 && key < KeyHold::kKeys;
}

} // namespace

void KeyHold::press(int key, uint64_t at) {
    if (!in_range(key)) return;
    pressed_[size_t(key)] = at;
    due_[size_t(key)]     = 0;
}

bool KeyHold::release(int key, uint64_t at) {
    if (!in_range(key)) return true;
    const uint64_t due = pressed_[size_t(key)] + min_hold_;
    if (at >= due) return true;
    due_[size_t(key)] = std::max<uint64_t>(due, 1); // 0 means none
    return false;
}

uint64_t KeyHold::next_due() const {
    uint64_t next = UINT64_MAX;
    for (const uint64_t d : due_)
        if (d != 0) next = std::min(next, d);
    return next;
}
