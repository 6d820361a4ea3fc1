// The mission panel's set-up and its per-frame drawing: the agent panels
// with their level, health and ammunition bars, the scanner, the separating
// line, the pointer's shape and the item preview, the air-raid line and the
// message line.
#include "mission/panel.h"

#include "frontend/handover.h"
#include "frontend/text_table.h"
#include "library/draw.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "mission/anim.h"
#include "mission/command.h"
#include "mission/edition.h"
#include "mission/hud.h"
#include "mission/items_carried.h"
#include "mission/mission_files.h"
#include "mission/mission_input.h"
#include "mission/panel_detail.h"
#include "mission/person_threats.h"
#include "mission/scanner.h"
#include "mission/state.h"
#include "mission/view.h"
#include "mission/weapons.h"

#include <cstdio>
#include <cstring>

namespace {

// Keeps the panel current while repainting little: bar lengths are worked out in pixels and
// compared with agent_panel_cache and weapon_bar_cache, and a bar is drawn again only when its
// length differs or its cache entry was made invalid. setup_mission_screen has to come first,
// since it empties the agent caches and picks the starting agent and view. After that
// draw_mission_panel runs the frame: cache entries under buttons due for redrawing are dropped,
// then come the buttons, the bars on top, the scanner, and last the pointer and messages.
// choose_pointer and air_raid_line share hud_text[3] and message_kind, so the later one wins.
constexpr SWORD kPanelWidth = 128, kScreenHeight = 400;
constexpr SWORD kScannerTop = 272, kScannerSide = 128;
constexpr UBYTE kScannerGround = 8;
constexpr UBYTE kColourDark = 0, kColourTrail = 6, kColourLevel = 14, kColourMark = 12;
constexpr UBYTE kColourHealth = 12, kColourAmmo = 14, kColourAmmoWell = 8;
constexpr SWORD kBarWidth = 55, kBarHeight = 10, kMarkHeight = 10;
constexpr SWORD kHealthX = 52, kHealthBottom = 42, kHealthWidth = 6, kHealthFull = 36;
constexpr SWORD kAmmoX = 4, kAmmoY = 24, kAmmoFull = 23, kAmmoHeight = 4;
constexpr SWORD kFigureX = 32, kFigureY = 38;
// The three level bars of an agent panel, from its button's corner.
constexpr SWORD kBarX = 4, kHeartY = 48, kEyesY = 62, kBrainY = 76;


int local() {
    return local_player & 7;
}

// The result may be null for a slot without a person; the callers here test for it.
PersonRecord* team_agent(int index) {
    return person_by_number(players[local()].first_person + index);
}

template <typename T> bool dead(const T* t) {
    return t->flags2 & kThingDead;
}

// Maps a level of 0..255 to 0..55 pixels, rounding down: 255 gives 55, 128 gives 27.
UBYTE scaled(UBYTE v) {
    return UBYTE(v * kBarWidth / 255);
}

// The order trail, base, level is the one draw_level_bar reads and the cache compares.
void scale_channel(const LevelChannel& c, UBYTE (&out)[3]) {
    out[0] = scaled(c.trail);
    out[1] = scaled(c.base);
    out[2] = scaled(c.level);
}

// The two ends may come in either order, so a span can run left or right of the base; equal ends
// draw nothing.
void span(SWORD x, SWORD y, int from, int to, UBYTE colour) {
    const int lo = from < to ? from : to, hi = from < to ? to : from;
    if (hi > lo) DrawBoxPanel(x + lo, y, hi - lo, kBarHeight, colour);
}

// The longer span is drawn first, so the shorter stays visible over it.
void draw_level_bar(SWORD x, SWORD y, const UBYTE (&v)[3]) {
    const int t = v[0], b = v[1], l = v[2];
    DrawBoxPanel(x, y, kBarWidth, kBarHeight, kColourDark);
    // The spans overlap only when trail and level lie on the same side of the base. With base 27,
    // trail 35 and level 50, the level is painted over 27..49 first and the trail over 27..34
    // after it; the other order would bury the trail. On opposite sides the order makes no
    // difference.
    const bool level_beyond = (l > b && t > b && l > t) || (l < b && t < b && l < t);
    if (level_beyond) {
        span(x, y, b, l, kColourLevel);
        span(x, y, b, t, kColourTrail);
    } else {
        span(x, y, b, t, kColourTrail);
        span(x, y, b, l, kColourLevel);
    }
    // A base of 55 would put the mark one pixel past the bar, whose last column is 54.
    const int mark = b < kBarWidth ? b : kBarWidth - 1;
    DrawVLinePanel(y, y + kMarkHeight - 1, x + mark, kColourMark);
}

// Scales health to 0..36 pixels, so half of full health gives 18. Negative health gives an empty
// bar, and health above the full value a full one.
SWORD health_bar(SWORD health) {
    const int h = health * kHealthFull / SWORD(kFullHealth);
    return SWORD(h < 0 ? 0 : h > kHealthFull ? kHealthFull : h);
}

void draw_agent_bars(int i, const PersonRecord& a) {
    const PanelButton& b = agent_buttons[i];
    AgentPanelCache& c   = agent_panel_cache[i];
    UBYTE heart[3], eyes[3], brain[3];
    scale_channel(a.heart, heart);
    scale_channel(a.eyes, eyes);
    scale_channel(a.brain, brain);
    // The three level bars are compared after scaling, so a change too small to move a pixel costs
    // no drawing. One difference repaints all three.
    if (!c.valid || std::memcmp(heart, c.heart, 3) != 0 || std::memcmp(eyes, c.eyes, 3) != 0 ||
        std::memcmp(brain, c.brain, 3) != 0) {
        draw_level_bar(SWORD(b.x + kBarX), SWORD(b.y + kHeartY), heart);
        draw_level_bar(SWORD(b.x + kBarX), SWORD(b.y + kEyesY), eyes);
        draw_level_bar(SWORD(b.x + kBarX), SWORD(b.y + kBrainY), brain);
        std::memcpy(c.heart, heart, 3);
        std::memcpy(c.eyes, eyes, 3);
        std::memcpy(c.brain, brain, 3);
    }
    const SWORD h = health_bar(a.health);
    if (!c.valid || h != c.health) {
        // The bar grows upward from a fixed bottom, so clearing the old height is enough before
        // the new one is drawn. With an invalid cache the old height is unknown and the full 36
        // pixels are cleared.
        const SWORD old = c.valid ? c.health : kHealthFull;
        DrawBoxPanel(b.x + kHealthX, b.y + kHealthBottom - old, kHealthWidth, old, kColourDark);
        DrawBoxPanel(b.x + kHealthX, b.y + kHealthBottom - h, kHealthWidth, h, kColourHealth);
        c.health = h;
    }
    // Set last because the health test above still needs to see the invalid entry.
    c.valid = 1;
}

// An item's health field is its ammunition. Adding 1 on both sides keeps the divisor above zero
// when the maximum is 0, and a full weapon still gives 23: with a maximum of 9, ammunition 4 gives
// 5 * 23 / 10 = 11, and -1 gives 0.
SWORD ammo_bar(const ItemRecord& it) {
    const int len = (it.health + 1) * kAmmoFull / (max_ammo[it.state] + 1);
    return SWORD(len < 0 ? 0 : len > kAmmoFull ? kAmmoFull : len);
}

// The selected agent's ammunition bars, over its weapon buttons.
void draw_ammo_bars() {
    const PersonRecord* sel = selected_agent();
    if (sel == nullptr) return;
    UWORD handle = sel->first_item;
    // Here i is the item's place in the carried chain and also its button, so items without
    // ammunition must still use up a number. The loop ends at the last button even if the chain is
    // longer.
    for (int i = 0; i < kWeaponSlots8 && handle != 0; ++i) {
        const ItemRecord* it = item_at(handle);
        if (it == nullptr) break;
        // Taken before the skip below, otherwise the loop would stay on the same item.
        handle = it->next_item;
        if (it->state >= kWeaponKinds || !weapon_uses_ammo[it->state]) continue;
        const SWORD len = ammo_bar(*it);
        if (len == weapon_bar_cache[i]) continue;
        const PanelButton& b = weapon_buttons[i];
        // A negative cache entry means the drawn length is unknown, so the whole well is
        // repainted.
        const SWORD old      = weapon_bar_cache[i] < 0 ? kAmmoFull : weapon_bar_cache[i];
        DrawBoxPanel(b.x + kAmmoX, b.y + kAmmoY, old, kAmmoHeight, kColourAmmoWell);
        DrawBoxPanel(b.x + kAmmoX, b.y + kAmmoY, len, kAmmoHeight, kColourAmmo);
        weapon_bar_cache[i] = len;
    }
}

bool any_agent_holds_scanner() {
    for (int i = 0; i < kAgentPanels; ++i)
        if (const PersonRecord* a = team_agent(i); a && carries_weapon_kind(a, WEAPON_SCANNER))
            return true;
    return false;
}

// Returns 0 without a weapon in hand; the kind is checked before it indexes the range table.
SWORD weapon_reach(const PersonRecord* sel) {
    const ItemRecord* w = item_at(sel->weapon);
    return w != nullptr && w->state < kWeaponKinds ? weapon_range[w->state] : 0;
}

UWORD target_shape(PersonRecord* sel, bool clear_line) {
    return sel != nullptr && item_at(sel->weapon) != nullptr && clear_line ? POINTER_REACH
                                                                           : POINTER_TARGET;
}

// The item under the pointer previewed on the weapon button it would take.
void preview_item(const ItemRecord& it, const PersonRecord* sel) {
    // The number of items held is also the index of the first free button, so with three items the
    // preview lands on button 3, counting from 0. It is drawn only while blink_phase[4] is 0, and
    // not at all when the buttons are full.
    const int held = count_carried_items(sel);
    if (blink_phase[4] != 0 || held >= kWeaponSlots8) return;
    const UWORD icon = weapon_icon(it.state);
    if (icon == 0) return;
    const PanelButton b = weapon_button_template(held);
    draw_frame(anim_start(UWORD(kButtonAnimBase + icon + 2)), b.x, b.y);
    if (weapon_uses_ammo[it.state])
        DrawBox(b.x + kAmmoX, b.y + kAmmoY, kAmmoFull, kAmmoHeight, kColourMark);
}

// Sprite number n needs n + 1 whole sprites in the loaded data; if they are not there, the current
// pointer stays.
void set_pointer(UWORD shape) {
    if (pointer_sprites == nullptr ||
        pointer_sprites_end - pointer_sprites < SLONG((shape + 1) * sizeof(Sprite)))
        return;
    CurrentPointer = reinterpret_cast<Sprite*>(pointer_sprites) + shape;
}

// Edition B has no air strike and so no countdown or price line.
constexpr bool kAirRaidLine = !kEditionB;

// Each call takes one off the timer, so it must run once per frame. The countdown shows whole
// units of 17 frames, rounded down: 50 shows 2, and anything below 17 shows 0. When the timer
// reaches 0, the next call clears the state.
void air_raid_line() {
    if (air_raid_timer == 0) {
        air_raid_state = 0;
        return;
    }
    if (air_raid_state == 1) {
        char text[kHudColumns * 2];
        std::snprintf(text, sizeof text, "%s%01d", text_of(TEXT_AIR_RAID), air_raid_timer / 17);
        centre_text(hud_text[3], text);
        message_kind = 2;
    } else if (air_raid_state == 2) {
        centre_text(hud_text[3], text_of(TEXT_NEED_50000));
        message_kind = 2;
    }
    --air_raid_timer;
}

} // namespace

