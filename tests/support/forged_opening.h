// A forged mission's opening as a new campaign meets it, run in process in
// either edition: the campaign started, the game image in the block with its
// city's map (the forged animations published beside it), the mission prepared as its load
// prepares it (the computer players' squads, the vehicles' health, the
// edition's own touches), and the local squad deployed from its roster as the
// first command deploys it. Then frames of the whole simulation in their
// order, the commands (the computer players' among them) before the world,
// with no input from the player; and the check that every forged mission
// opens without harm to a squad left alone.
#pragma once

#include "frontend/campaign.h"
#include "frontend/handover.h"
#include "library/input.h"
#include "mission/ai.h"
#include "mission/command.h"
#include "mission/edition.h"
#include "mission/game_loop.h"
#include "mission/map.h"
#include "mission/mission_files.h"
#include "mission/objectives.h"
#include "mission/state.h"
#include "mission/statistics.h"
#include "tests/support/forged_view.h"
#include "tests/support/map_memory.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace forged_opening {

// How long a squad left alone must come to no harm: 30 virtual seconds at
// the pace a mission starts with (a frame every 7 ticks of 72 Hz).
constexpr int kUnharmedSeconds = 30;
constexpr int kUnharmedFrames  = int(kUnharmedSeconds * kTickHz / kMissionFramePace);

// A computer agent's wait ends, and its hunt begins, once the whole local
// squad is this near.
constexpr int kRivalWaitEndsNear = 3840;

// The damage a person takes from a pending hit; a persuasion or a stop
// signal hurts nobody.
constexpr UWORD kHurtingHits = kHitRunOver | kHitFire | kHitBeam | kHitBullet | kHitBlast;

// What befell the local squad: the frame in which one of its agents was
// first hurt (0: none was), which agent, and the person it says shot it.
struct Outcome {
    int frame      = 0;
    int agent      = -1;
    UWORD attacker = 0;
};

class Opening {
  public:
    Opening() : previous_local_(local_player) {}
    ~Opening() {
        map_.unload();
        local_player = previous_local_;
    }
    Opening(const Opening&)            = delete;
    Opening& operator=(const Opening&) = delete;

    // `image` is the mission's game image as the edition's forge makes it.
    // Null when set up, else what went wrong.
    const char* set_up(int mission, const Bytes& image) {
        network_game = 0;
        edition_hooks.start_campaign();
        if (const char* why = load_game_image(image.data(), ULONG(image.size()))) return why;
        map_.unload();
        if (const char* why = map_.load(make_city(forged_map_number(mission)))) return why;
        if (mission_state.map_number == 0) mission_state.map_number = 1;
        mission_number              = UWORD(mission);
        players[0].first_person     = 0;
        players[0].mission_number   = UWORD(mission);
        mission_state.mission_ticks = 0;
        reset_mission_counters();
        for (int p = 0; p < kCommandPlayers; ++p)
            order_record(p).command_code = CMD_NONE;
        // The mission's set-up as its load runs it, less the screen's.
        setup_ai_players();
        set_vehicle_health();
        set_end_pointers();
        set_wind_start();
        edition_hooks.mission_set_up();
        deploy_team(0, 2);
        for (int i = 0; i < 4; ++i)
            if (const PersonRecord* a = agent(i)) start_health_[i] = a->health;
        return nullptr;
    }

    // The local squad's agent of team position i + 1, or null.
    static PersonRecord* agent(int i) {
        PersonRecord& p = mission_state.people[players[0].first_person + i];
        return p.type == THING_PERSON && (p.class_ & kClassAgent) ? &p : nullptr;
    }

    // Runs up to `frames` frames, stopping in the first in which an agent of
    // the local squad is hurt.
    Outcome run(int frames) {
        Outcome o;
        for (int f = 1; f <= frames; ++f) {
            ++mission_state.mission_ticks; // as the frame's input counts it
            edition_hooks.run_commands();
            if (edition_hooks.world_moves_every_frame || (mission_flags & kMissionRunning))
                update_world();
            check_mission_status();
            for (int i = 0; i < 4; ++i) {
                const PersonRecord* a = agent(i);
                if (a == nullptr) continue;
                if (a->health < start_health_[i] || (a->flags2 & kThingDead) ||
                    (a->hits & kHurtingHits)) {
                    o.frame    = f;
                    o.agent    = i;
                    o.attacker = a->attacker;
                    return o;
                }
            }
        }
        return o;
    }

  private:
    ForgedMap map_;
    SWORD previous_local_;
    SWORD start_health_[4] = {};
};

// The longest reach of the firearms a person carries, 0 for none.
inline int firearm_reach(const PersonRecord& p) {
    int reach = 0;
    for (UWORD h = p.first_item; h != 0;) {
        const ItemRecord* item = item_at(h);
        if (item == nullptr) break;
        if (item->state < kWeaponKinds && weapon_firearm_class[item->state] != 0)
            reach = std::max(reach, int(weapon_range[item->state]));
        h = item->next_item;
    }
    return reach;
}

inline double apart(const Thing& a, const Thing& b) {
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

// As the mission stands set up: every armed rival agent, guard and police
// officer stands beyond its firearms' reach of every agent of the squad, a
// rival also beyond the nearness that starts its hunt; a lying time bomb
// beyond its blast's reach.
inline void expect_armed_people_start_out_of_reach() {
    for (int i = 0; i < 4; ++i) {
        const PersonRecord* a = Opening::agent(i);
        if (a == nullptr) continue;
        const Thing& at = reinterpret_cast<const Thing&>(*a);
        for (const PersonRecord& p : mission_state.people) {
            if (p.type != THING_PERSON || (p.flags2 & kThingDead)) continue;
            const bool rival = p.person_flags & kPersonComputer;
            if (!rival && !(p.class_ & (kClassPolice | kClassGuard))) continue;
            int reach = firearm_reach(p);
            if (reach == 0) continue;
            if (rival) reach = std::max(reach, kRivalWaitEndsNear);
            EXPECT_GT(apart(at, reinterpret_cast<const Thing&>(p)), reach)
                << "person " << person_number(handle_of(&p)) << " of class " << int(p.class_)
                << " and agent " << i;
        }
        for (const ItemRecord& b : mission_state.items)
            if (b.type == THING_ITEM && b.carrier == 0 && b.state == WEAPON_TIME_BOMB) {
                EXPECT_GT(apart(at, reinterpret_cast<const Thing&>(b)),
                          weapon_range[WEAPON_TIME_BOMB])
                    << "agent " << i;
            }
    }
}

// Every forged mission of the edition whose forge is `forge`: the armed
// start out of reach, and a squad left alone is unhurt for kUnharmedSeconds.
inline void expect_every_mission_opens_unharmed(const std::function<Bytes(int)>& forge) {
    ForgedAnimations anims; // so that shots and blasts last as long as in a mission
    anims.load();
    for (int n : forged_mission_numbers()) {
        SCOPED_TRACE(testing::Message() << "mission " << n);
        Opening opening;
        const Bytes image = forge(n);
        const char* why   = opening.set_up(n, image);
        ASSERT_EQ(why, nullptr) << why;
        expect_armed_people_start_out_of_reach();
        const Outcome o = opening.run(kUnharmedFrames);
        EXPECT_EQ(o.frame, 0) << "agent " << o.agent << " hurt after "
                              << o.frame * kMissionFramePace / double(kTickHz)
                              << " virtual seconds by person " << person_number(o.attacker);
    }
}

} // namespace forged_opening
