// The debriefing (see debrief.h).
#include "frontend/debrief.h"

#include "frontend/campaign.h"
#include "frontend/front_end.h"
#include "frontend/front_end_edition.h"
#include "frontend/load_tables.h"
#include "frontend/mission_clock.h"
#include "frontend/screens.h"
#include "frontend/team_select.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/utils.h"
#include "mission/statistics.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Runs the debriefing after a mission as a loop that draws, reads input and presents a frame until
// a next screen is chosen. Entering hands in unresearched weapons and rescales the clock and the
// mission's duration, so it must come once and before the first drawing. Drawing reads the mission
// counters and the research project, while input only sets the result, where 255 means stay.
// Leaving closes a finished project and charges the dead to the region, so both happen after the
// last frame that shows them.
constexpr UBYTE kKeyF10 = 0x44;

constexpr int kTitleDebrief = 91;
constexpr ULONG kScreenDay = 4032, kHourDivisor = 4033;
constexpr SLONG kPeoplePerDeath = 100;
constexpr UBYTE kReplayId = 0, kAcceptId = 1, kMenuId = 2, kEndId = 3;
constexpr UBYTE kWonAlone = kMissionWon; // won with no other bit

// Each row holds left, top, right, bottom, id and scan code. The kEndId row closes the table, and
// debrief_input takes the same id to mean that no button was hit.
constexpr ScreenButton kDebriefButtons[] = {
    {148, 346, 248, 372, kReplayId, 0x13}, // 'R'
    {16, 346, 146, 372, kAcceptId, kScanEnter},
    {500, 346, 628, 372, kMenuId, kScanEsc},
    {0, 0, 0, 0, kEndId, 0},
};

// clang-format off
enum : int {
    kTextStatistics = 171, kTextStatus = 150, kTextCompleted = 151, kTextWithdrew = 152,
    kTextFailed = 153, kTextAgentsUsed = 154, kTextGained = 155, kTextTime = 156,
    kTextHours = 157, kTextDays = 158, kTextAgents = 160, kTextCriminals = 161,
    kTextCivilians = 162, kTextPolice = 163, kTextGuards = 164, kTextPersuaded = 165,
    kTextAccuracy = 166, kTextNoBullets = 167, kTextResearchOn = 168, kTextSubmitted = 169,
    kTextDepartment = 170, kTextReplay = 111,
};
// clang-format on

// One line of the statistics: a label and the value beside it.
struct StatLine {
    SLONG y;
    int label;
    const UBYTE* value;
};
// Holds addresses, so each frame reads the current counters. The rows at 134 and 162 are missing
// here because debrief_draw fills them itself, from the agent count and the converted time.
const StatLine kStatLines[] = {
    {148, kTextGained, &agents_recruited},    {176, kTextAgents, &agents_killed},
    {190, kTextCriminals, &criminals_killed}, {204, kTextCivilians, &civilians_killed},
    {218, kTextPolice, &police_killed},       {232, kTextGuards, &guards_killed},
    {246, kTextPersuaded, &people_persuaded},
};

void say(const char* text, SLONG x, SLONG y, UWORD font = kFontMediumLit, UBYTE extra = 14,
         UBYTE underline_colour = 0) {
    print_text(text, x, y, 16, font, front_sprite_table(), kFrontSpacing, extra, underline_colour,
               kToWorkScreen);
}

void say_number(ULONG value, SLONG y) {
    char text[16];
    NumberToString(text, value);
    say(text, 320, y);
}

// Asked by both drawing and input, so the key of an undrawn button does nothing. The flags are
// compared whole: a win with a further bit set still offers the replay.
bool replay_offered() {
    return debug_keys_cheat && mission_flags != kWonAlone;
}

// Hands in weapon kind k from an agent's slot when it is not yet researched.
bool hand_in(AgentSlot& agent, int slot) {
    // Kinds count from 1, with 0 for an empty slot, while weapon_research counts from 0: kind 3
    // uses entry 2.
    const UWORD k = agent.weapons[slot].kind;
    if (k == 0 || k > kWeaponResearchCount) return false;
    WeaponResearch& w = weapon_research[k - 1];
    // Only a negative price marks a weapon that can be handed in. The sign is turned below, so a
    // second weapon of the same kind fails this test and stays with its agent.
    if ((w.state != kResearchLocked && w.state != kResearchOpen) || w.price >= 0) return false;
    w.price               = w.price == INT32_MIN ? INT32_MAX : -w.price; // a saved price may be any
    w.state               = kResearchOpen;
    w.category            = 0;
    // If this weapon is the running project, the points must go to the project's own graph, not to
    // the one in the weapon's record.
    const bool to_project = research_project.type == 2 && research_project.index == k - 1;
    const SWORD value =
        add_graph_points(to_project ? research_project.graph : w.graph, kHandInPoints);
    if (value >= kResearchAvailable) {
        w.state = kResearchAvailable;
        // Here unlocks is used as an index as it stands, and 0 means that nothing follows. Only a
        // locked successor is opened, so one further along keeps its state.
        if (w.unlocks != 0 && w.unlocks < kWeaponResearchCount &&
            weapon_research[w.unlocks].state == kResearchLocked)
            weapon_research[w.unlocks].state = kResearchOpen;
        if (to_project) close_research();
    }
    remove_weapon(agent, slot);
    return true;
}

} // namespace

