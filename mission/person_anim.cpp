// A person's animation from its state, body, facing and the weapon kind in
// its hand. A body other than the agents' own (1) is the number of its first
// animation, so the body is an offset into the animation index; the facing
// picks one of eight directions, or of four or two for the hit and death
// poses.
#include "mission/anim.h"
#include "mission/edition.h"
#include "mission/view.h"

namespace {

constexpr UWORD kAgentBody = 1;

// Offsets by weapon kind 0..19: the agents' own poses (mini-gun, laser when
// fired, flamer, long-range rifle and the shields have theirs) and the one
// armed pose of every other body.
struct PoseTable {
    UWORD stand[kWeaponKinds], walk[kWeaponKinds], use[kWeaponKinds];
};

// Edition B's kind 2 (the pistol) takes the poses of kind 3.
constexpr UWORD kKind2Stand = kEditionB ? 24 : 0;
constexpr UWORD kKind2Walk  = kEditionB ? 64 : 8;
constexpr UWORD kKind2Use   = kEditionB ? 104 : 0;

// clang-format off
constexpr PoseTable kAgentPoses = {
    {0, 0, kKind2Stand, 24, 24, 24, 32, 24, 40, 48, 0, 0, 0, 0, 0, 0, 0, 16, 16, 16},
    {8, 8, kKind2Walk, 64, 64, 64, 72, 64, 80, 88, 8, 8, 8, 8, 8, 8, 8, 56, 56, 56},
    {0, 0, kKind2Use, 104, 104, 104, 112, 120, 128, 136, 0, 0, 0, 0, 0, 0, 0, 16, 16, 16},
};
constexpr PoseTable kOtherPoses = {
    {0, 0, kKind2Stand, 24, 24, 24, 24, 24, 24, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {8, 8, kKind2Walk, 64, 64, 64, 64, 64, 64, 64, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {0, 0, kKind2Use, 104, 104, 104, 104, 104, 104, 104, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
// clang-format on

enum class Rule : UBYTE {
    None,
    Stand,
    Walk,
    Use,
    PickUp,
    Beam,
    Knocked,
    Fire,
    Dying,
    DyingItemsLost,
    Dead,
    Fading,
    Drowning,
    Remains,
    Persuaded,
};

// By person state 0..44.
// clang-format off
constexpr Rule kRules[45] = {
    Rule::Stand,   Rule::Stand,   Rule::Walk,    Rule::Walk,    Rule::Walk,     //  0.. 4
    Rule::Walk,    Rule::Stand,   Rule::Stand,   Rule::Stand,   Rule::PickUp,   //  5.. 9
    Rule::PickUp,  Rule::Stand,   Rule::Stand,   Rule::Stand,   Rule::Walk,     // 10..14
    Rule::Walk,    Rule::Stand,   Rule::Beam,    Rule::Knocked, Rule::Knocked,  // 15..19
    Rule::Fire,    Rule::Knocked, Rule::Knocked, Rule::Fire,    Rule::Dying,    // 20..24
    Rule::DyingItemsLost, Rule::Dead, Rule::Fading, Rule::Stand, Rule::Walk,    // 25..29
    Rule::Walk,    Rule::Walk,    Rule::Walk,    Rule::Drowning, Rule::Stand,   // 30..34
    Rule::Remains, Rule::Stand,   Rule::Walk,    Rule::Stand,   Rule::Walk,     // 35..39
    Rule::Stand,   Rule::Stand,   Rule::None,    Rule::Use,     Rule::Persuaded, // 40..44
};
// clang-format on

UWORD weapon_kind_in_hand(const PersonRecord* person) {
    const ItemRecord* item = item_at(person->weapon);
    // A kind outside the tables has no pose of its own.
    return item != nullptr && item->state < kWeaponKinds ? item->state : 0;
}

} // namespace

UWORD person_anim_for(const PersonRecord* person) {
    if (person->state >= sizeof kRules / sizeof kRules[0]) return kNoAnim;
    const UWORD b          = person->pose;
    const UBYTE facing     = person->facing;
    const UWORD d          = UWORD(((facing + 16) >> 5) & 7);
    const UWORD half       = UWORD(((facing + 32) >> 6) & 1);
    const PoseTable& poses = b == kAgentBody ? kAgentPoses : kOtherPoses;
    const UWORD k          = weapon_kind_in_hand(person);
    switch (kRules[person->state]) {
    case Rule::Stand: return UWORD(poses.stand[k] + b + d);
    case Rule::Walk: return UWORD(poses.walk[k] + b + d);
    case Rule::Use: return UWORD(poses.use[k] + b + d);
    case Rule::PickUp: return UWORD(b + 192);
    case Rule::Beam: return UWORD(b + 197);
    case Rule::Knocked: return UWORD(b + 193 + (((facing + 160) >> 6) & 3));
    case Rule::Fire: return UWORD(208 + half);
    case Rule::Dying: return b == kAgentBody ? UWORD(204 + 2 * half) : UWORD(b + 205);
    case Rule::DyingItemsLost: return 210;
    case Rule::Dead: return b == kAgentBody ? UWORD(205 + 2 * half) : UWORD(b + 206);
    case Rule::Fading: return 211;
    case Rule::Drowning: return UWORD(b + 201);
    case Rule::Remains: return 828;
    case Rule::Persuaded: return 236;
    case Rule::None: break;
    }
    return kNoAnim;
}

void set_person_anim(PersonRecord* person) {
    const UWORD anim = person_anim_for(person);
    // A state without a rule keeps the current animation.
    if (anim == kNoAnim || anim == person->anim) return;
    person->anim  = anim;
    person->frame = anim_start(anim);
}
