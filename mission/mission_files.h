// Mission loading and the roster hand-over: the mission's files, the loading
// and preparation of the mission-state block, the deployment of each player's
// squad, and the return of the survivors into the roster afterwards.
#pragma once

#include "kalv/load_files.h"
#include "mission/state.h"

// Load tables of a mission. Entries of mission_files, in order.
extern LoadFiles mission_files[];
extern LoadFiles mission_sample_files[];
extern LoadFiles lowres_mission_files[];
enum MissionFileEntry {
    kMissionFont,
    kMissionMap,
    kMissionTileKinds,
    kMissionBlocks,
    kMissionSpriteData,
    kMissionSprites,
    kMissionAnimFrames,
    kMissionAnimElements,
    kMissionAnimStarts,
};

// Variables of the table that no other module owns.
extern UBYTE* mission_font;
extern UBYTE* mission_sprite_data;
extern UBYTE* mission_sprite_data_end;
extern UBYTE* mission_sprites;
extern UBYTE* mission_sprites_end;

// The palette number of a mission (1..5); network games always use 1.
UBYTE mission_palette(UWORD mission);
// Missions that exist: 1..50 and the network missions 90..99.
bool mission_number_valid(UWORD mission);

// The game image as a file format: checks an image that has been copied into
// mission_state against everything that the simulation follows (handles
// inside their arrays, order offsets, cell lists without cycles, kinds and
// states that index tables). Null when sound, else what is wrong.
const char* check_game_image();
// Copies a whole unpacked game file into the block (after clearing it) and
// checks it; a file of another length than the block is refused unread.
const char* load_game_image(const UBYTE* data, ULONG length);

// What is wrong with a game file for which LoadFileAt gave `length` (not
// kFileNotFound), said once after LoadFileAt's own line for packed data that
// does not unpack; null when it holds an image's length.
const char* game_file_fault(SLONG length);

void reset_mission_counters();
void setup_players();
void setup_player(int p);
void load_mission(const char* name, UWORD n);
void setup_mission();
void set_vehicle_health();
void clear_cell(int x, int y);
void deploy_team(int p, UWORD class_bits);
ItemRecord* give_weapon(PersonRecord* person, UWORD kind, SWORD ammunition);
void free_mission_files();
void return_team_to_cryo(int p);

// The person of a number, null for a number outside the 256 slots.
PersonRecord* person_by_number(int number);