void setup_mission_screen() {
    LeftButton = 0;
    // An empty entry is invalid and has dead_state 0, so the first frame draws every bar in full.
    for (AgentPanelCache& c : agent_panel_cache)
        c = {};
    refill_panel_buttons();
    reset_weapon_buttons();
    weapon_button = 0;
    panel_mode    = kSingleAgentMode;
    scanner_zoom  = kScannerZoomNear;
    scanner_pulse = 0;
    // Without a squad agent among the four there is nobody to select or to
    // centre on.
    agent_button = 0;
    for (int i = 0; i < kAgentPanels; ++i) {
        const PersonRecord* a = team_agent(i);
        if (a != nullptr && (a->person_flags & kPersonSquad)) {
            // Buttons count from 1, which leaves 0 to mean that no agent is selected.
            agent_button = UBYTE(i + 1);
            // Height is taken off both axes before the division by 128. An agent at x 5120, y
            // 4096, z 256 gives (5120 - 2560 - 256) >> 7 = 18 and (4096 - 512 - 256) >> 7 = 26.
            set_view(SWORD((a->x - 2560 - a->z) >> 7), SWORD((a->y - 512 - a->z) >> 7));
            break;
        }
    }
    agent_changed = 1;
    draw_panel_buttons(panel_frame_buttons);
    DrawBoxPanel(0, kScannerTop, kScannerSide, kScannerSide, kScannerGround);
}

