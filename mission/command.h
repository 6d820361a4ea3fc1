// Command records: the only way orders reach the simulation. One record per
// player holds at most one pending command; the mission input, the computer
// players and the network fill them, and the interpreter runs them in player
// order once per frame. The record is also the per-frame network packet, so
// its layout is a wire format (little-endian, packed).
#pragma once

#include "edition_b/turn_records.h"
#include "mission/edition.h"
#include "mission/person.h"

#include <cstddef>
#include <type_traits>

constexpr int kCommandPlayers = 8;

#pragma pack(push, 1)
struct CommandRecord {
    UBYTE reserved[8];  // 0; the first four bytes are zeroed when a player leaves
    UBYTE command_code; // 0 none, 1..59 (33..59 the squad forms)
    UWORD param1;       // x, a handle, an agent index or a level, per command
    UWORD param2;
    UWORD param3;
    ULONG frame_count; // frames sent by this player in this mission
    UWORD sync_word;   // the sender's world checksum (0 in the first frame); compared on receipt
    ULONG cash;        // the sender's cash, 0 while its own air strike runs
};
#pragma pack(pop)

static_assert(sizeof(CommandRecord) == 25);
static_assert(offsetof(CommandRecord, command_code) == 8);
static_assert(offsetof(CommandRecord, param1) == 9);
static_assert(offsetof(CommandRecord, param2) == 11);
static_assert(offsetof(CommandRecord, param3) == 13);
static_assert(offsetof(CommandRecord, frame_count) == 15);
static_assert(offsetof(CommandRecord, sync_word) == 19);
static_assert(offsetof(CommandRecord, cash) == 21);

// Command codes. A squad form is its single form + kSquadForm.
enum : UBYTE {
    CMD_NONE                  = 0,
    CMD_START_MISSION         = 1,
    CMD_LEAVE_MISSION         = 2,
    CMD_WALK                  = 3,
    CMD_FOLLOW                = 4,
    CMD_PICK_UP               = 5,
    CMD_SELECT_AGENT          = 6,
    CMD_SELECT_WEAPON         = 7,
    CMD_USE_WEAPON            = 8,
    CMD_ENTER_VEHICLE         = 9,
    CMD_DROP_WEAPON           = 10,
    CMD_HOLSTER               = 11,
    CMD_SET_HEART_LEVEL       = 12,
    CMD_SET_BRAIN_LEVEL       = 13,
    CMD_SET_EYES_LEVEL        = 14,
    CMD_OBSERVE               = 15,
    CMD_SELF_DESTRUCT         = 16,
    CMD_MAX_LEVELS            = 17,
    CMD_RUN_AWAY              = 18,
    CMD_ATTACK                = 19,
    CMD_SET_LEVELS            = 20,
    CMD_RESERVED_21           = 21,
    CMD_SELECT_WEAPON_KIND    = 22,
    CMD_RESET_TEAM            = 23,
    CMD_STOP                  = 24,
    CMD_LEAVE_VEHICLE         = 25,
    CMD_SPREAD                = 26,
    CMD_TELEPORT              = 27,
    CMD_RESERVED_28           = 28,
    CMD_RESERVED_29           = 29,
    CMD_RESERVED_30           = 30,
    CMD_RESERVED_31           = 31,
    CMD_SQUAD_NONE            = 32,
    CMD_SQUAD_START_MISSION   = 33,
    CMD_SQUAD_LEAVE_MISSION   = 34,
    CMD_SQUAD_WALK            = 35,
    CMD_SQUAD_FOLLOW          = 36,
    CMD_SQUAD_PICK_UP         = 37,
    CMD_SQUAD_SELECT_AGENT    = 38,
    CMD_SQUAD_SELECT_WEAPON   = 39,
    CMD_SQUAD_USE_WEAPON      = 40,
    CMD_SQUAD_ENTER_VEHICLE   = 41,
    CMD_SQUAD_DROP_WEAPON     = 42,
    CMD_SQUAD_HOLSTER         = 43,
    CMD_SQUAD_SET_HEART_LEVEL = 44,
    CMD_SQUAD_SET_BRAIN_LEVEL = 45,
    CMD_SQUAD_SET_EYES_LEVEL  = 46,
    CMD_SQUAD_OBSERVE         = 47,
    CMD_SQUAD_SELF_DESTRUCT   = 48,
    CMD_SQUAD_MAX_LEVELS      = 49,
    CMD_SQUAD_RUN_AWAY        = 50,
    CMD_SQUAD_ATTACK          = 51,
    CMD_SQUAD_SET_LEVELS      = 52,
    CMD_RESERVED_53           = 53,
    CMD_SQUAD_RELOAD          = 54,
    CMD_SQUAD_RESET_TEAM      = 55,
    CMD_SQUAD_STOP            = 56,
    CMD_SQUAD_LEAVE_VEHICLE   = 57,
    CMD_SQUAD_SPREAD          = 58,
    CMD_SQUAD_TELEPORT        = 59,
};
constexpr UBYTE kSquadForm       = 32;
constexpr UBYTE kLastCommandCode = 59;

// One record per player 0..7.
extern CommandRecord command_records[kCommandPlayers];

// The local player's air strike: 0 none, 1 called (the countdown shows), 2
// not enough cash (the message shows); the panel counts the timer down.
extern UBYTE air_raid_state;
extern UWORD air_raid_timer;
constexpr ULONG kAirStrikePrice = 50000;

// The record that the local input, the computer players and the end of a
// mission fill for player p: edition A's command record, edition B's turn
// record. Both carry the code and the three arguments under the same names.
using OrderRecord = std::conditional_t<kEditionB, TurnRecord, CommandRecord>;
OrderRecord& order_record(int p);

// Runs player p's pending command, then clears it. A record that names an
// agent, thing or weapon the player may not touch is dropped unrun, the same
// way on every machine.
void execute_command(int p);
// Single player: every player's record in order 0..7.
void execute_player_commands();
// Network game: the lockstep exchange first, then every record in order.
void execute_network_commands();
// 1 when the person may be given a new state by a command.
UBYTE can_take_order(const PersonRecord* person);

// Whether a record of player p may run: every agent, thing and weapon that
// its fields name is one that the player may touch. Depends only on the
// mission state and the player records, so every machine decides alike.
bool command_acceptable(int p, const CommandRecord& record);
