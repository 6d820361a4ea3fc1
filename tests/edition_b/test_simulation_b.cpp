// Edition B's simulation: its weapon rows and choices, linking without
// wrapping, the tall kind-12 blocks, explosions that throw up rising fires,
// target searches on every call, riders of train cars, the detour of a
// follower whose leader died, the passed-over op 12, damage by armour and
// the pistol and access cards in the item update.
#include "edition_b/rising_fires.h"
#include "mission/effects.h"
#include "mission/effects_detail.h"
#include "mission/item_update.h"
#include "mission/person_combat.h"
#include "mission/weapons.h"
#include "tests/mission/test_people_fixture.h"

namespace {

// Builds small worlds of people, items, vehicles and effects in mission_state and checks what one
// step of the simulation does to them. A test either calls a single handler, such as
// person_attack, or runs a whole pass with update_effects, update_people or update_items. Handlers
// that work from move_x, move_y and move_z get the person's position copied there first, since no
// pass has set them. Tests with a table of cases mostly call clear_mission_state between cases,
// after which records from the last case must be fetched again. The helpers count effects by
// state, place an effect at floor height and use up effect slots, so that a test can decide where
// the next effect lands.
class SimulationB : public PeopleWorld {
  protected:
    void SetUp() override {
        PeopleWorld::SetUp();
        // The blast test expects this global to be zero still after two explosions, so it must
        // start from zero here.
        explosion_sound_delay = 0;
    }
    // The type must match as well as the state, so another kind of record with the same state
    // number is not counted. The end is exclusive: two calls split at kRisingFireSlots count no
    // slot twice.
    static int effects_in(UBYTE state, int first = 0, int end = kEffectCount) {
        int n = 0;
        for (int i = first; i < end; ++i)
            n += mission_state.effects[i].type == THING_EFFECT &&
                 mission_state.effects[i].state == state;
        return n;
    }
    // Any effect state will do, not just an explosion's: the tests also start after-frames, a fire
    // and the aircraft and bomb states this way. A test that relies on getting a slot checks the
    // result for null.
    static EffectRecord* explosion(UBYTE state, SWORD x, SWORD y) {
        EffectRecord* e = spawn_projectile(x, y, kFloor, 0, 0, 0, 0x0002, state);
        return e;
    }
    // Takes every free effect slot below `end`, so nothing new lands there.
    static void fill_effect_slots(int end) {
        // The fillers get a type and a state but are not linked into a map cell. State 0 is none
        // of the states the tests count, so they don't show up in effects_in.
        for (int i = 0; i < end; ++i) {
            EffectRecord& e = mission_state.effects[i];
            if (e.type != THING_FREE) continue;
            e.type  = THING_EFFECT;
            e.state = 0;
        }
    }
};

TEST_F(SimulationB, ThePistolAndTheCardsHaveTheirOwnRows) {
    // Each row is compared with eight parallel tables, all indexed by the weapon kind. A kind that
    // is added or moved must keep its entry in every one of them.
    struct Row {
        UBYTE kind, firearm, uses_ammo, use_mode, delay;
        SWORD range, ammo, weight;
        UWORD price;
    } const rows[] = {
        {WEAPON_PISTOL, 1, 1, 0, 2, 1280, 12, 20, 0},
        {WEAPON_ACCESS_CARD, 0, 0, 2, 0, 256, 0, 10, 1},
        {WEAPON_ACCESS_CARD1, 0, 0, 2, 0, 256, 0, 10, 1},
        {WEAPON_ACCESS_CARD2, 0, 0, 2, 0, 256, 0, 10, 1},
        {WEAPON_UZI, 3, 1, 1, 2, 1792, 49, 150, 2}, // a shared row
    };
    for (const Row& r : rows) {
        const UBYTE k = r.kind;
        // The cast makes a failure print the kind as a number; a byte would be streamed as a
        // character.
        EXPECT_EQ(weapon_firearm_class[k], r.firearm) << int(k);
        EXPECT_EQ(weapon_uses_ammo[k], r.uses_ammo) << int(k);
        EXPECT_EQ(weapon_use_mode[k], r.use_mode) << int(k);
        EXPECT_EQ(fire_delay[k], r.delay) << int(k);
        EXPECT_EQ(weapon_range[k], r.range) << int(k);
        EXPECT_EQ(max_ammo[k], r.ammo) << int(k);
        EXPECT_EQ(weapon_weight[k], r.weight) << int(k);
        EXPECT_EQ(weapon_unit_price[k], r.price) << int(k);
    }
}

TEST_F(SimulationB, APistolIsChosenUpToItsRangeAndACardWhateverItsCharge) {
    PersonRecord* a    = agent(0, 0, centre(20), centre(20));
    ItemRecord* pistol = carried(a, WEAPON_PISTOL, 12);
    // The range is inclusive: 1280 is the pistol's weapon_range, so 1280 finds it and 1281 finds
    // nothing.
    EXPECT_EQ(choose_weapon_for_range(a, 1280), handle_of(pistol));
    EXPECT_EQ(choose_weapon_for_range(a, 1281), 0); // nothing in hand to fall back on
    a->weapon = handle_of(pistol);
    // The weapon in hand is the fallback: the same distance of 1281 that gave 0 with an empty hand
    // now gives the pistol, though it can't reach.
    EXPECT_EQ(choose_weapon_for_range(a, 1281), handle_of(pistol));
    // The uzi's preference beats the pistol's where both reach.
    ItemRecord* uzi = carried(a, WEAPON_UZI, 40);
    EXPECT_EQ(choose_weapon_for_range(a, 1000), handle_of(uzi));

    // A charge of -1 would count as empty for a weapon that uses ammunition, but weapon_uses_ammo
    // is 0 for the cards, so neither -1 nor 0 rules one out. The pistol in hand and the uzi
    // carried don't displace the card asked for.
    ItemRecord* card = carried(a, WEAPON_ACCESS_CARD, -1);
    EXPECT_EQ(choose_preferred_weapon(a, 0, WEAPON_ACCESS_CARD), handle_of(card));
    ItemRecord* card2 = carried(a, WEAPON_ACCESS_CARD2, 0);
    EXPECT_EQ(choose_preferred_weapon(a, 0, WEAPON_ACCESS_CARD2), handle_of(card2));
}

TEST_F(SimulationB, LinkingKeepsTheCoordinatesAndFilesByTheLowSevenBits) {
    struct Case {
        SWORD x, y, z;
        // The cell is the high byte of the coordinate without its top bit. For -256, which is
        // 0xFF00, the high byte 0xFF gives 127; 0x1080 gives 16 and 0x5F00 gives 95.
        int column, row;
    } const cases[] = {
        {-256, 0x1080, 0x1F00, 127, 16}, // A would wrap x and cut z
        {0x7F80, -1, 5000, 127, 127},
        {0x0100, 0x5F00, 128, 1, 95}, // the last row, kept
    };
    for (const Case& c : cases) {
        // With an empty world the new item must be the head of its cell, so a wrong column or row
        // can't be hidden by something left from the case before.
        clear_mission_state();
        ItemRecord* i = alloc_item(c.x, c.y, c.z);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->x, c.x);
        EXPECT_EQ(i->y, c.y);
        EXPECT_EQ(i->z, c.z);
        EXPECT_EQ(cell_head(c.column, c.row), handle_of(i)) << c.x << "," << c.y;
    }
    // A move cuts the height to 12 bits (A keeps 13).
    clear_mission_state();
    ItemRecord* i = alloc_item(0x1080, 0x1080, 0);
    // 0x1100 cut to 12 bits is 0x0100, while 13 bits would keep it whole. alloc_item kept 0x1F00
    // above, so the cut belongs to the move and not to the linking.
    move_thing(thing(i), 0x1080, 0x1080, SWORD(0x1100));
    EXPECT_EQ(i->z, 0x0100);
}