void draw_agent_panels() {
    step_panel_counter();
    SetGraphicsWindow(0, 0, kPanelWidth, kScreenHeight);
    for (int i = 0; i < kAgentPanels; ++i) {
        const PersonRecord* a = team_agent(i);
        if (a == nullptr || !(a->person_flags & kPersonSquad)) continue;
        AgentPanelCache& c = agent_panel_cache[i];
        if (dead(a)) {
            // The button is drawn once more over the bars, then left alone.
            if (c.dead_state == 0) agent_buttons[i].redraw = 1;
            // Stops at 2, so the redraw is asked for only in the first frame of death. The agent
            // buttons have already been drawn in that frame, so the request is met in the next
            // one.
            if (c.dead_state < 2) ++c.dead_state;
            continue;
        }
        draw_agent_bars(i, *a);
        const PanelButton& b = agent_buttons[i];
        // The figure has no cache and is drawn every frame.
        draw_agent_frame(a, a->frame, SWORD(b.x + kFigureX), SWORD(b.y + kFigureY));
    }
    draw_ammo_bars();
}

// A person is considered first, then a vehicle, then an item, and only the first match counts.
void choose_pointer() {
    message_kind = 0;
    if (MMouseX < UWORD(kPanelWidth)) {
        set_pointer(POINTER_PANEL);
        return;
    }
    PersonRecord* sel = selected_agent();
    UWORD shape       = POINTER_MAP;
    PersonRecord* p   = person_at(person_under_pointer);
    VehicleRecord* v  = vehicle_at(vehicle_under_pointer);
    ItemRecord* it    = item_at(item_under_pointer);
    // Persons are numbered in blocks of eight per player, so person 13 belongs to player 1. The
    // local player's own block and the dead fall through, which lets a vehicle or item under the
    // same pointer be chosen instead.
    if (p != nullptr && person_number(person_under_pointer) / 8 != local() && !dead(p)) {
        // The line must end at this very person; if something else stops it or the range is too
        // short, the plain target shape stays. The null test comes first because weapon_reach
        // reads the agent.
        const bool clear = sel != nullptr && item_at(sel->weapon) != nullptr &&
                           line_of_fire_to_person(sel, p, weapon_reach(sel)) == p;
        shape = target_shape(sel, clear);
    } else if (v != nullptr) {
        // A wreck keeps the map pointer, and an item under the pointer with it is not offered.
        if (!(v->flags16 & kVehicleDestroyed)) {
            Thing* t         = reinterpret_cast<Thing*>(v);
            const bool clear = sel != nullptr && item_at(sel->weapon) != nullptr &&
                               trace_line_to_thing(sel, t, weapon_reach(sel)) == t;
            shape = target_shape(sel, clear);
        }
    } else if (it != nullptr) {
        shape        = POINTER_PICKUP;
        message_kind = 1;
        if (it->state >= 1 && it->state < kWeaponKinds)
            centre_text(hud_text[3], text_of(TEXT_WEAPON_NAMES + it->state));
        if (sel != nullptr) preview_item(*it, sel);
    }
    set_pointer(shape);
}

