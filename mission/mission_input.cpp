// The mission input: the keys, the pointer, the click latches and the panel's
// buttons turned into the local player's command for this frame. Rules are
// tried in a fixed order and the first that writes a command ends the
// search; a few (auto-guard, reload) write one that later rules may still
// replace. The only direct effects are on the view, the panel's own buttons
// and the pick point.
#include "mission/mission_input.h"

#include "frontend/handover.h"
#include "library/input.h"
#include "library/utils.h"
#include "mission/command_detail.h"
#include "mission/edition.h"
#include "mission/hud.h"
#include "mission/items_carried.h"
#include "mission/map.h"
#include "mission/panel.h"
#include "mission/person_driver.h"
#include "mission/person_step.h"
#include "mission/scanner.h"
#include "mission/state.h"
#include "mission/view.h"
#include "mission/weapons.h"

UBYTE panel_mode             = kSingleAgentMode;
UBYTE agent_button           = 0;
UBYTE agent_changed          = 0;
UBYTE weapon_button          = 0;
UBYTE previous_weapon_button = 0;
UBYTE weapon_changed         = 0;
UBYTE button_left_click      = 0;
UBYTE button_right_click     = 0;
UBYTE pointer_on_scanner     = 0;
UBYTE teleport_chord         = 0;

namespace {

constexpr UBYTE kKeyD = 0x20, kKeyE = 0x12, kKeyR = 0x13, kKeyS = 0x1F, kKeyT = 0x14;
constexpr UBYTE kKeyOne      = 0x02; // 1..4: 0x02..0x05
constexpr SWORD kPanelWidth  = 128;
constexpr SWORD kScannerTop  = 272;
constexpr SWORD kScannerMidX = 64;
constexpr SWORD kScannerMidY = 336;
constexpr UWORD kUnzoomed    = 8;
constexpr SWORD kGuardReach  = 1024;

// The agent panels' buttons (x, y), by agent 0..3.
constexpr SWORD kAgentButtonX[4] = {0, 64, 0, 64};
constexpr SWORD kAgentButtonY[4] = {0, 0, 100, 100};

void write(OrderRecord& r, UBYTE code, UWORD p1 = 0, UWORD p2 = 0, UWORD p3 = 0) {
    r.command_code = code;
    r.param1       = p1;
    r.param2       = p2;
    r.param3       = p3;
}

void write_at_pick(OrderRecord& r, UBYTE code) {
    write(r, code, UWORD(pick_x), UWORD(pick_y), UWORD(pick_z));
}

int local() {
    return local_player & 7;
}

// Edition A's record also carries the frames sent and the sender's cash (0
// while its own air strike runs); edition B's carries neither.
template <typename Record> void stamp_sender(Record& r, const PlayerRecord& rec) {
    if constexpr (requires { r.frame_count; }) {
        ++r.frame_count;
        r.cash = air_raid_state == 1 ? 0 : ULONG(rec.cash);
    }
}

// The index (0..3) of one of the local player's four agents, else -1.
int own_agent_index(UWORD handle) {
    const int n = person_number(handle) - players[local()].first_person;
    return n >= 0 && n < 4 ? n : -1;
}

bool alive_in_squad(const PersonRecord* a) {
    return a != nullptr && !person_dead(a) && in_squad(a);
}

SWORD clamp(SLONG v, SLONG lo, SLONG hi) {
    return SWORD(v < lo ? lo : v > hi ? hi : v);
}

void centre_view_on(SWORD x, SWORD y, SWORD z) {
    set_view(SWORD((x - 2560 - z) >> 7), SWORD((y - 512 - z) >> 7));
}

bool empty_in_hand(const PersonRecord* a) {
    const ItemRecord* w = item_at(a->weapon);
    return w != nullptr && w->type == THING_ITEM && w->health < 0 && a->state != PERSON_DROP_WEAPON;
}

// Edition B redeploys the squad on E+R+S without any cheat and has no
// teleport; edition A offers both only with the debug keys.
constexpr bool kResetNeedsCheat = !kEditionB;
constexpr bool kTeleportChord   = !kEditionB;

// Steps 3 and 4: the number keys choose an agent button; the debug chords.
bool read_keys(OrderRecord& r) {
    for (int k = 0; k < 4; ++k)
        if (KeyOn[kKeyOne + k]) agent_button = UBYTE(k + 1);
    const bool reset_open = debug_keys_cheat || !kResetNeedsCheat;
    if (reset_open && KeyOn[kKeyE] && KeyOn[kKeyR] && KeyOn[kKeyS]) {
        write(r, CMD_RESET_TEAM);
        return true;
    }
    if (kTeleportChord && debug_keys_cheat && KeyOn[kKeyE] && KeyOn[kKeyT]) teleport_chord = 1;
    return false;
}

// Step 5: a left click on one of the own agents. Returns true when the
// search ends here.
bool click_on_own_agent(OrderRecord& r, const PersonRecord* s) {
    if (!LeftButton || person_under_pointer == 0 || item_under_pointer != 0) return false;
    const int index = own_agent_index(person_under_pointer);
    if (index < 0) return false;
    if (panel_mode == kGroupMode) {
        write_at_pick(r, CMD_SPREAD);
        return true;
    }
    if (person_at(person_under_pointer) == s) return false;
    // The button turns selected next frame, which sends the selection.
    agent_button = UBYTE(index + 1);
    return true;
}

// Step 6: a dead or lost selected agent hands over to the first one alive.
void replace_lost_selection(const PersonRecord* s) {
    if (alive_in_squad(s)) return;
    agent_button = 0;
    for (int i = 0; i < 4; ++i)
        if (alive_in_squad(team_person(local(), i))) {
            agent_button = UBYTE(i + 1);
            break;
        }
    agent_changed = 1;
}

// Step 7: the agent button changed: the selection is sent.
bool send_selection(OrderRecord& r) {
    if (!agent_changed || agent_button == 0) return false;
    const PersonRecord* a = team_person(local(), agent_button - 1);
    if (a == nullptr || !in_squad(a)) return false;
    if (button_left_click) panel_mode = kSingleAgentMode;
    reset_weapon_buttons();
    write(r, CMD_SELECT_AGENT, UWORD(agent_button - 1));
    if (button_right_click) centre_view_on(a->x, a->y, a->z);
    LeftButton = RightButton = 0;
    button_left_click = button_right_click = 0;
    return true;
}

// Step 8: an idle agent with its wits about it guards the way it faces.
void auto_guard(OrderRecord& r, const PersonRecord* s) {
    if (s->state != PERSON_IDLE || eyes_effect(s, 10) <= 0 || brain_effect(s, 100) <= 0 ||
        s->fire_countdown != 0 || !current_weapon_firearm_class(s))
        return;
    write(r, CMD_OBSERVE, UWORD(s->x + ((kGuardReach * SLONG(sintable[s->facing])) >> 8)),
          UWORD(s->y + ((kGuardReach * SLONG(costable[s->facing])) >> 8)), UWORD(pick_z));
}

// Step 9: an empty weapon in hand is swapped for a loaded one of its kind.
void reload(OrderRecord& r, const PersonRecord* s) {
    if (panel_mode == kGroupMode) {
        for (int i = 0; i < 4; ++i) {
            const PersonRecord* a = team_person(local(), i);
            if (a != nullptr && in_squad(a) && empty_in_hand(a))
                write(r, CMD_SELECT_WEAPON_KIND, item_at(a->weapon)->state);
        }
    } else if (empty_in_hand(s)) {
        write(r, CMD_SELECT_WEAPON_KIND, item_at(s->weapon)->state);
    }
}

// Step 10: the pointer on the scanner picks a map point round the agent.
void scanner_point(const PersonRecord* s) {
    pointer_on_scanner = MMouseX < kPanelWidth && MMouseY >= kScannerTop;
    if (!pointer_on_scanner) return;
    const UWORD zoom = scanner_zoom != 0 ? scanner_zoom : kUnzoomed;
    const SLONG f    = 256 / zoom;
    pick_x           = clamp(s->x + (SLONG(MMouseX) - kScannerMidX) * f, 0x100, 0x7F00);
    pick_y           = clamp(s->y + (SLONG(MMouseY) - kScannerMidY) * f, 0x100, 0x5F00);
    pick_z           = SWORD(s->z + 128);
}

// Step 15: a left click in the map view, by what is under the pointer.
void map_click(OrderRecord& r, const PersonRecord* s) {
    if (vehicle_under_pointer != 0) {
        if (person_is_aboard(s, vehicle_at(vehicle_under_pointer)))
            write(r, CMD_LEAVE_VEHICLE);
        else
            write(r, CMD_ENTER_VEHICLE, vehicle_under_pointer);
    } else if (item_under_pointer != 0) {
        write(r, CMD_PICK_UP, item_under_pointer);
    } else if (person_under_pointer != 0) {
        if (person_at(person_under_pointer) == s)
            write(r, CMD_STOP);
        else
            write(r, CMD_FOLLOW, thing_under_pointer);
    } else {
        write_at_pick(r, teleport_chord ? CMD_TELEPORT : CMD_WALK);
    }
    LeftButton        = 0;
    button_left_click = 0;
}

// Step 17: the right button held over the map fires the weapon in hand.
bool fire(OrderRecord& r, const PersonRecord* s) {
    if (!MRightButton || MMouseX < kPanelWidth || s->weapon == 0) return false;
    if (!RightButton && current_weapon_mode(s) == 0) return false;
    RightButton    = 0;
    const Thing* t = live_thing(person_under_pointer);
    if (t == nullptr || t == reinterpret_cast<const Thing*>(s))
        t = live_thing(vehicle_under_pointer);
    if (t != nullptr)
        write(r, CMD_USE_WEAPON, UWORD(t->x), UWORD(t->y), UWORD(t->z + 128));
    else
        write_at_pick(r, CMD_USE_WEAPON);
    button_right_click = 0;
    return true;
}

// Step 18: a weapon button pressed: drop, holster or select.
bool weapon_press(OrderRecord& r, const PersonRecord* s) {
    if (!weapon_changed) return false;
    if (button_right_click) {
        const ItemRecord* item = get_carried_item(s, weapon_button);
        write(r, CMD_DROP_WEAPON, handle_of(item));
        RightButton        = 0;
        button_right_click = 0;
        return true;
    }
    if (!button_left_click) return false;
    if (weapon_button == previous_weapon_button) {
        weapon_button = 0;
        write(r, CMD_HOLSTER);
    } else {
        write(r, CMD_SELECT_WEAPON, handle_of(get_carried_item(s, weapon_button)));
    }
    LeftButton        = 0;
    button_left_click = 0;
    return true;
}

// Step 19: dragging on an agent panel's level bars sets that level: the
// click picks the bar, the pointer gives the level.
void level_bars(OrderRecord& r) {
    if (!MLeftButton || MouseX >= UWORD(kPanelWidth)) return;
    const SLONG mx = MouseX, my = MouseY;
    for (int i = 0; i < 4; ++i) {
        const SWORD bx = kAgentButtonX[i], by = kAgentButtonY[i];
        if (mx < bx + 4 || mx > bx + 59) continue;
        UBYTE code = 0;
        if (my >= by + 46 && my <= by + 60)
            code = CMD_SET_HEART_LEVEL;
        else if (my >= by + 60 && my <= by + 74)
            code = CMD_SET_EYES_LEVEL;
        else if (my >= by + 74 && my <= by + 88)
            code = CMD_SET_BRAIN_LEVEL;
        if (code == 0) continue;
        const SLONG level = (SLONG(MMouseX) - bx - 4) * 256 / 55;
        write(r, code, UWORD(i), UWORD(clamp(level, 0, 255)));
        LeftButton = 0;
        return;
    }
}

// Steps 13 to 19, by what the pointer and the latches say.
void pointer_commands(OrderRecord& r, const PersonRecord* s) {
    if (MLeftButton && MRightButton) {
        write_at_pick(r, CMD_MAX_LEVELS);
        LeftButton = RightButton = 0;
        button_left_click = button_right_click = 0;
        return;
    }
    if (LeftButton && pointer_on_scanner) {
        write_at_pick(r, CMD_WALK);
        LeftButton        = 0;
        button_left_click = 0;
        return;
    }
    if (LeftButton && MouseX >= UWORD(kPanelWidth)) {
        map_click(r, s);
        return;
    }
    if (RightButton && pointer_on_scanner) {
        centre_view_on(pick_x, pick_y, pick_z);
        RightButton        = 0;
        button_right_click = 0;
        return;
    }
    if (fire(r, s) || weapon_press(r, s)) return;
    level_bars(r);
}

} // namespace