TEST_F(SimulationB, AKindTwelveBlockStandsFarAboveItsLevelAndWhatMovesOntoItLandsAtItsBase) {
    constexpr UBYTE kTall = 12;
    map.put(20, 20, 1, kTall);
    reload_map();
    const SWORD base = 128;
    // Edges, near-edges and middle of the cell are sampled to show that the height is the same all
    // over it, with no slope.
    for (int fx : {0, 1, 127, 255})
        for (int fy : {0, 128, 255}) {
            const SWORD x = SWORD(20 * 256 + fx), y = SWORD(20 * 256 + fy);
            EXPECT_EQ(surface_height(x, y, base), base + 4096) << fx << "," << fy;
            EXPECT_EQ(ground_height(x, y, base), base + 4096) << fx << "," << fy;
        }
    PersonRecord* p = person(70, kClassCivilian, centre(19), centre(20));
    // The person is sent to the height that the look-ups report, 128 + 4096 = 4224, and the cut to
    // 12 bits brings it back to 128.
    move_thing(thing(p), centre(20), centre(20), SWORD(base + 4096));
    EXPECT_EQ(p->z, base); // b + 4096 masked to 12 bits
}

TEST_F(SimulationB, NoLookUpLeavesItsTableForAnyPosition) {
    // Runs under the sanitizers: an index outside a table is a failure.
    const SWORD values[] = {-32768, -4097, -257, -256, -1, 0, 1, 255, 256, 0x5F00, 0x7EFF, 0x7FFF};
    PersonRecord* p      = person(70, kClassCivilian, centre(20), centre(20));
    // Twelve values on three axes make 1728 positions. The results of the look-ups are ignored, as
    // any answer will do so long as no table is overrun.
    for (SWORD x : values)
        for (SWORD y : values)
            for (SWORD z : values) {
                surface_height(x, y, z);
                ground_height(x, y, z);
                find_ground_height(x, y, z);
                map_box_solid(x, y, z);
                cell_head_at(x, y);
                // The same person goes through all the positions, so each move also has to leave
                // the extreme cell that the last one filed it under.
                move_thing(thing(p), x, y, z);
                // With the height cut to 12 bits, a negative z comes out inside the range too: -1
                // becomes 0x0FFF.
                EXPECT_GE(p->z, 0);
                EXPECT_LE(p->z, 0x0FFF);
            }
}