// Cells hold running totals and 0 marks an empty one, so points must be positive for the new cell
// to count as filled. With cells 100, 250, 0 and 600 points, the third becomes 850; an empty graph
// starts at 600.
SWORD add_graph_points(void* graph, SWORD points) {
    // The graphs sit unaligned inside packed records: cells are copied out and in.
    auto* cells    = static_cast<UBYTE*>(graph);
    SWORD previous = 0;
    for (int i = 0; i < kGraphCells; ++i) {
        SWORD cell;
        std::memcpy(&cell, cells + 2 * i, sizeof cell);
        if (cell != 0) {
            previous = cell;
            continue;
        }
        // The sum is made in 32 bits and capped at 32767, since a wrapped total would turn
        // negative.
        const int32_t value = int32_t(previous) + points;
        cell                = SWORD(value > INT16_MAX ? INT16_MAX : value);
        std::memcpy(cells + 2 * i, &cell, sizeof cell);
        return cell;
    }
    return 0;
}

bool hand_in_weapons() {
    bool submitted = false;
    for (int position = 0; position < 4; ++position) {
        const UBYTE slot = team_slots[position];
        // Guards the index into the roster below.
        if (slot >= kRosterSlots) continue;
        AgentSlot& agent = players[local_player].agents[slot];
        // Agents without a team position and dead agents hand in nothing.
        if (agent.team_position == 0 || agent.health <= 0) continue;
        // A handed-in weapon leaves its slot, so the same slot is looked at again.
        for (int i = 0; i < kWeaponSlots;)
            if (hand_in(agent, i))
                submitted = true;
            else
                ++i;
    }
    return submitted;
}

// Whole days are split off first and the remainder is scaled to hours. For 5000 units that is 1
// day and 968 left, and 968 * 24 / 4033 gives 5 hours. With this divisor the first hour shows at
// 169 units, not 168.
DebriefTime mission_time(ULONG duration) {
    return {ULONG(uint64_t(duration % kScreenDay) * 24 / kHourDivisor), duration / kScreenDay};
}

// Rounds down, so 3 hits from 7 shots give 42. The product is made in 64 bits because a large hit
// count times 100 would overflow 32.
SLONG hit_accuracy(ULONG fired, ULONG hit) {
    return fired == 0 ? -1 : SLONG(uint64_t(hit) * 100 / fired);
}

void take_dead_from_region() {
    // Kills in a network game are not the stashed campaign's.
    if (network_game || current_region >= kRegionCount) return;
    // Agents killed and people persuaded do not count here. Three dead cost the region 300 people.
    const int64_t dead =
        int64_t(civilians_killed) + police_killed + guards_killed + criminals_killed;
    // The dead are never negative, so the population can only fall and only the lower end needs a
    // limit.
    const int64_t left = int64_t(regions[current_region].population) - kPeoplePerDeath * dead;
    regions[current_region].population = SLONG(left < INT32_MIN ? INT32_MIN : left);
}

void debrief_enter(DebriefScreen& s) {
    // Clears clicks and keys left from before, which would otherwise press a button on the first
    // frame.
    LeftButton = RightButton = 0;
    KeyOn[kScanEsc] = KeyOn[kScanEnter] = 0;
    s                                   = DebriefScreen{};
    s.weapons_submitted                 = hand_in_weapons();
    clock_to_screen_units();
    // Scaled in place, so a second entry for the same mission would multiply it again.
    // debrief_draw relies on the scaled value.
    mission_duration *= ULONG(kMissionUnits);
    print_title(text_of(kTitleDebrief));
}

