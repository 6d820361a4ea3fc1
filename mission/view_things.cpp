// The things over the background: collected from the cell lists of the cells
// the view shows, sorted by depth (x + y, far to near) and drawn one by one,
// each followed by the scenery that stands in front of it. The pass only
// reads the mission: animations are stepped by the simulation, so that what
// one machine shows never changes what every machine computes.
#include "library/draw.h"
#include "library/front_blocks.h"
#include "library/input.h"
#include "library/sound.h"
#include "mission/anim.h"
#include "mission/edition.h"
#include "mission/map.h"
#include "mission/view_detail.h"

#include <algorithm>
#include <array>

DrawEntry draw_list[kDrawListSize];
UWORD thing_under_pointer = 0, person_under_pointer = 0, vehicle_under_pointer = 0,
      item_under_pointer = 0;

namespace {

constexpr SLONG kFirstWalkedCell = 768;   // rows 6 ..
constexpr SLONG kLastWalkedCell  = 15615; // .. 121 of the head table
constexpr SLONG kHeadCount       = kCellListSide * kCellListSide;
constexpr SLONG kRunCellStep     = -127; // one cell right on the screen: (x + 1, y - 1)
constexpr UBYTE kSoundPriority   = 127;
constexpr UBYTE kThingNoFront    = 0x02; // `flags`: never covered by scenery
constexpr UBYTE kPlaceOnTop      = 3;    // drawn over all scenery
constexpr UBYTE kPlaceHidden     = 4;    // not drawn
// Requested by the panel, never by the view (edition A; edition B's view plays it).
[[maybe_unused]] constexpr UBYTE kSilentSound = 18;

// Edition B's view requests every frame's sound, the panel's included.
constexpr UBYTE kViewSilentSound = kEditionB ? 0 : kSilentSound;
// The depth's sort key: edition A orders depths as signed numbers (the sign
// bit flipped makes the unsigned key order them so); edition B compares them
// as unsigned, so a negative depth sorts last.
constexpr ULONG kDepthKeyFlip = kEditionB ? 0 : 0x80000000u;

bool depth_lowered(const Thing& t) {
    if (t.type != THING_OBJECT) return false;
    const UBYTE s = t.state;
    return s == 10 || (s >= 18 && s <= 21) || (s >= 32 && s <= 37);
}

int collect() {
    int n            = 0;
    const SLONG base = SLONG(view_y >> 1) * kCellListSide + SLONG(view_x >> 1);
    SLONG start      = base;
    for (int run = 0; run < kViewWalkRuns; ++run) {
        start += view_walk[2 * run];
        if (start < kFirstWalkedCell || start > kLastWalkedCell) continue;
        for (SLONG k = 0; k < view_walk[2 * run + 1]; ++k) {
            const SLONG cell = start + k * kRunCellStep;
            // The view's walk reads only the head table, and a damaged list
            // (a cycle) ends after as many steps as the simulation's walks.
            if (cell < 0 || cell >= kHeadCount) continue;
            UWORD handle = mission_state.cell_heads[cell];
            for (int steps = 0; handle != 0 && steps < kListWalkLimit; ++steps) {
                Thing* t = thing_at(handle);
                if (t == nullptr) break;
                if (!(t->flags & kThingHidden)) {
                    const ScreenPoint at = thing_screen_position(t->x, t->y, t->z);
                    SLONG depth          = SLONG(t->x) + SLONG(t->y);
                    if (depth_lowered(*t)) depth -= 256;
                    draw_list[n++] = {t, at.x, at.y, depth};
                    if (n == kDrawListMax) return n;
                }
                handle = t->next;
            }
        }
    }
    return n;
}

// Far to near; ties keep collection order, so the picture does not depend on
// the sort's whims.
void sort(int n) {
    std::array<uint64_t, kDrawListSize> keys;
    for (int i = 0; i < n; ++i) {
        const uint64_t d = ULONG(draw_list[i].depth) ^ kDepthKeyFlip;
        keys[size_t(i)]  = (d << 16) | uint64_t(i);
    }
    std::sort(keys.begin(), keys.begin() + n);
    std::array<DrawEntry, kDrawListSize> sorted;
    for (int i = 0; i < n; ++i)
        sorted[size_t(i)] = draw_list[keys[size_t(i)] & 0xFFFF];
    std::copy(sorted.begin(), sorted.begin() + n, draw_list);
}

// The block number at the thing's place, which decides how it is drawn.
UBYTE place_class(const Thing& t) {
    UBYTE c = kPlaceOnTop;
    if (t.z >= 0 && t.z < kMapTop) {
        const SLONG row = (t.y % 24576) >> 8, column = t.x >> 8;
        const SLONG cell = row * kMapColumns + column;
        const UBYTE* col = row >= 0 && column >= 0 ? map_column(ULONG(cell)) : nullptr;
        c                = col ? col[t.z / 128] : 0;
    }
    if (t.type == THING_VEHICLE && c == kPlaceOnTop) c = 0;
    return c;
}

void note_under_pointer(const Thing& t, SWORD bx, SWORD by, SWORD w, SWORD h) {
    if (t.flags2 & kThingDead) return;
    SWORD margin;
    UWORD* handle;
    switch (t.type) {
    case THING_PERSON: margin = 4, handle = &person_under_pointer; break;
    case THING_VEHICLE: margin = 0, handle = &vehicle_under_pointer; break;
    case THING_ITEM: margin = 10, handle = &item_under_pointer; break;
    default: return;
    }
    const int mx = MMouseX, my = MMouseY;
    if (bx - margin <= mx && mx < bx + w + margin && by - margin <= my && my < by + h + margin) {
        *handle             = handle_of(&t);
        thing_under_pointer = *handle;
    }
}

void draw_entry(const DrawEntry& entry) {
    const Thing& t     = *entry.thing;
    const AnimFrame* f = anim_frame(t.frame);
    if (f == nullptr) return;
    if (f->sound != 0 && f->sound != kViewSilentSound) RequestSound(f->sound, kSoundPriority);
    const UBYTE place         = place_class(t);
    const PersonRecord* agent = t.type == THING_PERSON && (t.class_ & kClassAgent)
                                    ? reinterpret_cast<const PersonRecord*>(&t)
                                    : nullptr;
    SWORD min_x = 255, min_y = 255;
    UWORD e           = f->first_element;
    const ULONG limit = element_walk_limit();
    for (ULONG n = 0; e != 0 && n < limit; ++n) {
        const AnimElement* element = anim_element(e);
        if (element == nullptr) break;
        const ULONG offset = agent ? agent_sprite_offset(agent, element->sprite) : element->sprite;
        if (const Sprite* sprite = mission_sprite_at(offset)) {
            if (element->x_offset < min_x) min_x = element->x_offset;
            if (element->y_offset < min_y) min_y = element->y_offset;
            if (place != kPlaceHidden && entry.x + min_x + f->width >= 128)
                DrawASpriteVres16(SWORD(entry.x + element->x_offset),
                                  SWORD(entry.y + element->y_offset), sprite, element->flags);
        }
        e = element->next;
    }
    const SWORD w = f->width, h = f->height;
    const SWORD bx = SWORD(entry.x + min_x), by = SWORD(entry.y + min_y);
    if (place != kPlaceHidden) mark_rect_dirty(bx, by, SWORD(bx + w), SWORD(by + h));
    note_under_pointer(t, bx, by, w, h);
    if ((t.flags & kThingNoFront) || place == kPlaceOnTop || place == kPlaceHidden) return;
    const SWORD lift = SWORD(8 * (h + min_y));
    RedrawFrontBlocks(t.x, SWORD(lift + 4 * min_x), t.y, SWORD(lift - 4 * min_x), t.z,
                      SWORD(bx - 128), by, SWORD(bx - 128 + w), SWORD(by + h));
}

} // namespace