TEST_F(SimulationB, TwoLargeExplosionsThrowUpRisingFiresInTheFirstHalfOfTheSlots) {
    // Fill all but the last few of the first 128, so the fires show where
    // they may go and where they may not.
    fill_effect_slots(kRisingFireSlots - 5);
    // The fillers hold slots 0 to 122, so the two explosions take 123 and 124 and leave 125, 126
    // and 127 for fires.
    EffectRecord* a = explosion(EFFECT_LARGE_EXPLOSION, centre(20), centre(20));
    EffectRecord* b = explosion(EFFECT_LARGE_EXPLOSION, centre(30), centre(30));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    update_effects();
    // Both explosions go on into their after-frames at once and would throw
    // two fires each, but only three slots below 128 are left after them.
    EXPECT_NE(a->state, EFFECT_LARGE_EXPLOSION);
    EXPECT_NE(b->state, EFFECT_LARGE_EXPLOSION);
    // Both states are counted because a fire starts in 41 and goes to 42 at its first update,
    // which comes in the same pass if its slot lies after its explosion's.
    EXPECT_EQ(effects_in(41, 0, kRisingFireSlots) + effects_in(42, 0, kRisingFireSlots), 3);
    // The fourth fire is dropped and not moved to the upper half, though that has free slots.
    EXPECT_EQ(effects_in(41, kRisingFireSlots) + effects_in(42, kRisingFireSlots), 0);
    // The first 128 all in use: no fire, nothing else touched.
    fill_effect_slots(kRisingFireSlots);
    // A copy of the upper half's raw bytes shows any write there, even one that leaves the type
    // and state alone.
    std::vector<EffectRecord> before(mission_state.effects + kRisingFireSlots,
                                     mission_state.effects + kEffectCount);
    EXPECT_EQ(spawn_puff(centre(20), centre(20), 256, 0x0002), nullptr);
    EXPECT_EQ(std::memcmp(before.data(), mission_state.effects + kRisingFireSlots,
                          before.size() * sizeof(EffectRecord)),
              0);
}

