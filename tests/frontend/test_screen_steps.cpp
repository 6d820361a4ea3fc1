// The front end's transitions and the main menu's rows, as tables.
#include "frontend/front_end.h"

#include <gtest/gtest.h>

namespace {

struct StepCase {
    UBYTE screen, result, network;
    UBYTE next, network_after;
    bool opening;
};

TEST(ScreenSteps, EveryScreenLeadsWhereItsResultSays) {
    const StepCase cases[] = {
        // main menu: the entry chosen; none stays; MULTIPLAYER GAME goes to team selection
        {0, 0, 0, 0, 0, false},
        {0, 1, 0, 1, 0, true},
        {0, 2, 0, 2, 0, true},
        {0, 3, 0, 3, 0, true},
        {0, 4, 0, 7, 1, true},
        {0, 5, 0, 5, 0, false}, // RESTART plays no opening animation
        {0, 6, 0, 6, 0, false},
        // company setup: the menu, whatever it returned
        {1, 9, 0, 0, 0, true},
        // world map: briefing or menu
        {2, 9, 0, 9, 0, true},
        {2, 0, 0, 0, 0, true},
        // load and save
        {3, 0, 0, 0, 0, true},
        // the network chosen
        {4, 0, 0, 7, 1, true},
        // a new campaign: back to the menu, no animation
        {5, 0, 0, 0, 0, false},
        // team selection: mission, through multiplayer setup on the network
        {7, 10, 0, 10, 0, false},
        {7, 10, 1, 12, 1, true},
        {7, 11, 0, 11, 0, true},
        // debriefing: 4 is the world map alone, team selection on the network
        {8, 4, 0, 2, 0, true},
        {8, 4, 1, 7, 1, true},
        {8, 7, 0, 7, 0, true},
        {8, 0, 0, 0, 0, true},
        // briefing
        {9, 7, 0, 7, 0, true},
        {9, 2, 0, 2, 0, true},
        // research, multiplayer
        {11, 7, 0, 7, 0, true},
        {12, 10, 1, 10, 1, false},
        {12, 0, 1, 0, 1, true},
        // the same screen again plays nothing; a result out of range is the menu
        {3, 3, 0, 3, 0, false},
        {9, 200, 0, 0, 0, true},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.screen) << " -> " << int(c.result) << " net " << int(c.network));
        const ScreenStep step = next_screen(c.screen, c.result, c.network);
        EXPECT_EQ(step.next, c.next);
        EXPECT_EQ(step.network_game, c.network_after);
        EXPECT_EQ(step.opening, c.opening);
    }
}

TEST(MainMenu, RowsCoverTheirBandsAndMultiplayerNeedsTheNetwork) {
    struct Row {
        SLONG y;
        bool network;
        UBYTE entry;
    };
    const Row rows[] = {
        {124, true, 0}, {125, true, 1}, {157, true, 1},  {158, true, 2},  {327, true, 6},
        {328, true, 0}, {226, true, 4}, {226, false, 0}, {227, false, 0}, {261, false, 5},
    };
    for (const Row& r : rows)
        EXPECT_EQ(menu_entry_at(r.y, r.network), r.entry) << r.y << " " << r.network;
}

} // namespace
