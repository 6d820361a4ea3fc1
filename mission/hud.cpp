// The head-up display's four text lines and the message line that shows one
// of them. The texts come from the text table in the current language.
#include "mission/hud.h"

#include "frontend/handover.h"
#include "frontend/text_table.h"
#include "library/font.h"
#include "mission/edition.h"
#include "mission/objective.h"
#include "mission/state.h"
#include "mission/statistics.h"

#include <cstring>

char hud_text[kHudLines][kHudColumns];
UBYTE message_kind              = 0;
UWORD panel_frame_counter       = 0;
UBYTE blink_phase[kBlinkPhases] = {};

namespace {

constexpr UWORD kMessageX = 0, kMessageY = 190;
constexpr char kBlankLine[] = "                ";
static_assert(sizeof kBlankLine == kHudColumns + 1);

// Status texts by person state; 0 leaves the lines alone. States 4 and 5
// (following, going to a thing) are named by the standing order instead.
struct StatusRow {
    UBYTE state;
    int text;
};
// PERSON_IDLE has no row because show_agent_status handles it before the lookup.
constexpr StatusRow kStatusTexts[] = {
    {PERSON_GOING, TEXT_GOING},
    {PERSON_GOING_BY_ORDER, TEXT_GOING},
    {PERSON_PICK_UP, TEXT_PICKUP_WEAPON},
    {PERSON_DROP_WEAPON, TEXT_DROP_WEAPON},
    {PERSON_HIT_BY_BULLET, TEXT_HIT_BY_BULLET},
    {PERSON_HIT_BY_CAR, TEXT_HIT_BY_CAR},
    {PERSON_ON_FIRE, TEXT_ON_FIRE},
    {PERSON_DYING, TEXT_ENERGY_DRAIN},
    {PERSON_DEAD, TEXT_DEAD},
    {PERSON_DEAD_FADING, TEXT_DEAD},
    {PERSON_OBSERVING, TEXT_OBSERVING},
    {PERSON_AWOL, TEXT_AWOL},
    {PERSON_RUNNING_AWAY, TEXT_RUNNING_AWAY},
    {PERSON_DROWNING, TEXT_DROWNING},
    {PERSON_DANGER_CAR, TEXT_DANGER_CAR},
    {PERSON_USING_WEAPON, TEXT_USING_WEAPON},
    {PERSON_PERSUADED, TEXT_CHIP_REMOVED},
};

// The standing orders that name a following person's status.
constexpr UBYTE kOrderUseVehicle = 6, kOrderPickUp = 9;

int status_text(const PersonRecord& p) {
    if (p.state == PERSON_FOLLOW || p.state == PERSON_GO_TO_THING) {
        if (p.order == kOrderUseVehicle) return TEXT_USE_VEHICLE;
        if (p.order == kOrderPickUp) return TEXT_PICKUP_WEAPON;
        return TEXT_FOLLOW;
    }
    // The 0 after the loop means "no text"; show_agent_status tests for it and then changes no
    // line.
    for (const StatusRow& row : kStatusTexts)
        if (row.state == p.state) return row.text;
    return 0;
}

void set_line(int line, const char* text) {
    centre_text(hud_text[line], text);
}

void draw_line(int line, UWORD variant) {
    char text[kHudColumns + 1];
    // A stored line runs straight into the next one in hud_text, so a terminated copy is drawn.
    std::memcpy(text, hud_text[line], kHudColumns);
    text[kHudColumns] = 0;
    DrawFixedText(text, kMessageX, kMessageY, variant, kHudColumns);
}

} // namespace

void step_panel_counter() {
    ++panel_frame_counter;
    // Phase k flips every k + 1 frames; the + 1 also keeps the divisor from being 0. At counter 6,
    // phase 1 is (6 / 2) & 1 = 1.
    for (int k = 0; k < kBlinkPhases; ++k)
        blink_phase[k] = UBYTE((panel_frame_counter / (k + 1)) & 1);
}