TEST_F(SimulationB, ARisingFireStartsAtItsPointForItsOwner) {
    EffectRecord* e = spawn_puff(-256, centre(20), 300, 0x005A);
    ASSERT_NE(e, nullptr);
    // The table is empty, so the first slot is taken.
    EXPECT_EQ(e - mission_state.effects, 0);
    EXPECT_EQ(e->state, 41);
    EXPECT_EQ(e->owner, 0x005A);
    EXPECT_EQ(e->x, -256);
    EXPECT_EQ(e->z, 300);
    EXPECT_EQ(e->anim, kNoAnim);
    // The fire keeps x = -256 but is filed in column 127, by the same low seven bits as an item.
    EXPECT_EQ(cell_head(127, 20), handle_of(e));
    update_effects();
    EXPECT_EQ(e->state, 42);
}

TEST_F(SimulationB, BlastsReachHalfAsHighAndEveryOneIsHeard) {
    // A person standing 300 above the blast's point: inside edition A's
    // 1024-high box, above edition B's 512-high one.
    PersonRecord* high = person(70, kClassCivilian, centre(20), centre(20));
    move_thing(thing(high), centre(20), centre(20), SWORD(kFloor + 300));
    // This person stands at the blast's own height and must be hit. Without that check, the miss
    // above could also mean that no blast went off.
    PersonRecord* low = person(71, kClassCivilian, centre(21), centre(20));
    explosion(EFFECT_SMALL_EXPLOSION, centre(20), centre(20));
    explosion(EFFECT_SMALL_EXPLOSION, centre(21), centre(20));
    update_effects();
    EXPECT_EQ(high->hits & kHitBlast, 0);
    EXPECT_NE(low->hits & kHitBlast, 0);
    EXPECT_EQ(explosion_sound_delay, 0); // no quiet time after a blast
}

TEST_F(SimulationB, TheAfterFramesThrowFiresAndDoNoLingeringBlast) {
    struct Case {
        // The state is the after-frame to start in, and the count is how many fires a single
        // update must throw from it.
        UBYTE state;
        int fires;
    } const cases[] = {{11, 2}, {14, 10}, {17, 0}};
    for (const Case& c : cases) {
        clear_mission_state();
        // The person stands on the very point of the effect, where a lingering blast would be sure
        // to reach.
        PersonRecord* p = person(70, kClassCivilian, centre(20), centre(20));
        explosion(c.state, centre(20), centre(20));
        update_effects();
        EXPECT_EQ(p->hits & kHitBlast, 0) << int(c.state);
        // Counting state 42 alone is enough here: the effect sits in slot 0, so its fires land in
        // later slots and the same pass has already moved them on from 41.
        EXPECT_EQ(effects_in(42), c.fires) << int(c.state);
    }
}

TEST_F(SimulationB, AFireAlwaysDrawsItsHealthAndLaterStatesStandStill) {
    EffectRecord* fire = explosion(EFFECT_FIRE_START, centre(20), centre(20));
    fire->health       = 12; // edition A's falling wrecks keep this
    update_effects();
    EXPECT_EQ(fire->state, 8);
    // The accepted range is 39 to 49, so the 12 set beforehand can't pass for a freshly drawn
    // value.
    EXPECT_GE(fire->health, 40 - 1);
    EXPECT_LE(fire->health, 49);
    for (UBYTE state : {UBYTE(53), UBYTE(EFFECT_AIRCRAFT), UBYTE(EFFECT_BOMB), UBYTE(255)}) {
        EffectRecord* e        = explosion(state, centre(30), centre(30));
        // The whole record is copied and compared, so a change of position, health or animation
        // counts as much as a change of state.
        const EffectRecord was = *e;
        update_effects();
        EXPECT_EQ(std::memcmp(&was, e, sizeof was), 0) << int(state);
        free_thing(thing(e));
    }
}

