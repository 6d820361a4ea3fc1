// The mission sprites as the view draws them: the first version's table
// extended with people made of a torso, legs and a gun by direction, the
// agents' torsos in every owner colour (sprites 1121 + 8 x colour + direction),
// vehicles by type and direction, squad markers, doors, signals, props, items
// and effects. Sprite numbers are byte offsets / 6 in the animation elements.
#pragma once

#include "tools/forge/forge.h"
#include "tools/forge/pictures.h"

// Directions: d = 0..7 for facing 32 d (0 along +y, 2 along +x). On the
// screen, facing 32 d moves a thing along (sin - cos, (sin + cos) / 2); here
// in tenths of a pixel per pixel of travel.
inline constexpr int kDirectionOnScreen[8][2] = {{-9, 4}, {0, 10},  {9, 4},   {10, 0},
                                                 {9, -4}, {0, -10}, {-9, -4}, {-10, 0}};
// People's bodies b: 0 civilian, 1 police, 2 guard, 3 criminal, 4 agent.
constexpr int kBodyKinds = 5;
// Torso (head and body, 16 x 17); the agents' own are 41..48 and are drawn in
// the owner's colour, 1121 + 8 c + d.
constexpr int kSpriteAgentTorso   = 41;
constexpr int kSpriteTorso        = 256; // + 8 b + d, b 0..3
constexpr int kSpriteLegs         = 288; // + 0 standing, 1 and 2 striding (16 x 7)
constexpr int kSpriteGun          = 291; // + d (16 x 8)
constexpr int kSpriteLying        = 299; // + 2 b + side, b 0..4 (16 x 8)
constexpr int kSpriteDead         = 309; // + 2 b + side: lying in a pool
constexpr int kSpriteRemains      = 319;
constexpr int kSpriteVehicle      = 320; // + 8 (type - 1) + d, 64 x 40
constexpr int kSpriteBurntVehicle = 384; // + d4 (0..3)
constexpr int kSpriteMarker       = 388; // + slot; bright: + 4 + slot
constexpr int kSpriteDoor         = 396; // + 2 phase + side: 0 closed, 1 half, 2 open
constexpr int kSpriteSignal       = 402; // + phase 0..3
constexpr int kSpriteProp         = 406; // + side; ruin: 408 + side
constexpr int kSpriteFence        = 410; // + side; broken: 412 + side
constexpr int kSpriteTree         = 414; // stump 415, bench 416, hydrant 417
constexpr int kSpriteItem         = 418; // + weapon kind 1..19
constexpr int kSpriteExplosion    = 438; // + size 0..3
constexpr int kSpriteSmoke        = 442;
constexpr int kSpriteFlame        = 443;
constexpr int kSpriteBullet       = 444;
constexpr int kSpriteBeam         = 445;
constexpr int kSpriteDebris       = 446;
constexpr int kSpriteSplash       = 447;
constexpr int kSpriteHalo         = 448;
constexpr int kSpriteColourFirst  = 1121;
constexpr int kPlayerColours      = 8;
constexpr int kViewSpriteCount    = kSpriteColourFirst + 8 * kPlayerColours;

// Sizes of the pictures (width, height) as the animations place them.
constexpr int kTorsoWidth = 16, kTorsoHeight = 17, kLegsHeight = 7;
constexpr int kVehicleWidth = 64, kVehicleHeight = 40, kVehicleGroundY = 26;

// The whole table and its data; edition B's draws its pistol (kind 2) and
// access card (kind 13) lying and on the panel.
SpriteFile forge_view_sprites(Install edition = Install::A);
// Coat colours of the players' colours 0..7.
int player_coat_colour(int colour);
