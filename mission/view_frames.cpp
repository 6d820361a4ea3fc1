// Animation frames as pictures: a frame is a list of elements, each a sprite
// of the mission sprite table at an offset from the thing's screen position.
// Every index taken from the animation and sprite files is checked against
// the loaded tables, and every element list walk is bounded, so a damaged file
// draws less instead of reading past its end or hanging the frame.
#include "frontend/handover.h"
#include "library/sound.h"
#include "mission/anim.h"
#include "mission/hud.h"
#include "mission/mission_files.h"
#include "mission/view.h"
#include "mission/view_detail.h"

UWORD marker_frames[4] = {0, 0, 0, 0};

namespace {

constexpr ULONG kAgentSpriteFirst   = 41;
constexpr ULONG kAgentSpriteLast    = 48;
constexpr ULONG kColourVariantFirst = 1121;
constexpr UBYTE kPanelSoundPriority = 127;

// The panel counts its frames; the markers animate on every fourth.
UWORD frame_counter() {
    return panel_frame_counter;
}

} // namespace

const Sprite* mission_sprite_at(ULONG offset) {
    if (offset == 0 || offset % sizeof(Sprite) != 0 || mission_sprites == nullptr ||
        mission_sprites_end == nullptr || mission_sprites_end <= mission_sprites)
        return nullptr;
    const ULONG count = ULONG(mission_sprites_end - mission_sprites) / sizeof(Sprite);
    if (offset / sizeof(Sprite) >= count) return nullptr;
    return reinterpret_cast<const Sprite*>(mission_sprites + offset);
}

ULONG agent_sprite_offset(const PersonRecord* person, UWORD offset) {
    const ULONG number = offset / sizeof(Sprite);
    if (offset % sizeof(Sprite) != 0 || number < kAgentSpriteFirst || number > kAgentSpriteLast)
        return offset;
    // The owner is the player whose eight slots hold the person; people of
    // the slots beyond the players' have no colour and keep the sprite.
    const int owner = person_number(handle_of(person)) / 8;
    if (owner < 0 || owner >= kCorporations) return offset;
    const ULONG colour = players[owner].colour;
    return (kColourVariantFirst + 8 * colour + (number - kAgentSpriteFirst)) * sizeof(Sprite);
}

ULONG element_walk_limit() {
    return anim_element_count();
}

void walk_frame(UWORD frame, SWORD x, SWORD y, const PersonRecord* agent, FrameTarget target) {
    const AnimFrame* f = anim_frame(frame);
    if (f == nullptr) return;
    UWORD e           = f->first_element;
    const ULONG limit = element_walk_limit();
    for (ULONG n = 0; e != 0 && n < limit; ++n) {
        const AnimElement* element = anim_element(e);
        if (element == nullptr) return;
        const ULONG offset = agent ? agent_sprite_offset(agent, element->sprite) : element->sprite;
        if (const Sprite* sprite = mission_sprite_at(offset)) {
            const SWORD sx = SWORD(x + element->x_offset), sy = SWORD(y + element->y_offset);
            if (target == FrameTarget::Panel)
                DrawASpritePanel(sx, sy, sprite, element->flags);
            else
                DrawASpriteVres16(sx, sy, sprite, element->flags);
        }
        e = element->next;
    }
}

void draw_frame(UWORD frame, SWORD x, SWORD y) {
    walk_frame(frame, x, y, nullptr, FrameTarget::Screen);
}

void draw_panel_frame(UWORD frame, SWORD x, SWORD y) {
    const AnimFrame* f = anim_frame(frame);
    if (f == nullptr) return;
    if (f->sound != 0) RequestSound(f->sound, kPanelSoundPriority);
    walk_frame(frame, x, y, nullptr, FrameTarget::Panel);
}

void draw_agent_frame(const PersonRecord* person, UWORD frame, SWORD x, SWORD y) {
    walk_frame(frame, x, y, person, FrameTarget::Screen);
}

void draw_agent_markers(UWORD first_person, UWORD selected_slot) {
    if (!(ScreenMode & kScreenHires)) return;
    struct Marker {
        bool shown;
        ScreenPoint at;
    } markers[4] = {};
    for (UWORD i = 0; i < 4; ++i) {
        const PersonRecord* p = person_by_number(first_person + i);
        if (p == nullptr || !(p->person_flags & kPersonSquad) || (p->flags2 & kThingDead)) continue;
        ScreenPoint at = thing_screen_position(p->x, p->y, p->z);
        at.y           = SWORD(at.y - 32); // above the head
        markers[i]     = {true, at};
    }
    for (UWORD i = 0; i < 4; ++i) {
        if (!markers[i].shown) continue;
        const UWORD first = anim_start(UWORD(kAnimSquadMarkers + i));
        if (marker_frames[i] == 0) marker_frames[i] = first;
        const UWORD frame = marker_frames[i];
        if (i == selected_slot) {
            if (frame_counter() % 4 == 0) {
                const AnimFrame* f = anim_frame(frame);
                marker_frames[i]   = f ? f->next : first;
            }
        } else {
            marker_frames[i] = first;
        }
        draw_marked_frame(frame, markers[i].at);
    }
}

void draw_marked_frame(UWORD frame, ScreenPoint at) {
    const AnimFrame* f = anim_frame(frame);
    if (f == nullptr) return;
    SWORD min_x = 255, min_y = 255;
    UWORD e           = f->first_element;
    const ULONG limit = element_walk_limit();
    for (ULONG n = 0; e != 0 && n < limit; ++n) {
        const AnimElement* element = anim_element(e);
        if (element == nullptr) return;
        if (const Sprite* sprite = mission_sprite_at(element->sprite)) {
            if (element->x_offset < min_x) min_x = element->x_offset;
            if (element->y_offset < min_y) min_y = element->y_offset;
            DrawASpriteVres16(SWORD(at.x + element->x_offset), SWORD(at.y + element->y_offset),
                              sprite, element->flags);
        }
        // Every element marks the box so far, also one without a sprite:
        // before the first sprite that box lies 255 pixels off.
        const SWORD bx = SWORD(at.x + min_x), by = SWORD(at.y + min_y);
        mark_rect_dirty(bx, by, SWORD(bx + f->width), SWORD(by + f->height));
        e = element->next;
    }
}
