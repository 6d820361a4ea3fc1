// The choice screens of the launcher: language, sound on or off, the sound
// card's IRQ, DMA and port, the confirmation and the install directory.
#include "launcher/language.h"

#include "launcher/game.h"
#include "launcher/pchost.h"
#include "launcher/support.h"

#include "library/screen.h"

#include <cstdlib>
#include <cstring>

namespace launcher {

namespace {

// The two-choice screens: Left takes `left_value`, Right the other; the box of
// the choice not taken is darkened.
struct TwoWay {
    // Points at the launcher's own variable, so a choice stays when its screen is left and shown
    // again. It must hold 0 or 1, because Right stores left_value ^ 1.
    UBYTE* choice;
    UBYTE left_value;
    const Box* darkened_when_left; // shown while the left choice is taken
    const Box* darkened_when_right;
};

// Starting each pass from the whole picture removes the boxes drawn for the previous choice.
void begin_pass() {
    std::memcpy(WScreen, bscreen, kPicturePixels);
}

// The retrace is waited for, so that a pass takes one frame.
void end_pass() {
    wait_retrace();
    SwapScreensMCGA();
}

void two_way_pass(const TwoWay& screen) {
    begin_pass();
    *screen.choice  = two_way_after(*screen.choice, Inkey, screen.left_value);
    // Tested after the key is applied, so the box follows the choice within the same pass.
    const bool left = *screen.choice == screen.left_value;
    hilight_box(left ? *screen.darkened_when_left : *screen.darkened_when_right, kDarker);
    end_pass();
}

} // namespace

// A move that would leave the grid returns the language unchanged: from 1, Down gives 3, while Up
// and Right keep 1. A pass without a key (Inkey 0) takes the default case.
UBYTE language_after(UBYTE lang, UBYTE key) {
    const int row = lang / 2, column = lang % 2;
    switch (key) {
    case kKeyUp: return row == 1 ? lang - 2 : lang;
    case kKeyDown: return row == 0 ? lang + 2 : lang;
    case kKeyLeft: return column == 1 ? lang - 1 : lang;
    case kKeyRight: return column == 0 ? lang + 1 : lang;
    default: return lang;
    }
}

UBYTE sound_row_after(UBYTE row, UBYTE key) {
    if (key == kKeyUp && row > 0) return row - 1;
    if (key == kKeyDown && row < kSoundRows - 1) return row + 1;
    return row;
}

// Only computes the new index; the caller stores it. With five options and 3 selected, Right gives
// 4 and a further Right stays at 4.
SWORD option_after(const Menu& menu, UBYTE key) {
    if (key == kKeyLeft && menu.ElementSelected > 0) return menu.ElementSelected - 1;
    if (key == kKeyRight && menu.ElementSelected < menu.NoElements - 1)
        return menu.ElementSelected + 1;
    return menu.ElementSelected;
}

UBYTE two_way_after(UBYTE choice, UBYTE key, UBYTE left_value) {
    if (key == kKeyLeft) return left_value;
    // The XOR turns 1 into 0 and 0 into 1: on the sound screen, where left_value is 1, Right gives
    // 0.
    if (key == kKeyRight) return left_value ^ 1;
    return choice;
}

void FN_title() {
    begin_pass();
    if (Inkey == kKeyEnter) ++mode;
    end_pass();
}

void FN_language() {
    begin_pass();
    language = language_after(language, Inkey);
    // Relies on the Mode order: the value after kModeLanguage must be the next screen's entering
    // routine.
    if (Inkey == kKeyEnter) ++mode;
    for (UBYTE l = 0; l < 4; ++l)
        hilight_box(kLanguageBoxes[l], l == language ? kBrighter : kDarker);
    end_pass();
}

void FN_sound_of() {
    // Left is no sound.
    two_way_pass({&no_sound, 1, &kNoSoundDarkened, &kSoundDarkened});
    if (Inkey == kKeyEnter) mode = no_sound ? kModeWriteSetup : kModeInitSoundIo;
}

void FN_sound_io() {
    begin_pass();
    l_mode                             = sound_row_after(l_mode, Inkey);
    sound_menu[l_mode].ElementSelected = option_after(sound_menu[l_mode], Inkey);
    if (Inkey == kKeyEnter) {
        // Stores the number in the option's text, not its index: IRQ option 3 is "7" and gives 7.
        // The port texts are read as decimal, so 220 and 240 fit a UBYTE.
        sound_irq = static_cast<UBYTE>(std::atoi(irq_list[sound_menu[0].ElementSelected]));
        sound_dma = static_cast<UBYTE>(std::atoi(dma_list[sound_menu[1].ElementSelected]));
        sound_io  = static_cast<UBYTE>(std::atoi(io_list[sound_menu[2].ElementSelected]));
        ++mode;
    }
    for (int row = 0; row < kSoundRows; ++row) {
        const SoundRowBoxes& boxes = kSoundRowBoxes[row];
        // The active row's label is left in the picture's own colours, which marks the row the
        // keys act on.
        if (row != l_mode) hilight_box(boxes.label, kDarker);
        // The strip goes first, since the selected option lies inside it and must overwrite its
        // part. For IRQ option 3, x 183 to 199 is then brightened.
        hilight_box(boxes.strip, kDarker);
        const SWORD* x = boxes.option_x[sound_menu[row].ElementSelected];
        hilight_box({x[0], boxes.strip.y1, x[1], boxes.strip.y2}, kBrighter);
    }
    end_pass();
}

void FN_sound_c() {
    two_way_pass({&confirm, 0, &kAcceptDarkened, &kAgainDarkened});
    if (Inkey == kKeyEnter) mode = confirm ? kModeInitSoundOf : kModeConfirm;
}

void FN_select() {
    two_way_pass({&selected, 0, &kFirstDarkened, &kSecondDarkened});
    if (Inkey == kKeyEnter) mode = kModeRun;
}

} // namespace launcher
