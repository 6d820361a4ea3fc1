// The panel's animated buttons: their templates, the state machine that
// turns clicks and the current id into selections, and the weapon buttons
// that follow the selected agent's items.
//
// Button states and their moves (one row each):
//   idle      -> selected  on a click in its box or when its id is current
//   selected  -> reported  while its redraw runs; a click reports it again
//   selected  -> idle      when its id is no longer current
//   pressing  -> selected  at the last frame of its animation
//   releasing -> idle      at the last frame of its animation
#include "mission/panel_detail.h"

#include "frontend/handover.h"
#include "library/input.h"
#include "mission/anim.h"
#include "mission/item.h"
#include "mission/mission_files.h"
#include "mission/mission_input.h"
#include "mission/state.h"
#include "mission/view.h"

// Turns mouse clicks and the caller's current ids into selected panel buttons, and draws the
// buttons that changed. Each handle function sends its own list through run_machine, with a
// ButtonRules table for what differs between the lists. A state change sets a button's redraw
// count; draw_panel_buttons counts it down, and the machine reports a selected button only while
// the count runs, so handling and drawing must take turns. setup_weapon_buttons fills the weapon
// list from the selected agent's item chain.
AgentPanelCache agent_panel_cache[kAgentPanels];
SWORD weapon_bar_cache[kWeaponSlots8];
UBYTE button_click_inside = 0;