void build_player_command(OrderRecord& r) {
    teleport_chord = 0;
    if (KeyOn[kKeyD]) {
        write(r, CMD_SELF_DESTRUCT);
        return;
    }
    if (read_keys(r)) return;
    const PersonRecord* s = selected_agent(local());
    if (click_on_own_agent(r, s)) return;
    replace_lost_selection(s);
    if (send_selection(r)) return;
    // Without a person to act for there is nothing more to ask.
    if (s == nullptr) return;
    auto_guard(r, s);
    reload(r, s);
    scanner_point(s);
    show_agent_status(s);
    if (panel_mode == 0) return;
    if (panel_mode > kGroupMode) {
        level_bars(r);
        return;
    }
    pointer_commands(r, s);
}

void process_mission_input() {
    OrderRecord& r = order_record(local());
    ++mission_state.mission_ticks;
    stamp_sender(r, players[local()]);
    if (const UBYTE id = handle_agent_buttons(agent_button)) {
        const UBYTE was = agent_button;
        agent_button    = id;
        // A left click inside the current button keeps the selection; a
        // button made current by a click in the map sends it.
        agent_changed = !(button_left_click && button_click_inside && id == was);
    }
    if (const UBYTE id = handle_mode_buttons(panel_mode)) {
        if (panel_mode == kGroupMode) {
            panel_mode = kSingleAgentMode;
        } else {
            panel_mode = id;
            select_all_agent_buttons();
        }
    }
    setup_weapon_buttons();
    if (const UBYTE id = handle_weapon_buttons(weapon_button)) {
        previous_weapon_button = weapon_button;
        weapon_button          = id;
        weapon_changed         = 1;
    }
    if (r.command_code == CMD_NONE) {
        build_player_command(r);
        if (panel_mode == kGroupMode) r.command_code = UBYTE(r.command_code + kSquadForm);
    }
    weapon_changed = agent_changed = 0;
}
