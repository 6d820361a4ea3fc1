// The machines of one network mission, run in this process one after another.
// Each starts from the same world and receives the same command records
// frame by frame; they differ only in what a machine keeps for itself: which
// player it is, its copies of the players' cash, its research and its clock.
// A machine's trace holds the hash of its mission block after every frame,
// so that any two machines can be compared frame by frame.
#pragma once

#include "frontend/campaign.h"
#include "frontend/campaign_clock.h"
#include "frontend/research.h"
#include "frontend/screens.h"
#include "library/input.h"
#include "mission/ai.h"
#include "mission/command.h"
#include "mission/edition.h"
#include "mission/game_loop.h"
#include "mission/state.h"
#include "mission/statistics.h"
#include "tests/support/block_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

// One player's record of a frame as every machine receives it (code 0: no
// command). Edition B's record has no cash.
struct SentRecord {
    UBYTE code = CMD_NONE;
    UWORD p1 = 0, p2 = 0, p3 = 0;
    ULONG cash = 0;
};
using FrameRecords = std::array<SentRecord, kCommandPlayers>;

// What one machine keeps for itself.
struct OwnState {
    int local_player;
    std::array<SLONG, kCommandPlayers> cash; // its copies of every player's cash
    SLONG funding;                           // of its research project: -1 unfunded
    UWORD base_cost;                         // of its research project per hour
    SLONG time_of_day;                       // its campaign clock
    UBYTE fast_clock;                        // the fast clock cheat
};

struct MachineFrame {
    uint64_t block; // hash of the mission block after the frame
    UWORD sync;     // the sync word the machine would send next
    bool operator==(const MachineFrame&) const = default;
};

template <typename Record> void put_cash(Record& r, ULONG cash) {
    if constexpr (requires { r.cash; }) r.cash = cash;
}

// The campaign blocks a machine's own research and clock change, and which
// player it is, kept as the test found them and put back for every machine
// and at the end.
class CampaignKeeper {
  public:
    CampaignKeeper() { save(); }
    ~CampaignKeeper() { restore(); }
    CampaignKeeper(const CampaignKeeper&)            = delete;
    CampaignKeeper& operator=(const CampaignKeeper&) = delete;

    void restore() {
        std::memcpy(weapon_research, weapons_, sizeof weapons_);
        std::memcpy(mod_research, mods_, sizeof mods_);
        research_project = project_;
        campaign_hour    = hour_;
        frame_pace       = pace_;
        fast_clock_cheat = fast_;
        mission_duration = duration_;
        local_player     = local_;
        network_game     = network_;
    }

  private:
    void save() {
        std::memcpy(weapons_, weapon_research, sizeof weapons_);
        std::memcpy(mods_, mod_research, sizeof mods_);
        project_  = research_project;
        hour_     = campaign_hour;
        pace_     = frame_pace;
        fast_     = fast_clock_cheat;
        duration_ = mission_duration;
        local_    = local_player;
        network_  = network_game;
    }
    WeaponResearch weapons_[kWeaponResearchCount];
    ModResearch mods_[kModResearchCount];
    ResearchProject project_;
    UBYTE hour_, fast_, network_;
    SWORD local_;
    ULONG pace_, duration_;
};

// The weapon record whose research every machine runs (its own project, on
// its own funding and cash).
constexpr int kResearchedWeapon = 2;

// Runs one machine: `build` lays the world (the same for every machine), then
// every frame the records of `stream`, the commands as the frame loop runs
// them (edition A's as a network game, so the lockstep path runs), the world,
// and the machine's own campaign clock with its research. `sync`, when
// given, is the sync word of the block; `after_frame`, when given, looks at
// the machine after each frame.
inline std::vector<MachineFrame>
run_machine(CampaignKeeper& campaign, const std::function<void()>& build, const OwnState& own,
            const std::vector<FrameRecords>& stream, UWORD (*sync)() = nullptr,
            const std::function<void(size_t frame)>& after_frame = nullptr) {
    campaign.restore();
    build();
    ai_player_count = 0; // no computer players: the players are the stream's
    network_game    = kEditionB ? 0 : 1;
    local_player    = SWORD(own.local_player);
    for (int p = 0; p < kCommandPlayers; ++p)
        players[p].cash = own.cash[size_t(p)];
    PlayerRecord& self = players[own.local_player];
    self.time_of_day   = own.time_of_day;
    self.day           = 1;
    self.year          = 85;
    campaign_hour      = UBYTE(own.time_of_day / SLONG(kMissionDayTicks / 24));
    fast_clock_cheat   = own.fast_clock;
    frame_pace         = 0;
    ResearchProject& r = research_project;
    std::memset(&r, 0, sizeof r);
    r.status    = kProjectRunning;
    r.type      = kProjectWeapon;
    r.index     = kResearchedWeapon;
    r.funding   = own.funding;
    r.base_cost = own.base_cost;

    std::vector<MachineFrame> trace;
    trace.reserve(stream.size());
    for (const FrameRecords& frame : stream) {
        for (int p = 0; p < kCommandPlayers; ++p) {
            const SentRecord& s = frame[size_t(p)];
            OrderRecord& o      = order_record(p);
            o.command_code      = s.code;
            o.param1            = decltype(o.param1)(s.p1);
            o.param2            = decltype(o.param2)(s.p2);
            o.param3            = decltype(o.param3)(s.p3);
            put_cash(o, s.cash);
        }
        edition_hooks.run_commands();
        update_world();
        frame_ticks = 1; // the frame's tick has come: the clock does not wait
        tick_campaign_clock(kMissionDayTicks);
        trace.push_back({block_hash(), sync ? sync() : UWORD(0)});
        if (after_frame) after_frame(trace.size() - 1);
    }
    return trace;
}

// The first frame in which two traces differ, or -1.
inline int first_difference(const std::vector<MachineFrame>& a,
                            const std::vector<MachineFrame>& b) {
    for (size_t f = 0; f < a.size() && f < b.size(); ++f)
        if (!(a[f] == b[f])) return int(f);
    return a.size() == b.size() ? -1 : int(std::min(a.size(), b.size()));
}
