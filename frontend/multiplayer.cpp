// The multiplayer setup screen: which of the ten multiplayer levels is played
// and by how many machines. The choice outlives the screen; leaving it either
// way hands the player count to the network layer and the chosen level's
// mission to the mission set-up.
#include "frontend/campaign.h"
#include "frontend/front_end.h"
#include "frontend/load_tables.h"
#include "frontend/mission_clock.h"
#include "frontend/screens.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/sprite.h"
#include "network/session.h"

#include <cstdio>

UBYTE multi_level   = 1;
SWORD multi_players = 2;

namespace {

constexpr int kTitleMultiplayer = 87, kTextLevel = 50, kTextPlayers = 56;
constexpr int kLevels          = 10;
constexpr SWORD kFewestPlayers = 2, kMostPlayers = 8;
constexpr UBYTE kIdRight = 10, kIdLeft = 11, kIdAccept = 12, kIdMenu = 13, kIdEnd = 14;
constexpr UBYTE kKeyF10   = 0x44;
constexpr UBYTE kScanLeft = 0x4B, kScanRight = 0x4D;
constexpr int kArrowLeft = 5, kArrowRight = 6, kArrowLeftLit = 8, kArrowRightLit = 9;

// The mission of each level, in order.
constexpr UWORD multi_levels[kLevels] = {90, 91, 92, 93, 94, 95, 96, 97, 98, 99};

// The button table; where boxes overlap the later record wins (get_button).
struct ButtonTable {
    ScreenButton rows[kLevels + 5];
    constexpr ButtonTable() : rows{} {
        for (int n = 0; n < kLevels; ++n) {
            const UWORD y1 = UWORD(100 + 24 * n);
            // Keys 1 to 9 are scan codes 02h..0Ah, and 0 (0Bh) is level 10.
            rows[n] = {158, y1, 538, UWORD(y1 + 22), UBYTE(n), UBYTE(0x02 + n)};
        }
        rows[kLevels]     = {422, 348, 454, 370, kIdLeft, kScanLeft};
        rows[kLevels + 1] = {452, 348, 482, 370, kIdRight, kScanRight};
        rows[kLevels + 2] = {16, 346, 146, 372, kIdAccept, kScanEnter};
        rows[kLevels + 3] = {500, 346, 628, 372, kIdMenu, kScanEsc};
        rows[kLevels + 4] = {0, 0, 0, 0, kIdEnd, 0};
    }
};
constexpr ButtonTable kButtons;

void print_line(const char* text, SLONG x, SLONG y, bool lit) {
    print_text(text, x, y, 16, lit ? kFontMediumLit : kFontMedium, front_sprite_table(),
               kFrontSpacing, 14, 0, kToWorkScreen);
}

void draw_screen() {
    restore_work_screen();
    draw_accept_button();
    draw_menu_button();
    const PlayerRecord& rec =
        players[local_player >= 0 && local_player < kPlayerRecords ? local_player : 0];
    draw_logo(rec.logo, rec.colour, 9, 7, 32, 32, logo_data);
    char line[64];
    for (int n = 1; n <= kLevels; ++n) {
        const ScreenButton& b = kButtons.rows[n - 1];
        std::snprintf(line, sizeof line, "%s %d", text_of(kTextLevel), n);
        print_line(line, b.x1 + 2, b.y1 + 6, n == multi_level);
    }
    const SpriteTable sprites = front_sprite_table();
    DrawASpriteMCGA(422, 348, sprites.at(kArrowLeft));
    DrawASpriteMCGA(452, 348, sprites.at(kArrowRight));
    const bool over_left = MMouseX >= 422 && MMouseX <= 451 && MMouseY >= 349 && MMouseY <= 369;
    const bool over_right =
        !over_left && MMouseX >= 452 && MMouseX <= 479 && MMouseY >= 349 && MMouseY <= 369;
    if (over_left) DrawASpriteMCGA(422, 348, sprites.at(kArrowLeftLit));
    if (over_right) DrawASpriteMCGA(452, 348, sprites.at(kArrowRightLit));
    std::snprintf(line, sizeof line, "%s %01d", text_of(kTextPlayers), multi_players);
    print_line(line, 172, 354, over_left || over_right);
}

} // namespace

const ScreenButton* multiplayer_buttons() {
    return kButtons.rows;
}

UBYTE multiplayer_press(UBYTE id) {
    if (id < kLevels) {
        multi_level    = UBYTE(id + 1);
        mission_number = multi_levels[id];
    } else if (id == kIdRight) {
        multi_players = multi_players >= kMostPlayers ? kFewestPlayers : SWORD(multi_players + 1);
    } else if (id == kIdLeft) {
        multi_players = multi_players <= kFewestPlayers ? kMostPlayers : SWORD(multi_players - 1);
    } else if (id == kIdAccept || id == kIdMenu) {
        return id;
    }
    return kIdEnd;
}

UBYTE FN_multiplayer() {
    mission_number = multi_levels[0];
    LeftButton     = 0;
    RightButton    = 0;
    network_game   = 1;
    print_title(text_of(kTitleMultiplayer));
    UBYTE ending = kIdEnd;
    while (ending == kIdEnd) {
        draw_screen();
        UBYTE id = kIdEnd;
        if (LeftButton) {
            LeftButton = 0;
            id         = get_button(kButtons.rows, kButtonsByClick, kIdEnd);
        }
        if (id == kIdEnd) id = get_button(kButtons.rows, kButtonsByKey, kIdEnd);
        // This screen runs its own loop, so the front end's test of a held
        // F10 is not reached until it returns: F10 leaves as MENU would, and
        // the front end's loop, seeing F10 still held, then quits.
        if (id == kIdEnd && KeyOn[kKeyF10]) id = kIdMenu;
        ending = multiplayer_press(id);
        present_front_frame();
    }
    return multiplayer_leave(ending);
}

UBYTE multiplayer_leave(UBYTE ending) {
    net_set_player_count(multi_players);
    play_closing_animation("data/mmultout.dat");
    mission_number = multi_levels[multi_level - 1];
    network_game   = 1;
    if (ending == kIdAccept) return SCREEN_START_MISSION;
    // Team selection's ACCEPT quartered the time of day for a mission that
    // now does not start, and no debriefing follows to multiply it back.
    clock_to_screen_units();
    return SCREEN_MAIN_MENU;
}
