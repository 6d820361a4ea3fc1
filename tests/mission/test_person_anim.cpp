// A person's animation by state, body, facing and the weapon kind in hand.
#include "mission/anim.h"
#include "mission/edition.h"
#include "mission/state.h"
#include "mission/view.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PersonAnim : public ::testing::Test {
  protected:
    std::vector<UBYTE> starts;
    PersonRecord* person = nullptr;

    void SetUp() override {
        clear_mission_state();
        // Animation a starts at frame 1000 + a (2048 animations).
        for (int a = 0; a < 2048; ++a) {
            starts.push_back(UBYTE((1000 + a) & 0xFF));
            starts.push_back(UBYTE((1000 + a) >> 8));
        }
        anim_starts        = starts.data();
        anim_starts_length = ULONG(starts.size());
        person             = &mission_state.people[3];
        person->type       = THING_PERSON;
        person->anim       = kNoAnim;
    }
    void TearDown() override {
        anim_starts        = nullptr;
        anim_starts_length = 0;
    }
    void hold(UBYTE kind) {
        if (kind == 0) {
            person->weapon = 0;
            return;
        }
        ItemRecord& item = mission_state.items[5];
        item.type        = THING_ITEM;
        item.state       = kind;
        person->weapon   = handle_of(&item);
    }
};

TEST_F(PersonAnim, StateBodyFacingAndWeaponChooseTheAnimation) {
    struct Case {
        UBYTE state;
        UWORD body;
        UBYTE facing;
        UBYTE kind;
        UWORD anim;
    } cases[] = {
        // Standing agents, unarmed: one animation per eighth of the circle.
        {0, 1, 0, 0, 1},
        {0, 1, 15, 0, 1},
        {0, 1, 16, 0, 2},
        {0, 1, 239, 0, 8},
        {0, 1, 240, 0, 1},
        {28, 1, 64, 0, 3},
        // Walking with a mini-gun facing +x; other poses of the agent.
        {2, 1, 64, 6, 75},
        {31, 1, 0, 8, 81},
        {37, 1, 0, 9, 89},
        {14, 1, 0, 17, 57},
        {43, 1, 0, 7, 121},
        {43, 1, 128, 4, 109},
        {0, 1, 0, 19, 17},
        {0, 1, 0, 12, 1},
        // Other bodies: one armed pose for every firearm.
        {0, 626, 128, 4, 654},
        {0, 626, 0, 9, 650},
        {3, 626, 0, 6, 690},
        {43, 626, 0, 8, 730},
        {8, 626, 0, 18, 626},
        // Whole-body poses.
        {9, 626, 0, 0, 818},
        {10, 1, 0, 0, 193},
        {17, 626, 0, 0, 823},
        {18, 1, 0, 0, 1 + 193 + 2},
        {19, 1, 96, 0, 1 + 193 + 0},
        {21, 1, 160, 0, 1 + 193 + 1},
        {22, 626, 224, 0, 626 + 193 + 2},
        {20, 626, 0, 0, 208},
        {23, 1, 32, 0, 209},
        {24, 1, 0, 0, 204},
        {24, 1, 32, 0, 206},
        {24, 626, 0, 0, 831},
        {25, 626, 0, 0, 210},
        {26, 1, 40, 0, 207},
        {26, 626, 0, 0, 832},
        {27, 1, 0, 0, 211},
        {33, 1, 0, 0, 202},
        {35, 626, 0, 0, 828},
        {44, 626, 0, 0, 236},
        // Kind 2: edition A's air-raid item is held like nothing; edition B's
        // pistol takes the armed poses of kind 3.
        {0, 1, 0, 2, kEditionB ? 25 : 1},
        {2, 1, 64, 2, kEditionB ? 67 : 11},
        {43, 1, 128, 2, kEditionB ? 109 : 5},
        {0, 626, 128, 2, kEditionB ? 654 : 630},
        {3, 626, 0, 2, kEditionB ? 690 : 634},
        {43, 626, 0, 2, kEditionB ? 730 : 626},
    };
    for (const Case& c : cases) {
        person->state  = c.state;
        person->pose   = c.body;
        person->facing = c.facing;
        hold(c.kind);
        person->anim = kNoAnim;
        set_person_anim(person);
        EXPECT_EQ(person->anim, c.anim) << "state " << int(c.state) << " body " << c.body
                                        << " facing " << int(c.facing) << " kind " << int(c.kind);
        EXPECT_EQ(person->frame, 1000 + c.anim);
    }
}

TEST_F(PersonAnim, AHeldThingThatIsNoItemCountsAsNoWeapon) {
    person->state  = 0;
    person->pose   = 1;
    person->weapon = handle_of(&mission_state.vehicles[2]);
    set_person_anim(person);
    EXPECT_EQ(person->anim, 1);
    // An item whose kind lies outside the tables has no pose of its own.
    hold(40);
    person->anim = kNoAnim;
    set_person_anim(person);
    EXPECT_EQ(person->anim, 1);
}

TEST_F(PersonAnim, TheRunningFrameContinuesAndStatesWithoutARuleKeepTheirs) {
    person->state = 2;
    person->pose  = 1;
    set_person_anim(person);
    EXPECT_EQ(person->anim, 9);
    person->frame = 4321; // where the simulation's stepping put it
    set_person_anim(person);
    EXPECT_EQ(person->frame, 4321);
    for (UBYTE state : {UBYTE(42), UBYTE(45), UBYTE(200)}) {
        person->state = state;
        set_person_anim(person);
        EXPECT_EQ(person->anim, 9) << int(state);
        EXPECT_EQ(person->frame, 4321) << int(state);
    }
    // An animation number past the loaded index starts at frame 0.
    person->state = 0;
    person->pose  = 3000;
    set_person_anim(person);
    EXPECT_EQ(person->anim, 3000);
    EXPECT_EQ(person->frame, 0);
}

} // namespace
