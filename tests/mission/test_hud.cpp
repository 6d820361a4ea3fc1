// The head-up display's text lines: centring, the status and objective
// lines, the result lines, and the blink phases.
#include "frontend/entry.h"
#include "mission/edition.h"
#include "mission/hud.h"
#include "tests/mission/test_people_fixture.h"

#include <string>

namespace {

// Takes kHudColumns characters by count, since a line full of '#' has no terminator, and so a
// comparison covers the padding on both sides too.
std::string line(int n) {
    return std::string(hud_text[n], kHudColumns);
}

class Hud : public PeopleWorld {
  protected:
    void SetUp() override {
        PeopleWorld::SetUp();
        language = 0;
        // The '#' fill tells a line that was left alone from one that was blanked with spaces.
        for (auto& l : hud_text)
            std::memset(l, '#', kHudColumns);
        sel = agent(0, 0, centre(10), centre(10));
    }
    PersonRecord* sel = nullptr;
};

// The state alone does not choose the text: PERSON_FOLLOW reads USE VEHICLE with order 6 but
// FOLLOW with order 0.
TEST_F(Hud, TheStatusLineNamesTheAgentsState) {
    struct Case {
        UBYTE state;
        UBYTE order;
        const char* line0; // null: unchanged
    } const cases[] = {
        {PERSON_IDLE, 0, "                "},
        {PERSON_GOING, 0, "     GOING      "},
        {PERSON_FOLLOW, 6, "  USE VEHICLE   "},
        {PERSON_GO_TO_THING, 9, " PICKUP WEAPON  "},
        {PERSON_FOLLOW, 0, "     FOLLOW     "},
        {PERSON_DYING, 0, "  ENERGY DRAIN  "},
        {PERSON_DEAD_FADING, 0, "      DEAD      "},
        {PERSON_PERSUADED, 0, "  CHIP REMOVED  "},
        {PERSON_WANDER, 0, nullptr},
        {PERSON_RIDING, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Without a fresh fill for each case, the PERSON_WANDER row would still hold CHIP REMOVED
        // from the row before and could not show that nothing was written.
        std::memset(hud_text[0], '#', kHudColumns);
        sel->state = c.state;
        sel->order = c.order;
        show_agent_status(sel);
        EXPECT_EQ(line(0), c.line0 ? c.line0 : "################") << int(c.state);
    }
    language   = 1;
    sel->state = PERSON_GOING;
    show_agent_status(sel);
    EXPECT_NE(line(0), "     GOING      ") << "the current language's text";
}

TEST_F(Hud, TheObjectiveLineNamesTheFirstOpenNamedObjective) {
    Objective* o = mission_state.objectives;
    o[0]         = {1, OBJECTIVE_PERSUADE, 0, 0, 0, 0};
    o[1]         = {0, 7, 0, 0, 0, 0}; // open, but without a name
    o[2]         = {0, OBJECTIVE_KILL_POLICE, 0, 0, 0, 0};
    show_status_line("GOING", 50);
    EXPECT_EQ(line(1), "  ASSASSINATE   ");
    EXPECT_EQ(line(2), "                ");
    o[2].done = 1;
    show_status_line("GOING", 50);
    EXPECT_EQ(line(1), "  ASSASSINATE   ") << "with none open the line keeps its last name";

    if (kEditionB) return; // no network games, so no such texts
    // With no named objective open, a network game does overwrite the line that was kept a moment
    // ago.
    network_game = 1;
    show_status_line("GOING", 50);
    EXPECT_EQ(line(1), "  GAME ACTIVE   ");
    network_game = 0;
}

TEST_F(Hud, ResultLinesReplaceTheObjective) {
    mission_flags = kMissionRunning | kMissionWon;
    show_status_line("GOING", 50);
    EXPECT_EQ(line(0), "     GOING      ");
    EXPECT_EQ(line(1), "MISSION COMPLETE");
    EXPECT_EQ(line(2), "  PRESS SPACE   ");
    mission_flags = kMissionRunning | kMissionLost;
    show_status_line("DEAD", 50);
    EXPECT_EQ(line(1), " MISSION FAILED ");
    if (kEditionB) return; // no network games, so no such texts
    network_game = 1;
    // The lost flag set above still stands, and a network game words that result differently on
    // both lines.
    show_mission_complete();
    EXPECT_EQ(line(1), "  AGENT KILLED  ");
    EXPECT_EQ(line(2), "  GAME ACTIVE   ");
    network_game = 0;
}

// The left pad is (16 - length) / 2 rounded down: GOING gets 5 spaces before and 6 after, ABC gets
// 6 and 7. Longer text is cut to its first 16 characters.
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
    // Starting at the largest 16-bit value makes the first step wrap to 0, so the counter equals f
    // in the loop below.
    panel_frame_counter = 0xFFFF;
    step_panel_counter();
    EXPECT_EQ(panel_frame_counter, 0);
    // Phase 2, for example, is 0 in frames 1 and 2, 1 in frames 3 to 5, and 0 again in frames 6 to
    // 8.
    for (int f = 1; f <= 12; ++f) {
        step_panel_counter();
        for (int k = 0; k < kBlinkPhases; ++k)
            EXPECT_EQ(blink_phase[k], (f / (k + 1)) & 1) << f << " " << k;
    }
}

} // namespace
