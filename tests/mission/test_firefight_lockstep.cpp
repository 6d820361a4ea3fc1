// Lockstep in a firefight: armed squads, police and guards firing, flames,
// beams, air strikes and a squad blowing itself up run the same whichever
// player is the local one (only the local counters and sounds may differ),
// and follow a recorded hash trace of the whole mission block.
#include "mission/statistics.h"
#include "tests/support/block_hash.h"
#include "tests/support/firefight_world.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

constexpr int kPeople       = 96;
constexpr int kFrames       = 1200;
constexpr int kTraceEvery   = 200;
constexpr int kSelfDestruct = 250;

struct FightRun {
    std::vector<uint64_t> trace;
    std::set<int> effect_states; // every effect state seen at a frame's end
    int dead    = 0;
    ULONG fired = 0;
};

FightRun run_firefight(int local) {
    FirefightWorld world(kPeople, local, kSelfDestruct);
    FightRun r;
    for (int f = 1; f <= kFrames; ++f) {
        world.frame();
        for (const EffectRecord& e : mission_state.effects)
            if (e.type != 0) r.effect_states.insert(e.state);
        if (f % kTraceEvery == 0) r.trace.push_back(block_hash());
    }
    for (const PersonRecord& p : mission_state.people)
        r.dead += p.type == THING_PERSON && (p.flags16 & kPersonDead);
    r.fired = shots_fired;
    return r;
}

TEST(FirefightLockstep, TheFightRunsAlikeWhicheverPlayerIsLocalAndFollowsItsTrace) {
    const FightRun first  = run_firefight(0);
    const FightRun second = run_firefight(2);
    EXPECT_EQ(first.trace, second.trace);
    // It was a fight: shots, flames, beams, explosions, fires and the
    // aircraft of a strike, and people died.
    for (int state : {31, 33, 40, 8, 11, 61})
        EXPECT_TRUE(first.effect_states.count(state)) << state;
    EXPECT_GT(first.dead, kPeople / 4);
    EXPECT_GT(first.fired, 0u);
    EXPECT_GT(second.fired, 0u);
    // Recorded from this world and its orders; a deliberate change of the
    // fighting rules records it afresh.
    const std::vector<uint64_t> recorded = {410740241501367222ull,   9602213013656927823ull,
                                            457221301552478730ull,   10868094839297196302ull,
                                            13654687957474437802ull, 9189332351498635178ull};
    EXPECT_EQ(first.trace, recorded);
}

} // namespace
