// Edition B's missions: edition A's game images with what edition B's rules
// need beside them (a pistol target and an access card in mission 1, the
// computer players' weapon choices, a train car of type 3 at a stop, no
// still pictures and no leaders in the squads).
#pragma once

#include "kalv/types.h"
#include "tools/forge/forge.h"

#include <utility>

// Where mission 1's pistol target and access card lie, relative to the
// squad's cell: the guard on the sidewalk beyond the road, in the opening
// view and in the squad's line of fire; the card in the squad's own cell.
constexpr std::pair<int, int> kPistolTargetCell = {40, 80};
constexpr int kPistolTargetOffsetY              = 32; // 3.9 cells from agent 0
constexpr SWORD kAccessCardX = 40 * 256 + 224, kAccessCardY = 76 * 256 + 192;
// The computer players' weapon choices that edition B reads otherwise: a
// kind to use for the choice 7 and a plain kind.
constexpr int kChoiceSevenMission = 2, kPlainChoiceMission = 3;
constexpr UBYTE kPlainChoice = 4; // the shotgun
// The live state of a type-3 vehicle, the car that riders wait for.
constexpr UBYTE kTrainCarState = 9;

// Builds edition B's image of a mission into mission_state and returns it.
Bytes forge_game_image_b(int mission);