// Run 2j starts at (j - 1, j - 1) from the base cell and has 9 cells, run
// 2j + 1 starts at (j - 1, j) and has 10; each step is from the previous
// run's start.
// clang-format off
const SWORD view_walk[2 * kViewWalkRuns + 1] = {
    -129, 9, 128, 10, 1, 9, 128, 10, 1, 9, 128, 10, 1, 9, 128, 10,
    1, 9, 128, 10, 1, 9, 128, 10, 1, 9, 128, 10, 1, 9, 128, 10,
    1, 9, 128, 10, 1, 9, 128, 10, 1, 9, 128, 10, 1, 9, 128, 10,
    1, 9, 128, 10, 1, 9, 128, 10, 1, 9, 128, 10, 1, 9, 128, 10,
    1, 9, 128, 10, 1, 9, 128, 10, 1, 9, 128, 10, 1, 9, 128, 10,
    -1,
};
// clang-format on

ScreenPoint thing_screen_position(SWORD x, SWORD y, SWORD z) {
    const SWORD dx = SWORD(x - 128 * view_x), dy = SWORD(y - 128 * view_y);
    const int sx = ((dx - dy) >> 3) + 128;
    const int sy = (((dx + dy) / 2 - z) >> 3) + 16;
    return {SWORD(sx), SWORD(sy)};
}

void draw_things() {
    SetGraphicsWindow(0, 0, 640, 400);
    thing_under_pointer = person_under_pointer = vehicle_under_pointer = item_under_pointer = 0;
    draw_list[0].thing = nullptr;
    // Without the hi-res files (the low-resolution mission) nothing is drawn.
    if (!(ScreenMode & kScreenHires)) return;
    const int n        = collect();
    draw_list[n].thing = nullptr;
    sort(n);
    for (int i = 0; i < n; ++i)
        draw_entry(draw_list[i]);
}
