// Forge step: the animation files. Every animation number 0..2047 gets a
// cycle of frames (its last frame flagged, its next frame leading back to the
// first); each frame is a list of elements that place sprites of the mission
// sprite table (tools/forge/view_sprites.h) around the thing's screen
// position, the point of its feet. A frame's box is the union of its
// elements' pictures.
#include "tools/forge/anims.h"

#include "tools/forge/panel_art.h"
#include "tools/forge/view_sprites.h"

#include <algorithm>
#include <vector>

namespace {

// sprite is an index into the sprite table. dx and dy place the picture's top left corner relative
// to the feet, so a negative dy is above them.
struct Element {
    int sprite, dx, dy;
};
// The order of elements is the drawing order, with later ones in front. A sound of 0 requests
// none, and an empty list is a valid frame that shows nothing.
struct Frame {
    std::vector<Element> elements;
    int sound = 0;
};
using Anim = std::vector<Frame>;

// This is a look, the same kind of number as Body::look, and not an animation number; torso_of
// gives it a separate set of torsos.
constexpr int kAgentBody     = 4;
constexpr int kAgentBodySpan = 211; // the agents' animations: 1 .. 211
// Edition B's access cards 1 and 2 lying, among the civilians' numbers.
constexpr int kAnimCardsLying = 746, kCardsLyingKind = 14;

// Every body by its first animation, and the look (torso) it is drawn with:
// the four classes' own, and the clone shield's two others.
struct Body {
    // first is an animation number, while look selects pictures, so two bodies can share one look.
    int first, look;
};
// With 207 numbers each, the spans run 626..1039 for the first two and 1123..1950 for the other
// four without overlap. The signals and doors use numbers in the gap between them.
constexpr Body kBodies[6] = {{kBodyCivilian, 0}, {833, 3},           {kBodyPolice, 1},
                             {kBodyGuard, 2},    {kBodyCriminal, 3}, {1744, 0}};

// Sounds of the mission's sample bank that frames request.
constexpr int kSoundStep = 3, kSoundDoor = 20, kSoundFall = 25;

// ---- People -----------------------------------------------------------------

enum class Held { None, Gun, MiniGun, Flamer, LongRange, Laser, Shield };

// Looks 0 to 3 lie one after another with eight directions each: look 2 facing 3 is kSpriteTorso +
// 19.
int torso_of(int body, int d) {
    return body == kAgentBody ? kSpriteAgentTorso + d : kSpriteTorso + 8 * body + d;
}

// Screen y grows downwards, so a negative y component points up the screen, away from the viewer.
bool facing_away(int d) {
    return kDirectionOnScreen[d][1] < 0;
}

// The point of the gun's muzzle, from the thing's position.
std::pair<int, int> muzzle(int d, int reach) {
    // Multiplying before dividing keeps the precision: a component of 8 at reach 7 gives 56 / 10 =
    // 5, whereas 7 / 10 first would give 0. The -14 lifts the point from the feet to the height of
    // the hands.
    return {kDirectionOnScreen[d][0] * reach / 10, -14 + kDirectionOnScreen[d][1] * reach / 10};
}

// A standing or striding figure: legs, torso, the thing in hand drawn behind
// the torso when it points away from the viewer.
Frame figure(int body, int d, int stride, int bob, Held held) {
    // stride picks the legs, 0 standing and 1 or 2 mid-step. bob shifts the torso and what is held
    // but not the legs, so the feet stay on the ground.
    Frame f;
    f.elements.push_back({kSpriteLegs + stride, -8, -7});
    // The held thing is collected apart because its place in the list, before or after the torso,
    // depends on the direction.
    std::vector<Element> hand;
    switch (held) {
    case Held::None: break;
    // The shield's halo skips the hand list, so it lies between legs and torso in every direction.
    case Held::Shield: f.elements.push_back({kSpriteHalo, -8, -20 + bob}); break;
    case Held::LongRange:
        // A long weapon is two gun pictures: this one is pushed a third of the direction outwards,
        // and the fall through adds the usual one at the hand.
        hand.push_back({kSpriteGun + d, -8 + kDirectionOnScreen[d][0] / 3,
                        -18 + bob + kDirectionOnScreen[d][1] / 3});
        [[fallthrough]];
    default: hand.push_back({kSpriteGun + d, -8, -18 + bob}); break;
    }
    // A second gun one pixel lower makes the weapon look thicker.
    if (held == Held::MiniGun) hand.push_back({kSpriteGun + d, -8, -17 + bob});
    if (facing_away(d)) f.elements.insert(f.elements.end(), hand.begin(), hand.end());
    f.elements.push_back({torso_of(body, d), -8, -24 + bob});
    if (!facing_away(d)) f.elements.insert(f.elements.end(), hand.begin(), hand.end());
    return f;
}

// One frame is enough for a still figure; with the shield, a second frame without the halo makes
// it blink.
Anim standing(int body, int d, Held held) {
    if (held != Held::Shield) return {figure(body, d, 0, 0, held)};
    Anim a = {figure(body, d, 0, 0, held), figure(body, d, 0, 0, Held::None)};
    return a;
}

// The cycle is one stride, standing, the other stride, standing, with the upper body one pixel
// higher on the strides. The step sounds once per cycle of four frames.
Anim walking(int body, int d, Held held) {
    Anim a     = {figure(body, d, 1, -1, held), figure(body, d, 0, 0, held),
                  figure(body, d, 2, -1, held), figure(body, d, 0, 0, held)};
    a[0].sound = kSoundStep;
    return a;
}

// Using the weapon: the muzzle's flash, flame or beam on the middle frame.
Anim using_weapon(int body, int d, Held held) {
    // The shot starts from the same standing figure as its neighbours, so only the effect appears
    // and the body does not jump.
    Frame shot          = figure(body, d, 0, 0, held);
    const auto [mx, my] = muzzle(d, held == Held::LongRange ? 10 : 7);
    switch (held) {
    case Held::Flamer: shot.elements.push_back({kSpriteFlame, mx - 8, my - 14}); break;
    case Held::Laser: shot.elements.push_back({kSpriteBeam, mx - 8, my - 8}); break;
    default: shot.elements.push_back({kSpriteBullet, mx - 8, my - 8}); break;
    }
    Anim a = {figure(body, d, 0, 0, held), shot, figure(body, d, 0, 0, held)};
    // The extra copy goes in before the closing frame, giving stand, shot, shot, stand.
    if (held == Held::MiniGun) a.insert(a.begin() + 2, shot);
    return a;
}

// Each look has two lying pictures, one per side, in both the living and the dead set: look 3 on
// side 1 is the set's first sprite + 7.
Frame lying(int body, int side, bool dead) {
    return {{{(dead ? kSpriteDead : kSpriteLying) + 2 * body + side, -8, -6}}, 0};
}

// The torso alone, moved down by depth pixels; leaving out the legs makes the figure seem to sink.
Frame crouching(int body, int d, int depth) {
    return {{{torso_of(body, d), -8, -24 + depth}}, 0};
}

// The figure stands, sinks by 3 and then 6 pixels, and lies for three frames. The fall sounds on
// frame 3, the first on the ground, so the index must follow if frames are added before it.
Anim dying(int body, int side) {
    const int d = side ? 2 : 0;
    Anim a      = {
             figure(body, d, 0, 0, Held::None), crouching(body, d, 3),    crouching(body, d, 6),
             lying(body, side, false),          lying(body, side, false), lying(body, side, false)};
    a[3].sound = kSoundFall;
    return a;
}

// quarter 0..3 becomes direction 0, 2, 4 or 6. There are only two lying pictures, so the quarter's
// low bit picks one.
Anim knocked(int body, int quarter) {
    const int d = 2 * quarter;
    Frame back  = figure(body, d, 0, 0, Held::None);
    // Every element moves by the same amount against the facing, which keeps the figure in one
    // piece; only the horizontal part is shifted.
    for (Element& e : back.elements)
        e.dx -= kDirectionOnScreen[d][0] / 4;
    return {figure(body, d, 0, 0, Held::None), back, crouching(body, d, 4),
            lying(body, quarter & 1, false)};
}

// The sideways sway repeats every 2 frames and the height every 3, so six frames run through all
// combinations before the cycle closes. The two flames sway in opposite directions: x is -10 and
// -6 on even frames, -6 and -10 on odd ones.
Anim burning(int body, int half) {
    Anim a;
    for (int k = 0; k < 6; ++k) {
        Frame f = figure(body, 2 * half, k % 3 == 1 ? 1 : 0, 0, Held::None);
        f.elements.push_back({kSpriteFlame, -10 + (k % 2) * 4, -26 + (k % 3)});
        f.elements.push_back({kSpriteFlame, -6 - (k % 2) * 4, -18});
        a.push_back(f);
    }
    return a;
}

// The torso goes down 3 pixels a frame, from 0 to 15, while the splash stays in place in front of
// it.
Anim drowning(int body) {
    Anim a;
    for (int k = 0; k < 6; ++k) {
        Frame f = crouching(body, 1, 3 * k);
        f.elements.push_back({kSpriteSplash, -8, -10});
        a.push_back(f);
    }
    return a;
}

// The given sprite is shown above the head on the first frame and gone on the second, so it
// blinks.
Anim with_halo(int body, int d, int sprite) {
    Frame lit = figure(body, d, 0, 0, Held::None);
    lit.elements.push_back({sprite, -8, -32});
    return {lit, figure(body, d, 0, 0, Held::None)};
}

// The animations of a body by their offset from the body's first one.
Anim person(int body, int offset) {
    // Up to group 17 the offset is 8 * group + direction: offset 43 is group 5, direction 3,
    // standing with the flamer. Group 12 and the later offsets without a case of their own end in
    // the plain standing pose, so every offset gives a frame.
    const int d = offset % 8;
    // Poses by weapon group (offsets of the stand, walk and use tables).
    static constexpr Held kStand[7] = {Held::None,    Held::None,   Held::Shield,   Held::Gun,
                                       Held::MiniGun, Held::Flamer, Held::LongRange};
    static constexpr Held kWalk[6]  = {Held::Shield, Held::Gun,       Held::MiniGun,
                                       Held::Flamer, Held::LongRange, Held::None};
    static constexpr Held kUse[5]   = {Held::Gun, Held::MiniGun, Held::Laser, Held::Flamer,
                                       Held::LongRange};
    const int group                 = offset / 8;
    if (group == 1) return walking(body, d, Held::None);
    if (group == 0 || (group >= 2 && group <= 6)) return standing(body, d, kStand[group]);
    if (group >= 7 && group <= 11) return walking(body, d, kWalk[group - 7]);
    if (group >= 13 && group <= 17) return using_weapon(body, d, kUse[group - 13]);
    // These poses are single numbers rather than runs of eight directions, so the whole offset is
    // compared.
    switch (offset) {
    case 192:
        return {crouching(body, 1, 2), crouching(body, 1, 4), crouching(body, 1, 4),
                crouching(body, 1, 2)};
    case 193:
    case 194:
    case 195:
    case 196: return knocked(body, offset - 193);
    case 197: return with_halo(body, 1, kSpriteBeam);
    case 201: return drowning(body);
    case 203: return dying(body, 0);         // the agents' own, first half
    case 204: return {lying(body, 0, true)}; // dead
    case 205: return dying(body, 1);
    case 206: return {lying(body, 1, true)};
    default: return standing(body, d, Held::None);
    }
}

// ---- Vehicles ---------------------------------------------------------------

Frame car(int sprite) {
    // Subtracting kVehicleGroundY puts the picture's ground row, not its top, at the thing's
    // position.
    return {{{sprite, -32, -kVehicleGroundY}}, 0};
}

Anim vehicle_live(int type, int d) {
    return {car(kSpriteVehicle + 8 * type + d)};
}

// The live picture stays underneath and only the two flames on it move, out of step with each
// other.
Anim vehicle_burning(int type, int d) {
    Anim a;
    for (int k = 0; k < 4; ++k) {
        Frame f = car(kSpriteVehicle + 8 * type + d);
        f.elements.push_back({kSpriteFlame, -12 + 4 * (k % 2), -30 - (k % 3)});
        f.elements.push_back({kSpriteFlame, -2 - 3 * (k % 2), -28});
        a.push_back(f);
    }
    return a;
}

// The burnt pictures are shared by all types and exist for four directions only, so d4 counts
// quarters and is used without doubling.
Anim vehicle_burnt(int d4) {
    Frame smoke = car(kSpriteBurntVehicle + d4);
    smoke.elements.push_back({kSpriteSmoke, -8, -36});
    return {car(kSpriteBurntVehicle + d4), smoke};
}

// Live, burning and burnt-out animation numbers of the vehicle types and the
// direction count of each (8, 4 or 2), as the vehicles choose them.
struct VehicleAnims {
    // live, burning and burnt are each the first number of a run; live_dirs is the length of the
    // live run.
    int type, live, live_dirs, burning, burnt;
};
// The runs must not overlap, since the first row that fits wins. Type 2 has three rows because
// three sets of numbers show the same pictures.
constexpr VehicleAnims kVehicles[] = {
    {0, 400, 8, 408, 412}, {1, 416, 4, 420, 424}, {2, 428, 2, 430, 432}, {2, 434, 2, 436, 438},
    {2, 440, 2, 442, 444}, {3, 446, 8, 454, 458}, {4, 518, 8, 526, 530}, {5, 534, 8, 542, 546},
    {6, 470, 8, 478, 482}, {7, 494, 8, 502, 506},
};

// Vehicles choose among 8, 4 or 2 directions (d8, d4, d2); d4 and d2 count
// quarters of the circle, so their k is sprite direction 2 k.
bool vehicle_anim(int a, Anim& out) {
    for (const VehicleAnims& v : kVehicles) {
        // Burning and burnt runs have four directions, or two where the live run has only two.
        // step turns an index into one of eight directions: 418 is index 2 of the run at 416, so
        // it shows direction 4.
        const int burn_dirs = v.live_dirs == 2 ? 2 : 4;
        const int step      = v.live_dirs == 8 ? 1 : 2;
        if (a >= v.live && a < v.live + v.live_dirs) {
            out = vehicle_live(v.type, (a - v.live) * step);
            return true;
        }
        if (a >= v.burning && a < v.burning + burn_dirs) {
            out = vehicle_burning(v.type, (a - v.burning) * 2);
            return true;
        }
        if (a >= v.burnt && a < v.burnt + burn_dirs) {
            out = vehicle_burnt(a - v.burnt);
            return true;
        }
    }
    return false;
}

// ---- Scenery, items, effects --------------------------------------------------

Frame at(int sprite, int dx, int dy) {
    return {{{sprite, dx, dy}}, 0};
}
Frame prop_frame(int sprite) {
    return at(sprite, -16, -26);
}

// The flames keep fixed places relative to the feet, whatever dx and dy the sprite is given.
Anim with_flames(int sprite, int dx, int dy) {
    Anim a;
    for (int k = 0; k < 4; ++k) {
        Frame f = at(sprite, dx, dy);
        f.elements.push_back({kSpriteFlame, -10 + 4 * (k % 2), -20 - (k % 3)});
        f.elements.push_back({kSpriteFlame, -4 - 2 * (k % 2), -16});
        a.push_back(f);
    }
    return a;
}

// The smoke starts 10 pixels above the top of the picture, so it follows the object's height: -52
// for a tree placed at -42, -36 for a prop at -26.
Anim smoking(int sprite, int dx, int dy) {
    Frame f = at(sprite, dx, dy);
    f.elements.push_back({kSpriteSmoke, -8, dy - 10});
    return {f, at(sprite, dx, dy)};
}

// A prop that sinks out of sight (or rises, reversed).
Anim vanishing(int sprite, bool appear) {
    // The prop drops 4 pixels, then smoke alone covers its disappearance. The reversed list starts
    // with the smoke and ends with the prop at full height.
    Anim a = {prop_frame(sprite), at(sprite, -16, -22), at(kSpriteSmoke, -8, -16),
              at(kSpriteSmoke, -8, -14)};
    if (appear) std::reverse(a.begin(), a.end());
    return a;
}

// kind is 0 closed, 1 opening, 2 open and 3 closing. Each of the three phases has a picture per
// side, so closing on side 1 shows kSpriteDoor + 5, + 3, + 1, with the sound on its first frame.
Anim door(int kind, int side) {
    auto slab = [&](int phase) { return at(kSpriteDoor + 2 * phase + side, -16, -40); };
    switch (kind) {
    case 0: return {slab(0)};
    case 1: {
        Anim a     = {slab(0), slab(1), slab(2)};
        a[0].sound = kSoundDoor;
        return a;
    }
    case 2: return {slab(2)};
    default: {
        Anim a     = {slab(2), slab(1), slab(0)};
        a[0].sound = kSoundDoor;
        return a;
    }
    }
}

// A gate slides down into the ground to open.
Anim gate(int side, bool opening) {
    // Opening lowers the picture by 0, 4, 8 and 12 pixels; closing plays the same steps backwards.
    Anim a;
    for (int k = 0; k < 4; ++k)
        a.push_back(at(kSpriteFence + side, -16, -26 + 4 * (opening ? k : 3 - k)));
    return a;
}

// The first two sizes count as 16 pixels wide and the others as 32. Offsetting by half the width
// keeps every blast centred 8 pixels above the feet while it grows and shrinks, and a frame of
// smoke ends it.
Anim explosion() {
    static constexpr int kSizes[7] = {0, 1, 2, 3, 3, 2, 1};
    Anim a;
    for (int s : kSizes) {
        const int w = s < 2 ? 16 : 32;
        a.push_back(at(kSpriteExplosion + s, -w / 2, -w / 2 - 8));
    }
    a.push_back(at(kSpriteSmoke, -8, -16));
    return a;
}

// One picture trembles by a pixel sideways and up to two upwards, which makes it look alive
// without more sprites.
Anim flicker(int sprite, int frames, int dx, int dy) {
    Anim a;
    for (int k = 0; k < frames; ++k)
        a.push_back(at(sprite, dx + (k % 2), dy - (k % 3)));
    return a;
}

// Returns true once the number is known, even if its frame is empty. side is the number's low bit,
// so the pairs below depend on their numbers being even and odd.
bool scenery_anim(int a, Anim& out) {
    const int side = a & 1;
    if (a >= 367 && a <= 381) {
        static constexpr int kKinds[3] = {13, 16, 17}; // 379, 380, 381
        // Numbers 367..378 map straight to kinds 1..12 and the last three go through the table:
        // 380 gives 16.
        const int kind                 = a <= 378 ? a - 366 : kKinds[a - 379];
        out                            = {at(kSpriteItem + kind, -8, -6)};
        if (kind == 12) out.push_back(at(kSpriteItem + kind, -8, -7)); // the bomb ticks
        return true;
    }
    switch (a) {
    case 382: out = flicker(kSpriteBullet, 4, -8, -8); return true;
    case 383: out = flicker(kSpriteFlame, 4, -8, -14); return true;
    case 384: out = flicker(kSpriteExplosion, 3, -8, -12); return true;
    case 385:
    case 386:
    case 387:
    case 388: out = flicker(kSpriteSmoke, 4, -8, -12); return true;
    case 389: out = flicker(kSpriteBeam, 4, -8, -8); return true;
    case 390: out = explosion(); return true;
    case 391:
    case 243: out = flicker(kSpriteFlame, 4, -8, -14); return true;
    case 244:
        out = {at(kSpriteDebris, -8, -8), at(kSpriteDebris, -7, -9), at(kSpriteSmoke, -8, -10),
               at(kSpriteDebris, -8, -8)};
        return true;
    case 392:
    case 395: out = gate(a == 395 ? 0 : 1, false); return true;
    case 393:
    case 396: out = gate(a == 396 ? 0 : 1, true); return true;
    case 394:
    // The number is known but shows nothing; returning true stops the search before the panel is
    // asked.
    case 397: out = {Frame{}}; return true;
    case 550:
    case 551:
    case 552:
    case 553: out = {prop_frame(kSpriteFence + side)}; return true;
    case 554:
    case 555:
        out = {prop_frame(kSpriteFence + side), prop_frame(kSpriteFence + side),
               prop_frame(kSpriteFence + 2 + side), prop_frame(kSpriteFence + 2 + side)};
        // Debris flies on the second frame, just before the picture changes to the other fence
        // sprite.
        out[1].elements.push_back({kSpriteDebris, -8, -16});
        return true;
    case 556:
    case 557: out = {prop_frame(kSpriteFence + 2 + side)}; return true;
    case 558: out = {at(kSpriteTree, -16, -42)}; return true;
    case 559: out = with_flames(kSpriteTree, -16, -42); return true;
    case 560: out = {at(kSpriteTree + 1, -16, -42)}; return true;
    case 227: out = {at(kSpriteTree + 2, -16, -42)}; return true;
    case 228: out = with_flames(kSpriteTree + 2, -16, -42); return true;
    case 229: out = {prop_frame(kSpriteProp + 2)}; return true;
    case 230: out = {at(kSpriteTree + 3, -16, -42)}; return true;
    case 231: out = smoking(kSpriteTree + 3, -16, -42); return true;
    case 232: out = {at(kSpriteTree + 1, -16, -42)}; return true;
    case 233: out = {prop_frame(kSpriteProp + 1)}; return true;
    case 234: out = with_flames(kSpriteProp + 1, -16, -26); return true;
    case 235: out = {prop_frame(kSpriteProp + 3)}; return true;
    case 561: out = {at(kSpriteTree + 3, -16, -42)}; return true;
    case 562: out = {prop_frame(kSpriteProp)}; return true;
    case 563: out = smoking(kSpriteProp, -16, -26); return true;
    case 618:
    case 619: out = {prop_frame(kSpriteProp + side)}; return true;
    case 620:
    case 621: out = with_flames(kSpriteProp + side, -16, -26); return true;
    case 622:
    case 623: out = {prop_frame(kSpriteProp + 2 + side)}; return true;
    case 1040:
    case 1041:
    case 1042:
    case 1043: out = {at(kSpriteSignal + a - 1040, -8, -39)}; return true;
    // The picture alternates between signals 2 and 0.
    case 1044: out = {at(kSpriteSignal + 2, -8, -39), at(kSpriteSignal, -8, -39)}; return true;
    default: break;
    }
    if (a >= kDoorAnimations && a < kDoorAnimations + 8) {
        // Number 1049 is the base + 3, so kind 1 (opening) on side 1. With an odd base, side would
        // no longer match the position within the pair.
        out = door((a - kDoorAnimations) / 2, side);
        return true;
    }
    if (a >= 1951 && a <= 1954) {
        const int slot = a - 1951;
        // Each slot alternates between two pictures that lie four sprites apart.
        out            = {at(kSpriteMarker + slot, -8, -16), at(kSpriteMarker + 4 + slot, -8, -16)};
        return true;
    }
    if (a >= 1959 && a <= 1968) {
        // Props that come and go: waiting, vanishing, coming back.
        const int kind = (a - 1959) / 2, sprite = kSpriteProp + side;
        // Kinds come in pairs of numbers from 1959: 0 and 3 stand still, 1 and 4 vanish, 2 comes
        // back. As the base is odd, each pair begins with side 1.
        out = kind == 1 || kind == 4 ? vanishing(sprite, false)
              : kind == 2            ? vanishing(sprite, true)
                                     : Anim{prop_frame(sprite)};
        return true;
    }
    return false;
}

// The order of the tests matters. Single numbers inside a body's span come before the span that
// would claim them, and the panel is asked only when nothing else fits. Every path returns at
// least one frame, which the writer relies on.
Anim anim_of(int a) {
    if (a == 828) return {at(kSpriteRemains, -8, -6)};
    // Edition B's access cards 1 and 2 lying; the civilians' body (626) would
    // name it for its laser in use, a pose only agents take.
    if (a == kAnimCardsLying) return {at(kSpriteItem + kCardsLyingKind, -8, -6)};
    if (a == 236) return with_halo(0, 1, kSpriteHalo); // persuaded
    // These are offsets 207..210 of the agents' span, so they have to be caught before person()
    // gets them.
    if (a >= 208 && a <= 211) {
        // The absolute ones amid the agents' animations: on fire, dying with
        // items lost, dead and fading.
        if (a <= 209) return burning(kAgentBody, a - 208);
        if (a == 210) return dying(kAgentBody, 0);
        return {lying(kAgentBody, 0, true), lying(kAgentBody, 0, false), at(kSpriteRemains, -8, -6),
                at(kSpriteRemains, -8, -6)};
    }
    if (a >= 1 && a < 1 + kAgentBodySpan) return person(kAgentBody, a - 1);
    for (const Body& body : kBodies)
        if (a >= body.first && a < body.first + kBodySpan) return person(body.look, a - body.first);
    Anim out;
    if (vehicle_anim(a, out) || scenery_anim(a, out)) return out;
    PanelElement panel[kPanelElementsMax];
    // A count of zero means that the panel does not know the number either, and the empty frame
    // below is used.
    if (const int n = panel_anim_elements(a, panel)) {
        Frame f;
        for (int i = 0; i < n; ++i)
            f.elements.push_back({panel[i].sprite, panel[i].dx, panel[i].dy});
        return {f};
    }
    // Numbers nothing in a mission names show nothing.
    return {Frame{}};
}

// Low byte first. Negative offsets come out in two's complement: -8 is written as F8 FF.
void put16(Bytes& out, int v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

struct Size {
    int w, h;
};

// The result is indexed by sprite number. Table records are 6 bytes with width and height in the
// last two; the loop condition ignores an incomplete record at the end and copes with an empty
// table.
std::vector<Size> sprite_sizes() {
    const SpriteFile sprites = forge_view_sprites();
    std::vector<Size> sizes;
    for (size_t i = 0; i + 6 <= sprites.table.size(); i += 6)
        sizes.push_back({sprites.table[i + 4], sprites.table[i + 5]});
    return sizes;
}

} // namespace

// The three files form a chain: the start table gives a frame, a frame gives its first element and
// the next frame, and an element gives a sprite and the next element. Links are 16-bit record
// numbers, so neither frames nor elements may exceed 65535.
AnimFiles forge_animation_files() {
    const std::vector<Size> sizes = sprite_sizes();
    AnimFiles f;
    // Frame 0 and element 0: the empty frame and the end of every element list.
    for (int i = 0; i < 8; ++i)
        f.frames.push_back(i == 5 ? 1 : 0);
    f.elements.assign(10, 0);
    // Counting begins at 1 because record 0 of both files is already written.
    int frame_count = 1, element_count = 1;
    for (int a = 0; a < kForgedAnimations; ++a) {
        const Anim anim = anim_of(a);
        const int first = frame_count;
        // The start is stored before the frames are added, so entry a, at byte 2 * a, names the
        // first of them. An animation without frames would point at its successor's.
        put16(f.starts, first);
        for (size_t k = 0; k < anim.size(); ++k) {
            const Frame& frame = anim[k];
            const bool last    = k + 1 == anim.size();
            // The limits start inside out so that the first element sets all four. Elements at x
            // -8 and -16 with widths 16 and 32 give left -16, right 16 and a width of 32.
            int left = 255, top = 255, right = -255, bottom = -255;
            const int first_element = frame.elements.empty() ? 0 : element_count;
            for (size_t e = 0; e < frame.elements.size(); ++e) {
                const Element& el = frame.elements[e];
                // The lookup has no bounds check, so every sprite number used above must exist in
                // the sprite table.
                const Size s      = sizes[size_t(el.sprite)];
                left              = std::min(left, el.dx);
                top               = std::min(top, el.dy);
                right             = std::max(right, el.dx + s.w);
                bottom            = std::max(bottom, el.dy + s.h);
                // Sprites are named by the byte offset of their 6-byte table record, not by index.
                put16(f.elements, el.sprite * 6);
                put16(f.elements, el.dx);
                put16(f.elements, el.dy);
                put16(f.elements, 0);
                // Elements of a frame are written in a row and linked to the next: 5, 6, 7 become
                // 5 to 6, 6 to 7, 7 to 0. The link uses element_count before it is raised.
                put16(f.elements, e + 1 < frame.elements.size() ? element_count + 1 : 0);
                ++element_count;
            }
            put16(f.frames, first_element);
            // Sizes are single bytes, so larger ones are held at 255. An empty frame has to skip
            // the subtraction, because its untouched limits would give -510.
            f.frames.push_back(uint8_t(frame.elements.empty() ? 0 : std::min(right - left, 255)));
            f.frames.push_back(uint8_t(frame.elements.empty() ? 0 : std::min(bottom - top, 255)));
            f.frames.push_back(uint8_t(frame.sound));
            f.frames.push_back(last ? 1 : 0);
            // Three frames starting at 10 link to 11, 12 and back to 10; a single frame links to
            // itself.
            put16(f.frames, last ? first : frame_count + 1);
            ++frame_count;
        }
    }
    return f;
}

FORGE_STEP(anims, 320) {
    // All three files come from one run because their record numbers refer to each other;
    // replacing just one would break the links.
    const AnimFiles f = forge_animation_files();
    ctx.write_both("data/hfra-0.ani", f.frames, true);
    ctx.write_both("data/hele-0.ani", f.elements, true);
    ctx.write_both("data/hsta-0.ani", f.starts, true);
}
