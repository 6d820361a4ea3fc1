// The front end's transitions as one pure function: what a screen's result
// leads to. Rows by screen; the rule column says how the result is read.
#include "frontend/front_end.h"

namespace {

enum class Rule : UBYTE {
    Result,     // the result, a 4 turned into team selection on the network
    Menu,       // always the main menu
    NetworkOn,  // the network game chosen: team selection
    NoOpening,  // the main menu without an opening animation (a new campaign)
    Team,       // the result; starting a mission goes by the multiplayer screen on the network
    Debriefing, // the result; 4 leads to the world map alone, to team selection on the network
    Leave,      // no screen: the front end ends
};

constexpr Rule kRules[kFrontScreens] = {
    Rule::Result,     // 0 main menu
    Rule::Menu,       // 1 company setup
    Rule::Result,     // 2 world map
    Rule::Result,     // 3 load and save
    Rule::NetworkOn,  // 4 multiplayer game chosen
    Rule::NoOpening,  // 5 restart
    Rule::Leave,      // 6 quit
    Rule::Team,       // 7 team selection
    Rule::Debriefing, // 8 debriefing
    Rule::Result,     // 9 briefing
    Rule::Leave,      // 10 start the mission
    Rule::Result,     // 11 research
    Rule::Result,     // 12 multiplayer setup
};

// Screens without a routine play no opening animation of their own.
bool has_opening(UBYTE screen) {
    return screen != SCREEN_MULTI_GAME && screen != SCREEN_RESTART && screen != SCREEN_QUIT &&
           screen != SCREEN_START_MISSION;
}

} // namespace

ScreenStep next_screen(UBYTE screen, UBYTE result, UBYTE network_game) {
    if (screen >= kFrontScreens) return {SCREEN_MAIN_MENU, network_game, false};
    ScreenStep step{result, network_game, true};
    switch (kRules[screen]) {
    case Rule::Menu: step.next = SCREEN_MAIN_MENU; break;
    case Rule::NetworkOn: step.next = SCREEN_MULTI_GAME; break;
    case Rule::NoOpening:
        step.next    = SCREEN_MAIN_MENU;
        step.opening = false;
        break;
    case Rule::Team:
        if (result == SCREEN_START_MISSION && network_game) step.next = SCREEN_MULTI_LEVEL;
        break;
    case Rule::Debriefing:
        if (result == SCREEN_MULTI_GAME) step.next = network_game ? SCREEN_TEAM : SCREEN_WORLD_MAP;
        break;
    case Rule::Result:
    case Rule::Leave: break;
    }
    if (step.next >= kFrontScreens) step.next = SCREEN_MAIN_MENU;
    // A 4 left standing means the network game was chosen.
    if (step.next == SCREEN_MULTI_GAME) {
        step.next         = SCREEN_TEAM;
        step.network_game = 1;
    }
    step.opening = step.opening && step.next != screen && has_opening(step.next);
    return step;
}