TEST_F(SimulationB, TargetsAreSoughtOnEveryFrameAndTheDisguisedAreSeen) {
    PersonRecord* g = person(9, kClassGuard, centre(20), centre(20));
    PersonRecord* a = agent(0, 0, SWORD(centre(20) + 600), centre(20));
    a->flags16 |= kPersonDisguised;
    // Four ticks in a row would expose a search that runs on just some frames, such as every
    // second or fourth one.
    for (UWORD tick = 0; tick < 4; ++tick) {
        mission_state.mission_ticks = tick;
        EXPECT_EQ(find_target(g, 2048, 100), a) << tick;
    }
    // The count starts from zero so that it shows each call's effect: the disguised agent is
    // added, and once the dead flag is set the same call adds nothing.
    threat_count = 0;
    add_to_threat_list(a);
    EXPECT_EQ(threat_count, 1u);
    a->flags16 |= kPersonDead;
    add_to_threat_list(a);
    EXPECT_EQ(threat_count, 1u);
}

TEST_F(SimulationB, NobodysDisguiseIsCheckedOrCleared) {
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    a->flags16 |= kPersonDisguised;
    // This pose has to survive two whole frames, which shows that no pass resets it along with the
    // disguise.
    a->pose = 626;
    frames(2);
    EXPECT_TRUE(a->flags16 & kPersonDisguised);
    EXPECT_EQ(a->pose, 626);
}

TEST_F(SimulationB, ACarOrBlastHurtsByArmour) {
    struct Case {
        UBYTE hit;
        // From 10 health, chest level 2 leaves 2 and level 3 leaves 6, so the hits cost 8 and 4.
        // At levels 0 and 1 the hit kills, and a dead person's health is -1, not 10 less the
        // damage.
        SWORD after[4]; // health from 10 at chest levels 0..3
    } const cases[] = {
        {PERSON_HIT_BY_CAR, {-1, -1, 2, 6}},
        {PERSON_HIT_BY_BLAST, {-1, -1, 2, 6}},
    };
    for (const Case& c : cases)
        for (UWORD level = 0; level < 4; ++level)
            for (bool computer : {false, true}) {
                PersonRecord* p = agent(1, 0, centre(20), centre(20));
                // The chest level sits in the mods from bit 5 up, so level 3 is stored as 96.
                p->mods         = UWORD(level << 5);
                if (computer) p->person_flags |= kPersonComputer;
                p->health = 10;
                p->state  = c.hit;
                update_people();
                // For a computer agent the armour counts for nothing: the hit kills at all four
                // levels.
                const SWORD want = computer ? SWORD(-1) : c.after[level];
                EXPECT_EQ(p->health, want) << int(c.hit) << " level " << level << " " << computer;
            }
    // The car's knock-back starts at 160: the first slide is 161 or more.
    PersonRecord* p = agent(1, 0, centre(20), centre(20));
    // Chest level 3 lets the person live through the hit, with 6 health left. Facing 64 points
    // along +x, so the slide shows in x alone.
    p->mods         = 3 << 5;
    p->health       = 10;
    p->old_facing   = 64;
    p->state        = PERSON_HIT_BY_CAR;
    update_people();
    EXPECT_GE(p->x - centre(20), 161);
}

TEST_F(SimulationB, AFollowerOnADetourWhoseLeaderDiedGoesAwol) {
    PersonRecord* l = person(70, kClassAgent, centre(24), centre(20));
    PersonRecord* f = person(71, kClassCivilian, centre(20), centre(20), PERSON_DETOUR_MINUS);
    // The leader link is still set and names a person with the dead flag, so the handler has to
    // look at the leader's flags and not just for a missing handle.
    f->leader       = handle_of(l);
    f->target_x = l->target_x = centre(30);
    f->target_y = l->target_y = centre(20);
    f->flags16 |= kPersonBusy;
    l->flags16 |= kPersonDead;
    // The test calls the handler itself, without update_people, so it has to set the working
    // position first.
    move_x = f->x, move_y = f->y, move_z = f->z;
    person_detour_minus(f);
    EXPECT_EQ(f->leader, 0);
    EXPECT_EQ(f->order, PERSON_AWOL);
    EXPECT_FALSE(f->flags16 & kPersonBusy);
}

