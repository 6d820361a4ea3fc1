// Edition A's own weapon choice: its order, without the pistol.
#include "mission/items_carried.h"
#include "mission/weapons.h"
#include "test_people_fixture.h"
#include "test_weapons_fixture.h"

namespace {

struct Carry {
    UBYTE kind;
    SWORD ammo;
};

TEST_F(Weapons, ChoiceByDistance) {
    struct Case {
        const char* name;
        std::vector<Carry> chain;
        UWORD d;
        int chosen; // index into the chain, -1 none
    } const cases[] = {
        {"laser beats shotgun", {{WEAPON_SHOTGUN, 11}, {WEAPON_LASER, 0}}, 0, 1},
        {"empty laser leaves the shotgun", {{WEAPON_SHOTGUN, 11}, {WEAPON_LASER, -1}}, 0, 0},
        {"long range outreaches the uzi", {{WEAPON_UZI, 9}, {WEAPON_LONG_RANGE, 9}}, 3000, 1},
        {"of two uzis the later", {{WEAPON_UZI, 9}, {WEAPON_UZI, 9}}, 0, 1},
        {"air raid alone is never chosen", {{WEAPON_AIR_RAID_COM, 0}}, 0, -1},
        {"a flamer only up close", {{WEAPON_FLAMER, 9}}, 513, -1},
        {"a flamer at 512", {{WEAPON_FLAMER, 9}}, 512, 0},
        {"the gauss gun last of all", {{WEAPON_GAUSS_GUN, 2}, {WEAPON_SHOTGUN, 2}}, 0, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        PersonRecord* p = person(70, kClassAgent, centre(20), centre(20));
        std::vector<UWORD> handles;
        for (const Carry& k : c.chain)
            handles.push_back(handle_of(carried(p, k.kind, k.ammo)));
        const UWORD want = c.chosen < 0 ? 0 : handles[size_t(c.chosen)];
        EXPECT_EQ(choose_weapon_for_range(p, c.d), want) << c.name;
    }
}

} // namespace
