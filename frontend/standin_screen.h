// A plain screen for the screens whose own routines are still to come: a
// title, labelled buttons and the closing animation. HOOK: each user is a
// weak stand-in that the real screen replaces.
#pragma once

#include "frontend/widgets.h"

#define KALV_PLACEHOLDER __attribute__((weak))

struct StandinButton {
    ScreenButton box;
    int text_id;
};

constexpr int kNoTitle                 = -1;
constexpr int kTextAcceptButton        = 92;
constexpr int kTextMenuButton          = 93;
constexpr StandinButton kStandinAccept = {kAcceptButton, kTextAcceptButton};
constexpr StandinButton kStandinMenu   = {kMenuButton, kTextMenuButton};

// Runs frames until a button is clicked or its hot key is down (F10 counts as
// MENU, so that the front end can quit); plays `closing` and returns the
// button's id.
UBYTE run_standin_screen(int title_id, const StandinButton* buttons, int count,
                         const char* closing);
