// Edition A's own cases of the hit handlers: its armour rows.
#include "mission/person_combat.h"
#include "mission/person_threats.h"
#include "mission/weapons.h"
#include "test_people_fixture.h"
#include "test_person_combat_fixture.h"

namespace {

TEST_F(Combat, DamageByArmour) {
    struct Case {
        UBYTE hit;
        SWORD after[4]; // health from 10 at chest levels 0..3
    } const cases[] = {
        {PERSON_HIT_BY_BEAM, {-1, -1, 2, 6}},
        {PERSON_CATCH_FIRE, {-1, 2, 6, 8}},
        {PERSON_HIT_BY_BLAST, {-1, -1, -2, 2}},
    };
    for (const Case& c : cases)
        for (UWORD level = 0; level < 4; ++level) {
            PersonRecord* p = agent(1, 0, centre(20), centre(20));
            p->mods         = UWORD(level << 5);
            p->health       = 10;
            p->state        = c.hit;
            update_people();
            EXPECT_EQ(p->health, c.after[level]) << int(c.hit) << " level " << level;
        }
}

} // namespace
