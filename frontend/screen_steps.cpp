// The front end's transitions as one pure function: what a screen's result
// leads to. Rows by screen in each edition's table; the rule says how the
// result is read.
#include "frontend/front_end.h"

#include "frontend/front_end_edition.h"

namespace {

// Screens without a routine play no opening animation of their own.
bool has_opening(UBYTE screen) {
    return screen != SCREEN_MULTI_GAME && screen != SCREEN_RESTART && screen != SCREEN_QUIT &&
           screen != SCREEN_START_MISSION;
}

} // namespace

ScreenStep next_screen(UBYTE screen, UBYTE result, UBYTE network_game) {
    if (screen >= kFrontScreens) return {SCREEN_MAIN_MENU, network_game, false};
    ScreenStep step{result, network_game, true};
    const auto& rules = front_end_edition.rules;
    switch (rules[screen]) {
    case ScreenRule::Menu: step.next = SCREEN_MAIN_MENU; break;
    case ScreenRule::NetworkOn: step.next = SCREEN_MULTI_GAME; break;
    case ScreenRule::NoOpening:
        step.next    = SCREEN_MAIN_MENU;
        step.opening = false;
        break;
    case ScreenRule::Team:
        if (result == SCREEN_START_MISSION && network_game) step.next = SCREEN_MULTI_LEVEL;
        break;
    case ScreenRule::Debriefing:
        if (result == SCREEN_MULTI_GAME) step.next = network_game ? SCREEN_TEAM : SCREEN_WORLD_MAP;
        break;
    case ScreenRule::Result:
    case ScreenRule::Leave: break;
    }
    if (step.next >= kFrontScreens) step.next = SCREEN_MAIN_MENU;
    // A 4 left standing means the network game was chosen, where there is one.
    if (step.next == SCREEN_MULTI_GAME && rules[SCREEN_MULTI_GAME] == ScreenRule::NetworkOn) {
        step.next         = SCREEN_TEAM;
        step.network_game = 1;
    }
    // A screen without a handler where the front end goes on is the menu.
    if (front_end_edition.runs[step.next] == nullptr && rules[step.next] != ScreenRule::Leave)
        step.next = SCREEN_MAIN_MENU;
    step.opening = step.opening && step.next != screen && has_opening(step.next);
    return step;
}
