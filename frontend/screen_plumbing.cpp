// The front end's screen plumbing: the work screen and its background copy,
// the present of a frame, and the opening and closing animations.
#include "frontend/front_end.h"

#include "frontend/campaign_clock.h"
#include "frontend/front_end_edition.h"
#include "frontend/load_tables.h"
#include "library/flic.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sound.h"
#include "library/utils.h"

// Keeps a background copy of the work screen in TileCache and shows finished frames with the
// pointer on them. Both animations end by storing the work screen, so what they leave there
// becomes the background that restore_work_screen brings back before a new frame is drawn.
UBYTE front_end_entry   = kEntryCold;
UBYTE menu_palette_due  = 0;
UBYTE saved_screen_mode = kScreenHires;

const char* const opening_animations[kFrontScreens] = {
    "data/multiopt.dat", "data/mconfup.dat",  "data/mmap.dat",     "data/mlosa.dat",
    "data/mmulti.dat",   "data/multiopt.dat", "data/multiopt.dat", "data/mselect.dat",
    "data/mdebrief.dat", "data/mbrief.dat",   "data/moption.dat",  "data/mresrch.dat",
    "data/mmulti.dat",
};

namespace {
constexpr SLONG kClosingSample = 2;
}

void restore_work_screen() {
    if (WScreen != nullptr && TileCache != nullptr) CopyBuffer(TileCache, WScreen, kMcgaSize);
}

void store_work_screen() {
    if (WScreen != nullptr && TileCache != nullptr) CopyBuffer(WScreen, TileCache, kMcgaSize);
}

void show_work_screen() {
    WaitVbi();
    SwapScreensMCGA();
}

void present_front_frame() {
    // The pointer is in the picture only for the swap; taking it out afterwards keeps it from
    // staying behind in later frames.
    PlaceMouse();
    show_work_screen();
    RemoveMouse();
}

void open_screen(UBYTE n) {
    forget_function_key_presses();
    // Key presses are already forgotten by now, so that happens even for a screen that plays no
    // opening.
    if (n >= kFrontScreens || n >= front_end_edition.opening_screens) return;
    FlicFileName = opening_animations[n];
    MouseSwap    = 1;
    MouseOldW    = 0;
    LeftButton   = 0;
    // The flag works once: it is cleared even when there is no palette to set.
    if (menu_palette_due) {
        if (menu_palette != nullptr) SetPalette(menu_palette);
        menu_palette_due = 0;
    }
    PlayFlic(0, 0, flic_cues_none);
    store_work_screen();
    restore_work_screen();
    MouseSwap = 1;
}

void play_closing_animation(const char* animation) {
    MouseSwap    = 1;
    MouseOldW    = 0;
    LeftButton   = 0;
    FlicFileName = animation;
    PlaySample(kClosingSample);
    PlayFlic(0, 0, flic_cues_none);
    store_work_screen();
    MouseSwap = 0;
}
