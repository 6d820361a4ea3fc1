// One random stream of command records, of every kind and both forms, run
// through machines that differ only in what each keeps for itself: which
// player it is, its copies of the players' cash, its research and its clock.
// Whatever a command decides must come from the records and the mission block
// alone, so every machine's mission block must be the same after every frame.
#include "lockstep_machines.h"
#include "test_people_fixture.h"

#include "mission/item.h"

#include <cstdint>
#include <vector>

namespace {

// The stream's own generator, never the game's.
struct Dice {
    uint32_t state;
    int roll(int n) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(n));
    }
    template <typename T> T pick(const std::vector<T>& from) {
        return from[size_t(roll(int(from.size())))];
    }
};

constexpr int kPlayersInPlay = 4;
// Player 3 plays on a machine that is not run here, so its leave command may
// come: each run machine takes its agents out of play.
constexpr int kLeaver = 3;

class CommandStream : public PeopleWorld {
  protected:
    // Four squads, every agent with an air-raid item beside another weapon
    // and an empty medikit, half of them holding the air-raid item; two
    // markers, a follower, a car, items lying about and a crowd.
    void build() {
        PeopleWorld::SetUp();
        static constexpr UBYTE kKinds[] = {WEAPON_SHOTGUN, WEAPON_UZI, WEAPON_LASER,
                                           WEAPON_PERSUADERTRON};
        for (int p = 0; p < kPlayersInPlay; ++p) {
            for (int i = 0; i < 4; ++i) {
                PersonRecord* a        = agent(p, i, centre(12 + 3 * i), centre(12 + 8 * p));
                a->mods                = UWORD((i & 3) << 5); // chest levels 0..3
                const ItemRecord* raid = carried(a, WEAPON_AIR_RAID_COM, 9);
                const ItemRecord* gun  = carried(a, kKinds[(p + i) % 4], 9);
                carried(a, WEAPON_MEDIKIT, -1);
                a->weapon = handle_of(i % 2 ? gun : raid);
            }
            if (p < 2)
                person(8 * p + 4, kClassAgent, centre(12), centre(14 + 8 * p))->flags |=
                    kThingHidden;
        }
        PersonRecord* follower = person(5, kClassCivilian, centre(13), centre(13));
        follower->leader       = handle_of(&mission_state.people[0]);
        vehicle(0, centre(40), centre(20));
        for (int n = 32; n < 72; ++n) {
            PersonRecord* q =
                person(n, kClassCivilian, centre(20 + n % 16), centre(30 + (n / 16) * 3),
                       n % 2 ? PERSON_WANDER : PERSON_IDLE);
            if (n % 2) q->flags16 |= kPersonWanderer;
        }
        for (int i = 0; i < 8; ++i)
            item(i % 2 ? UBYTE(WEAPON_AIR_RAID_COM) : kKinds[i % 4], centre(16 + 2 * i),
                 centre(40));
    }

    // The handles a record may name: every person, item and vehicle in play,
    // and the items each player's squad carries.
    void gather_handles() {
        build();
        things.clear();
        for (int p = 0; p < kCommandPlayers; ++p)
            carried_by[p].clear();
        for (const PersonRecord& q : mission_state.people)
            if (q.type == THING_PERSON) things.push_back(handle_of(&q));
        for (const ItemRecord& i : mission_state.items)
            if (i.type == THING_ITEM) {
                things.push_back(handle_of(&i));
                const int owner = person_number(i.carrier);
                if (i.carrier != 0 && owner >= 0) carried_by[owner / 8].push_back(handle_of(&i));
            }
        things.push_back(handle_of(&mission_state.vehicles[0]));
    }

    SentRecord random_record(Dice& d, int p) {
        SentRecord r;
        do {
            // A quarter of the records use a weapon, where cash may decide.
            const int kind = d.roll(8);
            r.code         = kind == 0   ? UBYTE(60 + d.roll(196))
                             : kind <= 2 ? UBYTE(d.roll(2) ? CMD_USE_WEAPON : CMD_SQUAD_USE_WEAPON)
                                         : UBYTE(d.roll(kLastCommandCode + 1));
            // The start is every player's first record at once, never a later one.
        } while (r.code == CMD_START_MISSION || r.code == CMD_SQUAD_START_MISSION ||
                 ((r.code == CMD_LEAVE_MISSION || r.code == CMD_SQUAD_LEAVE_MISSION) &&
                  (p != kLeaver || d.roll(4) != 0)));
        const std::vector<UWORD>& own = carried_by[p];
        auto param                    = [&]() -> UWORD {
            switch (d.roll(8)) {
            case 0:
            case 1: return UWORD(0x0200 + d.roll(0x7C00)); // a point
            case 2: return UWORD(d.roll(8));               // an agent index
            case 3: return UWORD(d.roll(256));             // a level
            case 4: return d.pick(things);
            case 5: return own.empty() ? 0 : d.pick(own);
            case 6: return 0xFFFF;
            default: return UWORD(d.roll(0x10000));
            }
        };
        r.p1                         = param();
        r.p2                         = param();
        r.p3                         = d.roll(2) ? 128 : param();
        static const ULONG kCashes[] = {0, 49999, 50000, 70000, 120000};
        r.cash = d.roll(6) == 5 ? ULONG(d.roll(0x1000000)) : kCashes[d.roll(5)];
        return r;
    }

    std::vector<FrameRecords> random_stream(uint32_t seed, int frames) {
        gather_handles();
        Dice d{seed};
        std::vector<FrameRecords> stream(static_cast<size_t>(frames));
        for (FrameRecords& f : stream)
            for (int p = 0; p < kPlayersInPlay; ++p)
                if (d.roll(3) == 0) f[size_t(p)] = random_record(d, p);
        return stream;
    }

    CampaignKeeper campaign;
    std::vector<UWORD> things;
    std::vector<UWORD> carried_by[kCommandPlayers];
};

// A network game (edition A) leaves the campaign's day out of a mission: the
// regions' new day draws from the mission's generator. Without a network
// (edition B) the day turns in the mission as in single play, so there the
// machines' clocks stay within the day.
constexpr bool kDayTurnsApart = !kEditionB;

TEST_F(CommandStream, MachinesThatDifferOnlyInTheirOwnStateStayInStep) {
    // Each machine's research pays from its own player's cash at its own
    // funding and hour, on its own clock, so the copies drift apart as they
    // would in play; the third machine's clock runs fast and turns the day.
    const OwnState machines[] = {
        {0, {250000, 70000, 90000, 50000}, 9, 625, 0, 0},
        {1, {100000, 45000, 160000, 0}, 0, 625, 500, 0},
        {2,
         {60000, 120000, 10000, 2000000},
         4,
         100,
         kDayTurnsApart ? 1000 : 300,
         UBYTE(kDayTurnsApart ? 1 : 0)},
    };
    for (const uint32_t seed : {7u, 2024u}) {
        SCOPED_TRACE(seed);
        const std::vector<FrameRecords> stream = random_stream(seed, 400);
        std::vector<MachineFrame> first;
        for (const OwnState& own : machines) {
            const auto trace = run_machine(
                campaign, [this] { build(); }, own, stream);
            if (first.empty())
                first = trace;
            else
                EXPECT_EQ(first_difference(first, trace), -1)
                    << "machine of player " << own.local_player;
        }
    }
}

} // namespace
