// Mission 1 of the datadisk install, played by edition B's game program in
// the test's process after the team screen's shop has fitted the first agent
// with CHEST V1 (new agents have no armour, and a self-destruct needs it):
// the pistol's two rounds and E+R+S, a walk into the zone that the op-12
// watcher waits on, a self-destruct there (D), and E+R+S again. The
// explosions throw up rising fires in the first 128 effect slots only; the
// watcher passes over op 12 and nothing strikes; two runs of 10,000 frames
// end in one mission block.
#include "edition_b/new_game.h"
#include "edition_b/rising_fires.h"
#include "frontend/campaign.h"
#include "mission/person_step.h"
#include "mission/statistics.h"
#include "tests/support/block_hash.h"
#include "tests/support/datadisk_road.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// What memory held as each picture was taken, by the picture's file name.
struct Sight {
    int rising_fires = 0, late_rising_fires = 0; // in the first 128 effect slots, after them
    int strike_effects      = 0;                 // effects in states edition B lacks (above 52)
    UWORD watcher_order     = 0;
    UBYTE watcher_state     = 0;
    bool first_agent_dead   = false;
    UBYTE first_agent_chest = 0;
    UBYTE flags             = 0; // mission_flags
    uint64_t hash           = 0;
};
std::map<std::string, Sight> sights;
int watcher = -1;

constexpr UBYTE kLastEffectStateB = 52;

void look(const std::string& path) {
    Sight& s = sights[fs::path(path).filename().string()];
    for (int i = 0; i < kEffectCount; ++i) {
        const EffectRecord& e = mission_state.effects[i];
        if (e.type != THING_EFFECT) continue;
        // A fire in a slot after its explosion's starts rising (42) at once.
        if (e.state == 41 || e.state == 42)
            ++(i < kRisingFireSlots ? s.rising_fires : s.late_rising_fires);
        s.strike_effects += e.state > kLastEffectStateB;
    }
    s.watcher_order           = mission_state.people[watcher].current_order;
    s.watcher_state           = mission_state.people[watcher].state;
    const PersonRecord& first = mission_state.people[0];
    s.first_agent_dead        = (first.flags16 & kPersonDead) != 0;
    s.first_agent_chest       = chest_level(first.mods);
    s.flags                   = mission_flags;
    s.hash                    = block_hash();
}

// The team screen's shop before its ACCEPT: MODS (a click on the tab: F3
// would also quicken the clock, and with it the screen's frames), CHEST V1
// (the third row: the list offers each part's next version) and PURCHASE.
constexpr int kTeamTicks = 130;
void buy_chest(Script& s, int team) {
    s.click(team + 5, 80, 303);
    s.click(team + 30, 560, 142);
    s.click(team + 70, 560, 330);
}

// The walk takes about a hundred frames; pictures on the way every few.
constexpr int kWalk = 70, kWatchEvery = 8, kSelfDestruct = 210, kFireShots = 12, kBackAgain = 260;

// The road with the shop, then the mission up to frame `last` (a picture
// final.png there), where F10 ends the program. ("exit" would end this
// process.)
std::string self_destruct_run(const fs::path& shots, int last) {
    Script s;
    const MissionRoad road = mission_road(kTeamTicks);
    s.add_from(0, road.events);
    buy_chest(s, road.team);
    MissionSteps m(s, road.arrival);
    m.shot(10, shots / "start.png");
    pistol_steps(m, shots);
    // The first agent walks into the zone, which the watcher sees, and blows
    // itself up there; E+R+S brings it back.
    m.point(kWalk, mission_one().zone);
    m.button(kWalk + 1, "left");
    m.point(kWalk + 3, {320, 200});
    for (int f = kWalk; f < kSelfDestruct; f += kWatchEvery)
        m.shot(f, shots / ("walk-" + std::to_string(f) + ".png"));
    m.keys(kSelfDestruct, {"20"}); // D
    for (int f = 1; f <= kFireShots; ++f)
        m.shot(kSelfDestruct + f, shots / ("fires-" + std::to_string(f) + ".png"));
    m.keys(kBackAgain, {"12", "13", "1f"});
    m.shot(kBackAgain + 10, shots / "back.png");
    m.shot(last, shots / "final.png");
    m.at(last + 1, "key 44 down"); // F10 held: the program ends
    return s.text();
}

// One run in this process; its pictures go to the world's shots/.
void run(const WorldCopy& world, int last) {
    const fs::path shots = world.root() / "shots";
    fs::create_directories(shots);
    const MissionOne& one = mission_one();
    ASSERT_GE(one.watcher, 0);
    watcher = one.watcher;
    sights.clear();
    as_a_program_starts();
    ASSERT_EQ(run_main_in_process(world, self_destruct_run(shots, last), look), 0);
}

TEST(DatadiskMission, ASelfDestructLeavesRisingFiresInTheFirstSlotsAndOpTwelveCallsNothing) {
    WorldCopy world{"datadisk_boom"};
    lay_datadisk(world);
    run(world, kBackAgain + 20);
    if (HasFatalFailure()) return;
    // The shop's armour on the first agent.
    EXPECT_EQ(sights.at("start.png").first_agent_chest, 1);
    // The watcher waits on its zone with op 12 next; once the agent has
    // stepped in it wanders, the order after op 12.
    const Sight& before = sights.at("redeployed.png");
    EXPECT_EQ(before.watcher_state, PERSON_WAIT_FOR_AGENT);
    EXPECT_EQ(before.watcher_order, mission_one().strike);
    bool wandered = false;
    for (const auto& [name, s] : sights)
        wandered = wandered || s.watcher_state == PERSON_WANDER;
    EXPECT_TRUE(wandered);
    int fires = 0;
    for (const auto& [name, s] : sights) {
        SCOPED_TRACE(name);
        EXPECT_EQ(s.strike_effects, 0);
        EXPECT_EQ(s.late_rising_fires, 0);
        fires += s.rising_fires;
    }
    EXPECT_TRUE(sights.at("fires-12.png").first_agent_dead);
    EXPECT_GT(fires, 0);
    // E+R+S puts the first agent back on its feet; the mission goes on.
    EXPECT_FALSE(sights.at("back.png").first_agent_dead);
    EXPECT_EQ(sights.at("final.png").flags, kMissionRunning);
}

// The same mission for 10,000 frames, twice: the mission block alike at
// every picture, the last at frame 10,000 with the mission still running.
// (The pictures themselves are not compared: the front end's names of the
// new roster and the squad markers' blinking carry on from the first run
// inside one process; the whole road compares two programs' pictures.)
TEST(DatadiskMission, TwoRunsOfTenThousandFramesEndInOneMissionBlock) {
    constexpr int kFrames = 10000;
    std::map<std::string, Sight> runs[2];
    for (auto& r : runs) {
        WorldCopy world{"datadisk_long"};
        lay_datadisk(world);
        run(world, kFrames);
        if (HasFatalFailure()) return;
        r = sights;
    }
    ASSERT_EQ(runs[0].count("final.png"), 1u);
    EXPECT_EQ(runs[0].at("final.png").flags, kMissionRunning);
    EXPECT_EQ(runs[0].size(), runs[1].size());
    for (const auto& [name, s] : runs[0]) {
        ASSERT_EQ(runs[1].count(name), 1u) << name;
        EXPECT_EQ(s.hash, runs[1].at(name).hash) << name;
    }
}

} // namespace
