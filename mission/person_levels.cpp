// The level channels (heart, brain, eyes) and what they do: the player
// raises or lowers a channel's level, the trail catches up with it and pulls
// it back toward the base the body is used to, and the base creeps back to
// neutral once all three meet. The heart gives speed, the brain gates
// automatic targeting, the eyes give reach.
#include "mission/person_step.h"

#include "mission/state.h"
#include "mission/weapons.h"

namespace {

constexpr UBYTE kNeutral = 128;

struct DriftPeriods {
    UBYTE base;  // frames between steps of `base`
    UBYTE trail; // frames between steps of `trail`
};
// By rate class, the mod level of the channel's organ: a better organ holds a
// level longer.
constexpr DriftPeriods kDriftPeriods[4] = {{20, 4}, {28, 8}, {40, 16}, {128, 40}};

UBYTE one_step_toward(UBYTE value, UBYTE goal) {
    if (value < goal) return UBYTE(value + 1);
    if (value > goal) return UBYTE(value - 1);
    return value;
}

SLONG channel_effect(const LevelChannel& c, UWORD v) {
    const SLONG l = c.level, b = c.base;
    if (l == b) return 0;
    // Integer division truncates toward zero, as the effect must.
    if (l > b) return SLONG(v) * (l - b) / (255 - b);
    return SLONG(v) * (l - b) / b;
}

// Chest mods heal an agent one point every 128, 64 or 32 ticks.
constexpr UBYTE kHealMask[4] = {0, 127, 63, 31};

} // namespace

void drift_level_channel(LevelChannel& c, UBYTE tick, UBYTE rate_class) {
    if (c.override != 0) {
        c.level = UBYTE(c.override - 128);
        c.base  = c.override;
        return;
    }
    const DriftPeriods& p = kDriftPeriods[rate_class & 3];
    if (tick % p.base == 0) {
        if (c.base == c.level && c.level == c.trail)
            c.base = one_step_toward(c.base, kNeutral);
        else
            c.base = one_step_toward(c.base, c.level);
    }
    if (tick % p.trail == 0) {
        if (c.trail != c.level) {
            c.trail = one_step_toward(c.trail, c.level);
        } else {
            c.trail = one_step_toward(c.trail, c.base);
            c.level = one_step_toward(c.level, c.base);
        }
    }
}

void update_person_levels(PersonRecord* p) {
    p->tick = UBYTE(p->tick + 1);
    // A heart run down below 10 makes the body's clock race.
    if (p->heart.level < 10) p->tick &= 7;
    const UBYTE chest = chest_level(p->mods);
    if ((p->class_ & kClassAgent) && p->health >= 0 && p->health < SWORD(kFullHealth) &&
        chest != 0 && (p->tick & kHealMask[chest]) == 0)
        ++p->health;
    drift_level_channel(p->heart, p->tick, heart_level(p->mods));
    drift_level_channel(p->brain, p->tick, brain_level(p->mods));
    drift_level_channel(p->eyes, p->tick, eyes_level(p->mods));
}

SLONG heart_effect(const PersonRecord* p, UWORD v) {
    return channel_effect(p->heart, v);
}
SLONG brain_effect(const PersonRecord* p, UWORD v) {
    return channel_effect(p->brain, v);
}
SLONG eyes_effect(const PersonRecord* p, UWORD v) {
    return channel_effect(p->eyes, v);
}

UBYTE person_speed(const PersonRecord* p, UWORD base) {
    SLONG v = base;
    if (!(p->class_ & kClassAgent) && !(p->person_flags & kPersonComputer)) {
        const SLONG s = heart_effect(p, UWORD(v));
        return UBYTE(s > 12 ? s : 12);
    }
    // Agents carry their load on their arms: beyond what they bear, a load
    // slows them down to a crawl.
    const SLONG spare = SLONG(arms_level(p->mods)) * 10000 + 1000 - SLONG(carried_weight(p));
    if (spare < 0) {
        v = v * (1000 + spare) / 1000;
        if (v < 16) v = 16;
    }
    const SLONG s = heart_effect(p, UWORD(v));
    return UBYTE(s > 16 ? s : 16);
}