void centre_text(char (&line)[kHudColumns], const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    // Filling first pads both sides and erases a longer earlier text; a null text leaves the line
    // blank.
    std::memset(line, ' ', kHudColumns);
    // Returning here keeps the unsigned subtraction below from wrapping. Eleven characters start
    // at column (16 - 11) / 2 = 2, leaving three spaces on the right.
    if (length >= size_t(kHudColumns)) {
        std::memcpy(line, text, kHudColumns);
        return;
    }
    std::memcpy(line + (kHudColumns - length) / 2, text, length);
}

int objective_text(UWORD kind) {
    switch (kind) {
    case OBJECTIVE_PERSUADE: return TEXT_PERSUADE;
    case OBJECTIVE_ASSASSINATE:
    case OBJECTIVE_KILL_POLICE: return TEXT_ASSASSINATE;
    case OBJECTIVE_PROTECT: return TEXT_PROTECT;
    case OBJECTIVE_TAKE_WEAPON: return TEXT_TAKE_WEAPON;
    case OBJECTIVE_ELIMINATE_AGENTS: return TEXT_ELIMINATE;
    case OBJECTIVE_DESTROY_CAR: return TEXT_DESTROY_CAR;
    case OBJECTIVE_USE_VEHICLE: return TEXT_USE_VEHICLE;
    case OBJECTIVE_EVACUATE: return TEXT_EVACUATE;
    default: return 0;
    }
}

void show_agent_status(const PersonRecord* person) {
    if (person == nullptr) return;
    if (person->state == PERSON_IDLE) {
        show_status_line(kBlankLine, 50);
        return;
    }
    if (const int id = status_text(*person)) show_status_line(text_of(id), 50);
}

void show_status_line(const char* text, int) {
    set_line(0, text);
    if (mission_flags & kMissionWon) {
        show_mission_complete();
        return;
    }
    if (mission_flags & kMissionLost) {
        show_mission_failed();
        return;
    }
    if (network_game) {
        set_line(1, text_of(TEXT_GAME_ACTIVE));
    } else {
        for (const Objective& o : mission_state.objectives) {
            const int id = objective_text(o.kind);
            if (o.done == 0 && id != 0) {
                set_line(1, text_of(id));
                break;
            }
        }
    }
    set_line(2, kBlankLine);
}

void show_mission_complete() {
    if (network_game) {
        set_line(1, text_of(TEXT_AGENT_KILLED));
        set_line(2, text_of(TEXT_GAME_ACTIVE));
        return;
    }
    set_line(1, text_of(TEXT_MISSION_DONE));
    set_line(2, text_of(TEXT_PRESS_SPACE));
}

void show_mission_failed() {
    set_line(1, text_of(TEXT_MISSION_FAILED));
}

// Edition B has no air-raid line: line 3 blinks for every message kind but 0.
constexpr bool kLine3AlwaysBlinks = kEditionB;

// The status and the objective alternate every 16 frames; the result lines
// and the item under the pointer blink.
void draw_message() {
    // Alternates between variants 2 and 1, two frames each.
    const UWORD blinking = UWORD(2 - blink_phase[1]);
    if (mission_flags & kMissionLost) {
        draw_line(1, blinking);
        return;
    }
    switch (message_kind) {
    case 0:
        switch ((panel_frame_counter >> 4) & 3) {
        case 0: draw_line((mission_flags & kMissionWon) ? 2 : 1, blinking); break;
        case 2: draw_line(1, blinking); break;
        default: draw_line(0, 0); break;
        }
        break;
    case 1: draw_line(3, UWORD(1 - blink_phase[1])); break;
    default:
        if (kLine3AlwaysBlinks)
            draw_line(3, UWORD(1 - blink_phase[1]));
        else if (message_kind == 2)
            draw_line(3, 1); // the air-raid line stands still
        break;
    }
}