TEST_F(SimulationB, AnOrderListPassesOverOpTwelve) {
    // The first field is the offset of the next order and the last is its op. Orders are 8 bytes
    // apart, so offset 8 is orders[1] and its link of 16 leads to orders[2].
    mission_state.orders[1] = {16, 0, 10, 10, 0, 12};
    mission_state.orders[2] = {0, 0, 40, 41, 1, 1};
    PersonRecord* p = person(70, kClassCivilian, centre(20), centre(20), PERSON_FOLLOW_ORDERS);
    p->first_order = p->current_order = 8;
    person_follow_orders(p);
    // The first call just steps past op 12 and leaves the state alone; it takes the second call to
    // act on the order after it.
    EXPECT_EQ(p->current_order, 16);
    EXPECT_EQ(p->state, PERSON_FOLLOW_ORDERS);
    for (const EffectRecord& e : mission_state.effects)
        EXPECT_EQ(e.type, THING_FREE); // no aircraft
    person_follow_orders(p);
    EXPECT_EQ(p->state, PERSON_GOING_BY_ORDER);
    // Order coordinates count half cells of 128 units, and 64 more gives the middle: 40 becomes
    // 5184.
    EXPECT_EQ(p->target_x, 40 * 128 + 64);
}

TEST_F(SimulationB, ATrainCarCoupledOrNotTakesRidersFromTheStop) {
    struct Case {
        UBYTE state;
        UWORD parent;
        bool boards;
    } const cases[] = {
        {9, 0, true},
        {10, 0, true},
        {1, 0, false},
        {1, 0x5C02 + 42, false},
    };
    for (const Case& c : cases) {
        clear_mission_state();
        PersonRecord* p  = person(70, kClassCivilian, centre(20), centre(20), PERSON_WAIT_FOR_RIDE);
        // The person waits at cell 20 and looks into cell 21, where the car is placed, so the
        // outcome depends on the car's state and parent alone.
        p->facing        = 64; // the cell ahead is x + 1
        p->timer         = 5;
        VehicleRecord* v = vehicle(0, centre(21), centre(20));
        v->state         = c.state;
        v->parent        = c.parent;
        // A case with a parent also gets a second vehicle, well out of the way, for the parent
        // handle to name.
        if (c.parent != 0) vehicle(1, centre(40), centre(40));
        person_wait_for_ride(p);
        EXPECT_EQ(p->order == PERSON_ENTER_VEHICLE && p->state_arg == handle_of(v), c.boards)
            << int(c.state) << " parent " << c.parent;
    }
    // Boarding such a car makes the first occupant a rider, not its driver.
    clear_mission_state();
    VehicleRecord* v = vehicle(0, centre(21), centre(20));
    v->state         = 9;
    PersonRecord* p =
        person(70, kClassCivilian, SWORD(centre(21) - 50), centre(20), PERSON_ENTER_VEHICLE);
    p->state_arg = handle_of(v);
    person_enter_vehicle(p);
    EXPECT_EQ(p->state, PERSON_RIDING);
    EXPECT_TRUE(p->flags16 & kPersonBusy);
    EXPECT_EQ(v->first_occupant, handle_of(p));
}

