// Edition B's world follows a recorded hash trace of the whole mission block:
// pistols and other arms in a firefight, riders boarding a train car at its
// stop, cars running into people in armour, and a squad that blows itself up
// and leaves rising fires. Two runs give the same trace, and the trace shows
// each of those things happening.
#include "edition_b/rising_fires.h"
#include "mission/statistics.h"
#include "tests/support/block_hash.h"
#include "tests/support/firefight_world_b.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kPeople       = 96;
constexpr int kFrames       = 1200;
constexpr int kTraceEvery   = 200;
constexpr int kSelfDestruct = 250;

struct WorldRun {
    std::vector<uint64_t> trace;
    int rising_fires  = 0; // frames' ends with a rising fire among the first 128 slots
    int late_fires    = 0; // ... and beyond them
    int pistol_rounds = 0; // rounds gone from the pistols
    int riding        = 0; // frames' ends with someone riding
    int knocked_back  = 0; // frames' ends with someone knocked back (cars, blasts, shots)
    int dead          = 0;
};

int pistol_rounds_left() {
    int n = 0;
    for (const ItemRecord& i : mission_state.items)
        if (i.type == THING_ITEM && i.state == WEAPON_PISTOL && i.health > 0) n += i.health;
    return n;
}

WorldRun run_world() {
    FirefightWorldB world(kPeople, kSelfDestruct);
    WorldRun r;
    const int rounds = pistol_rounds_left();
    for (int f = 1; f <= kFrames; ++f) {
        world.frame();
        for (int i = 0; i < kEffectCount; ++i) {
            const EffectRecord& e = mission_state.effects[i];
            if (e.type == THING_EFFECT && (e.state == 41 || e.state == 42))
                ++(i < kRisingFireSlots ? r.rising_fires : r.late_fires);
        }
        bool riding = false, knocked = false;
        for (const PersonRecord& p : mission_state.people) {
            riding  = riding || (p.type == THING_PERSON && p.state == PERSON_RIDING);
            knocked = knocked || (p.type == THING_PERSON && p.state == PERSON_KNOCKED_BACK);
        }
        r.riding += riding;
        r.knocked_back += knocked;
        if (f % kTraceEvery == 0) r.trace.push_back(block_hash());
    }
    r.pistol_rounds = rounds - pistol_rounds_left();
    for (const PersonRecord& p : mission_state.people)
        r.dead += p.type == THING_PERSON && (p.flags16 & kPersonDead);
    return r;
}

TEST(WorldLockstepB, TheWorldFollowsItsRecordedTrace) {
    const WorldRun a = run_world();
    const WorldRun b = run_world();
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_GT(a.rising_fires, 0);
    EXPECT_EQ(a.late_fires, 0);
    EXPECT_GT(a.pistol_rounds, 0);
    EXPECT_GT(a.riding, 0);
    EXPECT_GT(a.knocked_back, 0);
    EXPECT_GT(a.dead, 0);
    // Recorded from this edition's rules; a change to them shows here.
    const std::vector<uint64_t> recorded = {
        0x263c2b58567afa5dull, 0x20be62dbd970a295ull, 0xde4a10637f0aecf3ull,
        0x1b16fdc9b848831dull, 0xb22d7ad8a6522f6cull, 0xe24ed4211bf27159ull,
    };
    EXPECT_EQ(a.trace, recorded);
}

} // namespace
