// The head-up display's text lines: centring, the status and objective
// lines, the result lines, and the blink phases.
#include "mission/hud.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HudText, CentredIn16CharactersRoundingTheLeftPadDown) {
    struct Case {
        const char* text;
        const char* line;
    } const cases[] = {
        {"GOING", "     GOING      "},
        {"", "                "},
        {"AB", "       AB       "},
        {"ABC", "      ABC       "},
        {"SIXTEEN CHARS OK", "SIXTEEN CHARS OK"},
        {"TWENTY CHARACTERS!!", "TWENTY CHARACTER"},
    };
    for (const Case& c : cases) {
        char out[kHudColumns];
        centre_text(out, c.text);
        EXPECT_EQ(std::string(out, kHudColumns), c.line) << c.text;
    }
}

TEST(HudText, BlinkPhaseKFlipsEveryKPlusOneFrames) {
    panel_frame_counter = 0xFFFF;
    step_panel_counter();
    EXPECT_EQ(panel_frame_counter, 0);
    for (int f = 1; f <= 12; ++f) {
        step_panel_counter();
        for (int k = 0; k < kBlinkPhases; ++k)
            EXPECT_EQ(blink_phase[k], (f / (k + 1)) & 1) << f << " " << k;
    }
}

} // namespace
