// The item update: the shots of every firing kind and what they cost, the
// devices that work while held, time bombs, and a full effect table.
#include "mission/effects.h"
#include "mission/item_update.h"
#include "mission/weapons.h"
#include "test_item_update_fixture.h"
#include "test_people_fixture.h"

namespace {

TEST_F(ItemUpdate, DevicesInHand) {
    // A medikit heals once and is spent.
    ItemRecord* kit = holding(WEAPON_MEDIKIT, 0, 0);
    holder->health  = 10;
    update_items();
    EXPECT_EQ(holder->health, 16);
    EXPECT_EQ(kit->health, -1);
    holder->health = 10;
    update_items();
    EXPECT_EQ(holder->health, 10);
    // A shield drains one a frame and regains one every four.
    SetUp();
    ItemRecord* shield = holding(WEAPON_ENERGY_SHIELD, 100, 0);
    for (int f = 0; f < 8; ++f)
        update_items();
    EXPECT_EQ(shield->health, 100 - 8 + 2);
    // The persuadertron spreads its field while held, not while used.
    SetUp();
    holding(WEAPON_PERSUADERTRON, 0, 0);
    update_items();
    EXPECT_EQ(effects_in(kEffectPersuasion), 1);
}

TEST_F(ItemUpdate, EachFirearmFiresItsShotsAndPaysForThem) {
    struct Case {
        UBYTE kind;
        SWORD ammo;
        UBYTE effect;
        int shots;
        SWORD ammo_after;
        SWORD steps;
    } const cases[] = {
        {WEAPON_SHOTGUN, 11, 29, 7, 10, 8},   {WEAPON_SHOTGUN, 0, 29, 7, -1, 8},
        {WEAPON_UZI, 5, 29, 1, 4, 14},        {WEAPON_MINI_GUN, 3, 29, 5, -2, 22},
        {WEAPON_LASER, 4, 38, 1, 3, 64},      {WEAPON_GAUSS_GUN, 2, 44, 1, 1, 40},
        {WEAPON_LONG_RANGE, 9, 29, 1, 8, 48}, {WEAPON_FLAMER, 999, 32, 4, 995, 13},
    };
    for (const Case& c : cases) {
        SetUp();
        ItemRecord* w = holding(c.kind, c.ammo);
        update_items();
        EXPECT_EQ(effects_in(c.effect), c.shots) << int(c.kind);
        EXPECT_EQ(w->health, c.ammo_after) << int(c.kind);
        for (const EffectRecord& e : mission_state.effects)
            if (e.type == THING_EFFECT && c.kind != WEAPON_FLAMER) {
                EXPECT_EQ(e.health, c.steps) << int(c.kind);
                EXPECT_EQ(e.owner, handle_of(holder)) << int(c.kind);
                EXPECT_EQ(e.z, kFloor + 128) << int(c.kind);
            }
        // Without fire_countdown the weapon is only held: nothing more.
        holder->fire_countdown = 0;
        const SWORD held       = w->health;
        const int before       = effects_in_use();
        update_items();
        EXPECT_EQ(effects_in_use(), before) << int(c.kind);
        EXPECT_EQ(w->health, held) << int(c.kind);
    }
}

TEST_F(ItemUpdate, SpreadFollowsTheHoldersEyes) {
    // Eyes at their base: spread 15, shots scatter by -7..+7.
    ItemRecord* w = holding(WEAPON_MINI_GUN, 499);
    for (int f = 0; f < 20; ++f)
        update_items();
    for (const EffectRecord& e : mission_state.effects)
        if (e.type == THING_EFFECT) {
            EXPECT_GE(e.facing, 64 - 7);
            EXPECT_LE(e.facing, 64 + 7);
        }
    // Keen eyes: no spread at all.
    SetUp();
    w            = holding(WEAPON_UZI, 40);
    holder->eyes = {255, 127, 255, 127};
    for (int f = 0; f < 10; ++f)
        update_items();
    for (const EffectRecord& e : mission_state.effects)
        if (e.type == THING_EFFECT) {
            EXPECT_EQ(e.facing, 64);
        }
    EXPECT_EQ(w->health, 30);
}

TEST_F(ItemUpdate, CarriedItemsFollowTheirCarrierAndLyingOnesAnimate) {
    PersonRecord* a   = agent(0, 0, centre(20), centre(20));
    ItemRecord* spare = carried(a, WEAPON_LASER, 2);
    ItemRecord* gun   = carried(a, WEAPON_UZI, 2);
    a->weapon         = handle_of(gun);
    ItemRecord* lying = item(WEAPON_SHIELD1, centre(30), centre(30));
    move_thing(thing(a), centre(22), centre(21), kFloor);
    a->facing = 99;
    update_items();
    EXPECT_EQ(spare->x, centre(22));
    EXPECT_EQ(gun->y, centre(21));
    EXPECT_EQ(spare->facing, 99);
    EXPECT_EQ(spare->anim, 366 + WEAPON_LASER); // not in hand: its ground animation
    EXPECT_EQ(gun->anim, kNoAnim);              // in hand: none
    EXPECT_EQ(lying->anim, 381);
    // A carrier handle that names a vehicle carries nothing.
    VehicleRecord* car = vehicle(0, centre(40), centre(40));
    lying->carrier     = handle_of(car);
    update_items();
    EXPECT_EQ(lying->x, centre(30));
}

TEST_F(ItemUpdate, AMedikitInHandIsSpentOnlyOnALivingHurtHolder) {
    const struct {
        SWORD health;
        bool dead;
        SWORD health_after, charge_after;
    } cases[] = {
        {15, false, 16, -1},
        {16, false, 16, 0}, // full health: kept for later
        {-1, true, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.health);
        SetUp();
        ItemRecord* kit = holding(WEAPON_MEDIKIT, 0, 0);
        holder->health  = c.health;
        if (c.dead) holder->flags16 |= kPersonDead;
        update_items();
        EXPECT_EQ(holder->health, c.health_after);
        EXPECT_EQ(kit->health, c.charge_after);
    }
}

TEST_F(ItemUpdate, ALyingTimeBombGoesOffInItsTwoHundredthFrameOrWhenHit) {
    ItemRecord* bomb = item(WEAPON_TIME_BOMB, centre(20), centre(20), 199);
    for (int f = 1; f < 200; ++f)
        update_items();
    EXPECT_EQ(bomb->type, THING_ITEM);
    update_items();
    EXPECT_EQ(bomb->type, THING_FREE);
    ASSERT_EQ(effects_in(kEffectRing), 1);
    for (const EffectRecord& e : mission_state.effects)
        if (e.type == THING_EFFECT) {
            EXPECT_EQ(e.owner, 0); // nobody's kill
        }
    SetUp();
    bomb       = item(WEAPON_TIME_BOMB, centre(20), centre(20), 199);
    bomb->hits = kHitBullet;
    update_items();
    EXPECT_EQ(bomb->type, THING_FREE);
    // A carried bomb keeps its full fuse.
    SetUp();
    PersonRecord* a  = agent(0, 0, centre(20), centre(20));
    ItemRecord* held = carried(a, WEAPON_TIME_BOMB, 20);
    held->hits       = kHitBlast;
    update_items();
    EXPECT_EQ(held->health, 199);
    EXPECT_EQ(held->hits, 0);
}

// Every slot in use is updated, the odd types 128..255 with the items; the
// types 6..127 count as free and are left alone.
TEST_F(ItemUpdate, EverySlotInUseIsUpdatedWhateverItsType) {
    struct Case {
        UBYTE type;
        bool updated;
    } const cases[] = {{THING_ITEM, true}, {128, true}, {200, true}, {255, true},
                       {6, false},         {7, false},  {127, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        SetUp();
        ItemRecord* bomb = item(WEAPON_TIME_BOMB, centre(20), centre(20), 50);
        bomb->type       = c.type;
        update_items();
        EXPECT_EQ(bomb->health, c.updated ? 49 : 50);
    }
}

TEST_F(ItemUpdate, AFullEffectTableTakesNoShotsButTheGunStillFires) {
    for (EffectRecord& e : mission_state.effects) {
        e.type  = THING_EFFECT;
        e.state = 1;
    }
    ItemRecord* w = holding(WEAPON_SHOTGUN, 5);
    update_items();
    EXPECT_EQ(w->health, 4);
    update_effects();
}

} // namespace