TEST_F(SimulationB, AnAttackerSparesAShieldHolderAndFiresAtAnyVehicle) {
    for (bool shield : {false, true}) {
        clear_mission_state();
        PersonRecord* g = person(70, kClassPolice, centre(20), centre(20), PERSON_ATTACK);
        g->eyes         = {255, 127, 255, 127};
        carried(g, WEAPON_PISTOL, 12);
        // 900 is within the pistol's range of 1280, so distance can't be what holds the fire.
        PersonRecord* t = agent(0, 0, SWORD(centre(20) + 900), centre(20));
        t->flags16 |= kPersonDisguised; // no part in edition B
        if (shield) t->weapon = handle_of(carried(t, WEAPON_ENERGY_SHIELD, 100));
        g->threat = handle_of(t);
        move_x = g->x, move_y = g->y, move_z = g->z;
        person_attack(g);
        EXPECT_EQ(g->state == PERSON_USING_WEAPON, !shield) << shield;
    }
    // A car whose driver is disguised is fired at all the same.
    clear_mission_state();
    PersonRecord* g = person(70, kClassPolice, centre(20), centre(20), PERSON_ATTACK);
    g->eyes         = {255, 127, 255, 127};
    carried(g, WEAPON_PISTOL, 12);
    VehicleRecord* car = vehicle(0, SWORD(centre(20) + 900), centre(20));
    PersonRecord* d    = agent(0, 0, car->x, car->y);
    d->flags16 |= kPersonDisguised | kPersonHidden;
    // The driver and the car must name each other, as boarding would leave them. The threat is the
    // driver, who is hidden, and the attack has to find the car through him.
    d->vehicle          = handle_of(car);
    car->first_occupant = handle_of(d);
    g->threat           = handle_of(d);
    move_x = g->x, move_y = g->y, move_z = g->z;
    person_attack(g);
    EXPECT_EQ(g->state, PERSON_USING_WEAPON);
}

TEST_F(SimulationB, AnAwolFollowerPicksUpWhateverLiesAtItsFeet) {
    PersonRecord* l = person(70, kClassAgent, centre(24), centre(20));
    PersonRecord* f = person(71, kClassCivilian, centre(20), centre(20), PERSON_AWOL);
    f->leader       = handle_of(l);
    // The item lies at the follower's exact position, and the leader is alive four cells away, yet
    // the item comes first.
    ItemRecord* kit = item(WEAPON_MEDIKIT, f->x, f->y, 1);
    move_x = f->x, move_y = f->y, move_z = f->z;
    person_awol(f);
    EXPECT_EQ(f->order, PERSON_PICK_UP);
    EXPECT_EQ(f->state_arg, handle_of(kit));
}

TEST_F(SimulationB, ThePistolFiresAsTheUziWithItsOwnSoundAndTheCardsDoNothing) {
    PersonRecord* a    = agent(0, 0, centre(20), centre(20));
    ItemRecord* pistol = carried(a, WEAPON_PISTOL, 12);
    a->weapon          = handle_of(pistol);
    // A countdown of 1 runs out in the very next update, so one call of update_items fires one
    // round and takes the pistol from 12 to 11.
    a->fire_countdown  = 1;
    update_items();
    EXPECT_EQ(pistol->health, 11);
    int shots = 0;
    for (const EffectRecord& e : mission_state.effects)
        if (e.type == THING_EFFECT && e.state == kEffectBullet) {
            ++shots;
            // A bullet's health carries its reach in steps of 128 units: 1280 / 128 is 10.
            EXPECT_EQ(e.health, 1280 / 128);
            EXPECT_EQ(e.owner, handle_of(a));
        }
    EXPECT_EQ(shots, 1);

    PersonRecord* b  = agent(0, 1, centre(30), centre(30));
    ItemRecord* card = carried(b, WEAPON_ACCESS_CARD, 0);
    b->weapon        = handle_of(card);
    // Eight updates with the card in hand give it time to act, but its charge, the holder's
    // disguise flag and the pose must all stay as they were.
    for (int i = 0; i < 8; ++i)
        update_items();
    EXPECT_EQ(card->health, 0);
    EXPECT_FALSE(b->flags16 & kPersonDisguised);
    EXPECT_EQ(b->pose, 1);

    EXPECT_EQ(item_ground_anim(WEAPON_PISTOL), 368);
    EXPECT_EQ(item_ground_anim(WEAPON_ACCESS_CARD), 379);
    EXPECT_EQ(item_ground_anim(WEAPON_ACCESS_CARD1), 746);
    EXPECT_EQ(item_ground_anim(WEAPON_ACCESS_CARD2), 746);
    EXPECT_EQ(item_ground_anim(WEAPON_AUTO_MAPPER), 380);
}

} // namespace