void debrief_draw(const DebriefScreen& s) {
    restore_work_screen();
    draw_accept_button();
    draw_menu_button();
    const PlayerRecord& rec = players[local_player];
    draw_logo(rec.logo, rec.colour, 9, 7, 32, 32, logo_data);
    // The extra zeroed byte ends the text even when the record's name fills its whole field.
    char name[sizeof rec.company_name + 1] = {};
    for (size_t i = 0; i < sizeof rec.company_name && rec.company_name[i] != 0; ++i)
        name[i] = rec.company_name[i];
    if (name[0] != 0) say(name, 18, 82, kFontSmallLit, 8);
    say(text_of(kTextStatistics), 18, 100, kFontMediumLit, 14, 252);
    say(text_of(kTextStatus), 18, 120);
    // The first matching flag decides, so a win shows as completed whatever other bits are set.
    // With none of the three the value stays blank.
    if (mission_flags & kMissionWon)
        say(text_of(kTextCompleted), 320, 120);
    else if (mission_flags & kMissionWithdrawn)
        say(text_of(kTextWithdrew), 320, 120);
    else if (mission_flags & kMissionLost)
        say(text_of(kTextFailed), 320, 120);
    say(text_of(kTextAgentsUsed), 18, 134);
    say_number(active_agents, 134);
    for (const StatLine& line : kStatLines) {
        say(text_of(line.label), 18, line.y);
        say_number(*line.value, line.y);
    }
    const DebriefTime t = mission_time(mission_duration);
    char text[96];
    std::snprintf(text, sizeof text, "%02lu %s %lu %s", static_cast<unsigned long>(t.hours),
                  text_of(kTextHours), static_cast<unsigned long>(t.days), text_of(kTextDays));
    say(text_of(kTextTime), 18, 162);
    say(text, 320, 162);
    say(text_of(kTextAccuracy), 18, 260);
    const SLONG accuracy = hit_accuracy(shots_fired, shots_hit);
    if (accuracy < 0) {
        say(text_of(kTextNoBullets), 320, 260);
    } else {
        std::snprintf(text, sizeof text, "%ld%%", long(accuracy));
        say(text, 320, 260);
    }
    // Type 1 looks up the name by the mod's kind, with kind 0 for an index out of range. Otherwise
    // the index is a weapon's, and 1 is added to get back to its kind.
    if (research_project.status == kProjectDone) {
        const int item = research_project.type == 1
                             ? kTextModNameFirst + (research_project.index < kModResearchCount
                                                        ? mod_research[research_project.index].kind
                                                        : 0)
                             : kTextWeaponFirst + research_project.index + 1;
        std::snprintf(text, sizeof text, "%s %s %s", text_of(kTextResearchOn), text_of(item),
                      text_of(kTextCompleted));
        say(text, 18, 288);
    }
    if (s.weapons_submitted) {
        say(text_of(kTextSubmitted), 18, 312);
        say(text_of(kTextDepartment), 18, 324);
    }
    if (replay_offered()) {
        draw_rect_outline(148, 346, 246, 370, 234);
        print_button_label(text_of(kTextReplay), 148, 346, 100,
                           pointer_inside(148, 346, 248, 372) ? kFontMediumLit : kFontMedium,
                           kFrontSpacing, 12);
    }
}

// A click is consumed whether or not it hits a button, and keys are looked up only when it gave
// none. A replay that is not offered leaves the result at 255, so the screen stays.
void debrief_input(DebriefScreen& s) {
    UBYTE id = kEndId;
    if (LeftButton) {
        LeftButton = 0;
        id         = get_button(kDebriefButtons, kButtonsByClick, kEndId);
    }
    if (id == kEndId) id = get_button(kDebriefButtons, kButtonsByKey, kEndId);
    if (id == kReplayId && replay_offered()) s.result = SCREEN_TEAM;
    if (id == kAcceptId) s.result = front_end_edition.debrief_accept;
    if (id == kMenuId) s.result = SCREEN_MAIN_MENU;
}

// The project is closed only now because debrief_draw needs its finished status to show the
// research line.
void debrief_leave() {
    if (research_project.status == kProjectDone) close_research();
    take_dead_from_region();
    play_closing_animation("data/mdeout.dat");
}

// Waits for both mouse buttons to be released, so a press held from before cannot act here. F10 is
// not cleared, so run_front_end still finds it down on its next pass if it is held.
UBYTE FN_debrief() {
    while (MLeftButton || MRightButton)
        WaitVbi();
    DebriefScreen s;
    debrief_enter(s);
    while (s.result == 255) {
        debrief_draw(s);
        debrief_input(s);
        if (s.result == 255 && KeyOn[kKeyF10])
            s.result = SCREEN_MAIN_MENU; // held F10 ends the program
        present_front_frame();
    }
    debrief_leave();
    return s.result;
}