namespace {

// This also sets how long a selection is reported. With one draw after each pass, a button
// selected in one pass has its count drawn down to 1, is reported in the next pass, and is then
// drawn down to 0 and silent.
constexpr UBYTE kRedraw = 2;

constexpr PanelButton button(SWORD state, SWORD x, SWORD y, UBYTE w, UBYTE h, UBYTE id,
                             UWORD base) {
    // Animation 0 never equals what shown_anim gives for these bases, which is 212 or more, so the
    // first draw looks up the starting frame.
    return {state, x, y, w, h, 0, 0, kRedraw, id, 0, 0, base};
}
constexpr PanelButton kListEnd = {BUTTON_LIST_END, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

//                                  state         x   y    w    h   id base
constexpr PanelButton kPanelFrame[2] = {button(BUTTON_EMPTY, 0, 190, 0, 0, 0, 34), kListEnd};
constexpr PanelButton kAgentButtons[kAgentPanels + 1] = {
    button(BUTTON_IDLE, 0, 0, 64, 46, 1, 0), button(BUTTON_IDLE, 64, 0, 64, 46, 2, 4),
    button(BUTTON_IDLE, 0, 100, 64, 46, 3, 8), button(BUTTON_IDLE, 64, 100, 64, 46, 4, 12),
    kListEnd};
constexpr PanelButton kModeButtons[2] = {button(BUTTON_IDLE, 0, 90, 128, 8, 2, 61), kListEnd};
constexpr PanelButton kWeaponButton   = button(BUTTON_EMPTY, 0, 208, 32, 34, 1, 73);

// Weapon buttons 1..4 on the upper row, 5..8 on the lower.
constexpr PanelButton weapon_template(int index) {
    PanelButton b = kWeaponButton;
    b.x           = SWORD(32 * (index & 3));
    // Index 5 lands at x 32, y 240. The rows are 32 apart but the boxes 34 high, so y 240 and 241
    // belong to both rows; an idle upper button takes such a click because it comes first in the
    // list.
    b.y           = SWORD(kWeaponButton.y + 32 * (index >> 2));
    b.id          = UBYTE(index + 1);
    return b;
}

// N is deduced from both arguments, so a list and a template of different lengths do not compile.
// The closing entry is copied with the rest.
template <size_t N> void refill(PanelButton (&list)[N], const PanelButton (&from)[N]) {
    for (size_t i = 0; i < N; ++i)
        list[i] = from[i];
}

// The right and lower edges lie outside the box: agent button 1 takes x 0 to 63 and leaves 64 to
// button 2.
bool clicked(const PanelButton& b, UBYTE latch) {
    return latch != 0 && MouseX >= b.x + b.dx && MouseX < b.x + b.dx + b.width &&
           MouseY >= b.y + b.dy && MouseY < b.y + b.dy + b.height;
}

// The latches go with the button press: recorded, then consumed.
void record_latches(bool inside) {
    button_left_click   = LeftButton != 0;
    button_right_click  = RightButton != 0;
    button_click_inside = inside;
    // With both latches cleared, no button further down the list can take the same click. They
    // have to be recorded before this.
    LeftButton = RightButton = 0;
}

bool clicked_any(const PanelButton& b) {
    return clicked(b, LeftButton) || clicked(b, RightButton);
}

// The four steps follow each other directly, which is why the agent bases lie four apart: button 2
// with base 4 shows 216 when idle and 218 when selected.
UWORD shown_anim(const PanelButton& b) {
    UWORD step = 0;
    if (b.state == BUTTON_PRESSING) step = 1;
    if (b.state == BUTTON_SELECTED) step = 2;
    if (b.state == BUTTON_RELEASING) step = 3;
    return UWORD(b.base + kButtonAnimBase + step);
}

PersonRecord* team_agent(int index) {
    return person_by_number(players[local_player & 7].first_person + index);
}

bool agent_in_squad(int index) {
    const PersonRecord* a = team_agent(index);
    return a != nullptr && (a->person_flags & kPersonSquad);
}

// What a variant of the machine adds when a button is touched, and which
// buttons may be selected or released.
struct ButtonRules {
    // A null function here means no restriction; a null touched means that only the redraw count
    // is set.
    bool (*may_select)(const PanelButton&);
    bool (*may_release)(const PanelButton&);
    void (*touched)(const PanelButton&);
    // When several buttons report in one pass, true returns the first in the list and false the
    // last.
    bool first_report_only;
};

void touch(PanelButton& b, const ButtonRules& rules) {
    b.redraw = kRedraw;
    if (rules.touched) rules.touched(b);
}

// Makes at most one move per button and call. The caller has to make the returned id current: a
// selected button whose id is not current falls back to idle once its redraw has run out, unless
// may_release forbids it.
UBYTE run_machine(PanelButton* list, UBYTE current, const ButtonRules& rules) {
    UBYTE result = 0;
    for (int i = 0; list[i].state != BUTTON_LIST_END && i < kWeaponSlots8 + 1; ++i) {
        PanelButton& b = list[i];
        switch (b.state) {
        case BUTTON_IDLE: {
            const bool inside = clicked_any(b);
            if ((inside || b.id == current) && (!rules.may_select || rules.may_select(b))) {
                // This runs for a selection by id as well, so a click waiting elsewhere on the
                // screen is used up too; the inside flag tells the two cases apart.
                record_latches(inside);
                b.state = BUTTON_SELECTED;
                touch(b, rules);
            }
            break;
        }
        case BUTTON_SELECTED:
            // A button selected in this pass was handled as idle, so its first report comes with
            // the next call.
            if (b.redraw != 0) {
                if (!rules.first_report_only || result == 0) result = b.id;
            } else if (clicked_any(b)) {
                record_latches(true);
                touch(b, rules);
            } else if (b.id != current && (!rules.may_release || rules.may_release(b))) {
                b.state = BUTTON_IDLE;
                touch(b, rules);
            }
            break;
        case BUTTON_PRESSING:
            // Touching the button at every step keeps its redraw count up, so that each new frame
            // is drawn and the finished selection is still reported.
            if (step_button_animation(b)) b.state = BUTTON_SELECTED;
            touch(b, rules);
            break;
        case BUTTON_RELEASING:
            if (step_button_animation(b)) b.state = BUTTON_IDLE;
            touch(b, rules);
            break;
        default: break;
        }
    }
    return result;
}

const ButtonRules kModeRules  = {nullptr, nullptr, nullptr, false};
// Group mode forbids the release, so all four buttons can stay selected although at most one id is
// current.
const ButtonRules kAgentRules = {
    [](const PanelButton& b) { return agent_in_squad(b.id - 1); },
    [](const PanelButton&) { return panel_mode != kGroupMode; },
    [](const PanelButton& b) { agent_panel_cache[(b.id - 1) & 3].valid = 0; },
    true,
};
const ButtonRules kWeaponRules = {
    nullptr,
    nullptr,
    [](const PanelButton& b) { weapon_bar_cache[(b.id - 1) & 7] = -1; },
    true,
};

// Empties the weapon buttons; with keep_pressed, those pressing or selected keep their state and
// icon. The bar cache and weapon_button are cleared either way. Position, box and id are not
// copied, as nothing here changes them.
void weapons_from_template(bool keep_pressed) {
    for (int i = 0; i < kWeaponSlots8; ++i) {
        PanelButton& b = weapon_buttons[i];
        if (keep_pressed && (b.state == BUTTON_PRESSING || b.state == BUTTON_SELECTED)) continue;
        const PanelButton t = weapon_button_template(i);
        b.state             = t.state;
        b.redraw            = t.redraw;
        b.frame             = t.frame;
        b.anim              = t.anim;
        b.base              = t.base;
    }
    for (SWORD& bar : weapon_bar_cache)
        bar = 0;
    weapon_button = 0;
}

} // namespace

// The lists hold their templates from the start, so that every walk finds
// its end even before the first mission screen is set up.
PanelButton panel_frame_buttons[2]          = {kPanelFrame[0], kListEnd};
PanelButton agent_buttons[kAgentPanels + 1] = {kAgentButtons[0], kAgentButtons[1], kAgentButtons[2],
                                               kAgentButtons[3], kListEnd};
PanelButton mode_buttons[2]                 = {kModeButtons[0], kListEnd};
PanelButton weapon_buttons[kWeaponSlots8 + 1] = {
    weapon_template(0), weapon_template(1), weapon_template(2),
    weapon_template(3), weapon_template(4), weapon_template(5),
    weapon_template(6), weapon_template(7), kListEnd};

PanelButton weapon_button_template(int index) {
    return weapon_template(index);
}

void refill_panel_buttons() {
    refill(panel_frame_buttons, kPanelFrame);
    refill(agent_buttons, kAgentButtons);
    refill(mode_buttons, kModeButtons);
    for (int i = 0; i < kWeaponSlots8; ++i)
        weapon_buttons[i] = weapon_button_template(i);
    weapon_buttons[kWeaponSlots8] = kListEnd;
}

void draw_panel_buttons(PanelButton* list) {
    for (int i = 0; list[i].state != BUTTON_LIST_END && i < kWeaponSlots8 + 1; ++i) {
        PanelButton& b = list[i];
        if (b.redraw == 0) continue;
        --b.redraw;
        const UWORD anim = shown_anim(b);
        // A redraw within the same animation keeps the frame that step_button_animation has
        // reached; only a change of animation goes back to the start.
        if (anim != b.anim) {
            b.frame = anim_start(anim);
            b.anim  = anim;
        }
        draw_panel_frame(b.frame, b.x, b.y);
    }
}

UBYTE step_button_animation(PanelButton& b) {
    const AnimFrame* f = anim_frame(b.frame);
    // A missing frame counts as the end, so that a pressing or releasing button does not wait for
    // a last frame that never comes.
    if (f == nullptr) return 1;
    b.frame             = f->next;
    const AnimFrame* nf = anim_frame(b.frame);
    return nf == nullptr || (nf->flags & kAnimLastFrame) ? 1 : 0;
}

UBYTE handle_mode_buttons(UBYTE current) {
    return run_machine(mode_buttons, current, kModeRules);
}

UBYTE handle_agent_buttons(UBYTE current) {
    return run_machine(agent_buttons, current, kAgentRules);
}

UBYTE handle_weapon_buttons(UBYTE current) {
    return run_machine(weapon_buttons, current, kWeaponRules);
}

void select_all_agent_buttons() {
    for (int i = 0; i < kAgentPanels; ++i) {
        agent_buttons[i].state     = BUTTON_SELECTED;
        // Any count above 0 also makes run_machine report the button; of the four, the agent rules
        // report only the first.
        agent_buttons[i].redraw    = 1;
        agent_panel_cache[i].valid = 0;
    }
}

void reset_weapon_buttons() {
    weapons_from_template(false);
}

void restore_weapon_buttons() {
    weapons_from_template(true);
}

UWORD weapon_icon(UBYTE kind) {
    // Each kind has four animations, one for each step of shown_anim: within this range kind 2
    // gives 79 and kind 3 gives 83.
    if (kind >= WEAPON_PERSUADERTRON && kind <= WEAPON_TIME_BOMB) return UWORD(75 + 4 * (kind - 1));
    if (kind >= WEAPON_CLONE_SHIELD && kind <= WEAPON_ACCESS_CARD2) return 131;
    if (kind == WEAPON_AUTO_MAPPER) return 135;
    if (kind >= WEAPON_ENERGY_SHIELD && kind <= WEAPON_SHIELD2) return 139;
    return 0;
}

// The icon is written only together with a state change. A slot that is to show another item must
// therefore be emptied first, as the two functions above do.
void set_weapon_button(const PersonRecord* sel, PanelButton& b, UWORD item, UWORD icon) {
    // Without the test for 0, an empty slot handle would match an empty hand.
    const bool in_hand = item != 0 && item == sel->weapon;
    SWORD state        = b.state;
    if (b.state == BUTTON_EMPTY) {
        state = in_hand ? BUTTON_SELECTED : BUTTON_IDLE;
    } else if (b.state == BUTTON_IDLE && in_hand) {
        state = BUTTON_SELECTED;
    } else if (b.state == BUTTON_SELECTED && sel->weapon == 0 && b.redraw == 0) {
        // The hand is empty and the selection has been drawn out. An item with health below 0
        // gives up its button, and weapon_button is cleared with it so that the old id does not
        // select the button again.
        const ItemRecord* it = item_at(item);
        if (it != nullptr && it->health < 0) {
            state         = BUTTON_IDLE;
            weapon_button = 0;
        }
    }
    if (state == b.state) return;
    b.state  = state;
    b.base   = icon;
    b.redraw = kRedraw;
}

PersonRecord* selected_agent() {
    const PlayerRecord& p = players[local_player & 7];
    return person_by_number(p.first_person + (p.selected_agent & 3));
}

// The buttons follow the selected agent's items in chain order; a damaged
// chain that runs past eight items is not followed further.
void setup_weapon_buttons() {
    PersonRecord* sel = selected_agent();
    if (sel == nullptr) return;
    const UBYTE dead_state =
        agent_panel_cache[players[local_player & 7].selected_agent & 3].dead_state;
    // Once dead_state has reached 2, a dead agent's buttons are no longer emptied on every call.
    if (sel->state == PERSON_DYING || sel->state == PERSON_DYING_ITEMS_LOST ||
        ((sel->flags2 & kThingDead) && dead_state < 2))
        reset_weapon_buttons();
    // Emptying the buttons that are not pressed lets the loop below give them new icons if the
    // chain has changed.
    if (sel->state == PERSON_DROP_WEAPON) restore_weapon_buttons();
    UWORD handle = sel->first_item;
    for (int i = 0; i < kWeaponSlots8 && handle != 0; ++i) {
        const ItemRecord* it = item_at(handle);
        if (it == nullptr) break;
        // An item without an icon still uses up its slot, so the slot number stays the item's
        // place in the chain.
        if (const UWORD icon = weapon_icon(it->state))
            set_weapon_button(sel, weapon_buttons[i], handle, icon);
        handle = it->next_item;
    }
}