void draw_mission_panel() {
    const PlayerRecord& rec = players[local()];
    draw_agent_markers(rec.first_person, rec.selected_agent);
    CopyPanel();
    // A button drawn over its panel wipes out the bars under it, so they are
    // drawn anew after it.
    for (int i = 0; i < kAgentPanels; ++i)
        if (agent_buttons[i].redraw != 0) agent_panel_cache[i].valid = 0;
    // Ammunition bars are 0..23 long, so -1 matches none of them and forces a repaint.
    for (int i = 0; i < kWeaponSlots8; ++i)
        if (weapon_buttons[i].redraw != 0) weapon_bar_cache[i] = -1;
    draw_panel_buttons(agent_buttons);
    draw_panel_buttons(weapon_buttons);
    draw_panel_buttons(mode_buttons);
    draw_agent_panels();
    // The zoom follows possession: gaining a scanner switches near to far, and losing the last one
    // goes back to near. While one is held, a zoom other than near is left alone.
    if (scanner_zoom == kScannerZoomNear && any_agent_holds_scanner())
        scanner_zoom = kScannerZoomFar;
    else if (!any_agent_holds_scanner())
        scanner_zoom = kScannerZoomNear;
    if (agent_button != 0) {
        if (PersonRecord* sel = selected_agent()) {
            SetGraphicsWindow(0, kScannerTop, kScannerSide, kScannerSide);
            draw_scanner(sel, scanner_zoom);
        }
    }
    // Widened again from the scanner's square, since the line at x 128 and the messages lie
    // outside it.
    SetGraphicsWindow(0, 0, 640, kScreenHeight);
    DrawVLine(0, kScreenHeight - 1, kPanelWidth, kColourDark);
    // Must precede the air-raid line, because it resets message_kind and would otherwise wipe out
    // that message.
    choose_pointer();
    if (kAirRaidLine) air_raid_line();
    draw_message();
}
