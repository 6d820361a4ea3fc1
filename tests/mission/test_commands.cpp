// The command interpreter on a small world: what each order does to the
// agents, the squad formations, the air strike and its price, the
// self-destruct, leaving and teleporting, and the records that are dropped
// because they name what their player may not touch.
#include "test_people_fixture.h"

#include "mission/edition.h"
#include "mission/items_carried.h"

#include <cstdint>
#include <string>

namespace {

// Folds each byte of mission_state into one 64-bit number by xor and multiply, so that two equal
// results around a command show that the command left the world alone. Padding bytes count too.
// The digest reads mission_state and nothing else, which is why the selection and the command code
// get their own checks below.
uint64_t state_hash() {
    // Reading through an unsigned byte pointer is allowed for an object of any type, so the record
    // needs no copy.
    const auto* b = reinterpret_cast<const UBYTE*>(&mission_state);
    uint64_t h    = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof mission_state; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

using Commands = PeopleWorld;

// A walk order has two parts: the order and its target are written in each of these cases, while
// the state changes only from a state that takes orders and only with leader 0. The idle agent
// with leader 0x0172 shows the second condition on its own.
TEST_F(Commands, WalkTakesEffectOnlyWhereTheStateAllowsButTheOrderAlways) {
    struct Case {
        UBYTE state;
        UWORD leader;
        UBYTE after;
    } const cases[] = {
        {PERSON_IDLE, 0, PERSON_GOING},
        {PERSON_OBSERVING, 0, PERSON_GOING},
        {PERSON_DETOUR_PLUS, 0, PERSON_GOING},
        {PERSON_ON_FIRE, 0, PERSON_ON_FIRE},
        {PERSON_RIDING, 0, PERSON_RIDING},
        {PERSON_IDLE, 0x0172, PERSON_IDLE},
        {PERSON_WAIT_FOR_AGENT, 0, PERSON_WAIT_FOR_AGENT},
    };
    for (const Case& c : cases) {
        PersonRecord* a = agent(0, 0, centre(20), centre(20));
        a->state        = c.state;
        a->leader       = c.leader;
        run(0, CMD_WALK, 0x1234, 0x2345, 0x0100);
        EXPECT_EQ(a->state, c.after) << int(c.state);
        // Checked even where the state was refused: an agent on fire or riding still has the new
        // order and target stored.
        EXPECT_EQ(a->order, PERSON_GOING);
        EXPECT_EQ(a->target_x, 0x1234);
        EXPECT_EQ(a->target_y, 0x2345);
        EXPECT_EQ(a->target_z, 0x0100);
        // Running a record uses it up, so the same order cannot take effect again on a later
        // frame.
        EXPECT_EQ(command_records[0].command_code, CMD_NONE);
    }
}

// The target's cell is cut into four squares of 128 units and each agent's index picks its square,
// whatever the order's offset inside the cell. The index counts, not the number of agents walking:
// agent 3 keeps the last square although agent 2 has left the squad.
TEST_F(Commands, TheSquadWalksInFormationInsideTheCell) {
    PersonRecord* a[4];
    for (int i = 0; i < 4; ++i)
        a[i] = agent(0, i, centre(20 + i), centre(20));
    PersonRecord* outside = agent(0, 5, centre(30), centre(30));
    outside->person_flags = 0;
    a[2]->person_flags    = 0; // left the squad
    run(0, CMD_SQUAD_WALK, 0x1A37, 0x0BF0, 128);
    // 0x1A37, 0x0BF0 lies in the cell that starts at 0x1A00, 0x0B00. Square centres are at 0x40
    // and 0xC0, so agent 1 gets x 0x1A40 and y 0x0BC0. The zero row belongs to agent 2 and is not
    // read.
    const SWORD want[4][2] = {{0x1A40, 0x0B40}, {0x1A40, 0x0BC0}, {0, 0}, {0x1AC0, 0x0BC0}};
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(a[i]->state, PERSON_GOING) << i;
        EXPECT_EQ(a[i]->target_x, want[i][0]) << i;
        EXPECT_EQ(a[i]->target_y, want[i][1]) << i;
    }
    EXPECT_EQ(a[2]->state, PERSON_IDLE);
    EXPECT_EQ(outside->state, PERSON_IDLE);

    // Spreading moves each square centre two cells, or 512 units, away from the middle: 64 - 512
    // gives -448 and 192 + 512 gives 704, both counted from the corner of the cell.
    run(0, CMD_SQUAD_SPREAD, 0x1A37, 0x0BF0, 128);
    EXPECT_EQ(a[0]->target_x, 0x1A00 - 448);
    EXPECT_EQ(a[0]->target_y, 0x0B00 - 448);
    EXPECT_EQ(a[1]->target_y, 0x0B00 + 704);
    EXPECT_EQ(a[3]->target_x, 0x1A00 + 704);
}

TEST_F(Commands, TheSquadWalksThereAndStopsInItsSquares) {
    PersonRecord* a[4];
    for (int i = 0; i < 4; ++i)
        a[i] = agent(0, i, centre(20), SWORD(centre(20) + 20 * i));
    run(0, CMD_SQUAD_WALK, UWORD(centre(28)), UWORD(centre(24)), kFloor);
    // Only the first and the last agent are waited for; the positions of all four are then
    // checked.
    frames_until([&] { return a[3]->state == PERSON_IDLE && a[0]->state == PERSON_IDLE; }, 1000);
    for (int i = 0; i < 4; ++i) {
        // The upper bit of the index selects the half in x, the lower bit the half in y. Agent 2
        // ends at x 28 * 256 + 128 + 64 = 7360 and y 24 * 256 + 64 = 6208.
        EXPECT_EQ(a[i]->x, 28 * 256 + (i >> 1) * 128 + 64) << i;
        EXPECT_EQ(a[i]->y, 24 * 256 + (i & 1) * 128 + 64) << i;
    }
}

// Each case puts a handle or number of the wrong sort into the record: nothing, a free slot, a
// place between two records, a thing of another type, or another player's item. The whole record
// must then be dropped without a trace in the world.
TEST_F(Commands, RecordsThatNameWhatThePlayerMayNotTouchAreDropped) {
    PersonRecord* a         = agent(0, 0, centre(20), centre(20));
    PersonRecord* other     = agent(1, 0, centre(22), centre(20));
    ItemRecord* theirs      = carried(other, WEAPON_UZI);
    ItemRecord* lying       = item(WEAPON_UZI, centre(23), centre(23));
    VehicleRecord* car      = vehicle(0, centre(25), centre(20));
    ItemRecord* mine        = carried(a, WEAPON_SHOTGUN);
    // This handle points exactly at the start of a person record, so only the record's being free
    // can make the command refuse it.
    const UWORD free_person = handle_of(&mission_state.people[200]);
    struct Case {
        const char* what;
        UBYTE code;
        UWORD p1;
    } const cases[] = {
        {"follow nobody", CMD_FOLLOW, 0},
        {"follow a free slot", CMD_FOLLOW, free_person},
        {"follow between records", CMD_FOLLOW, UWORD(handle_of(a) + 3)},
        {"pick up a person", CMD_PICK_UP, handle_of(other)},
        {"pick up a free slot", CMD_SQUAD_PICK_UP, UWORD(handle_of(mine) + 36)},
        {"board an item", CMD_ENTER_VEHICLE, handle_of(lying)},
        {"board nothing", CMD_SQUAD_ENTER_VEHICLE, 0},
        {"drop another's item", CMD_DROP_WEAPON, handle_of(theirs)},
        {"drop a lying item", CMD_SQUAD_DROP_WEAPON, handle_of(lying)},
        {"hold another's item", CMD_SELECT_WEAPON, handle_of(theirs)},
        {"hold a vehicle", CMD_SQUAD_SELECT_WEAPON, handle_of(car)},
        {"attack a vehicle", CMD_ATTACK, handle_of(car)},
        {"flee from nothing", CMD_RUN_AWAY, 0},
        {"level of person 9", CMD_SET_HEART_LEVEL, 9},
        {"level of an empty slot", CMD_SET_EYES_LEVEL, 6},
        {"select person 8", CMD_SELECT_AGENT, 8},
        {"select person 255", CMD_SQUAD_SELECT_AGENT, 0x00FF},
        {"weapon kind 20", CMD_SELECT_WEAPON_KIND, 20},
        {"code 75", 75, 0},
        {"code 255", 255, 0},
    };
    for (const Case& c : cases) {
        // An idle agent could take the order, so a wrongly accepted record would show in the
        // digest.
        a->state              = PERSON_IDLE;
        a->weapon             = 0; // so that a selection taken would show
        // Taken after the two resets above, so that they do not count as a change made by the
        // command.
        const uint64_t before = state_hash();
        const UBYTE selected  = players[0].selected_agent;
        // The 99s are there to be noticed: a command that stored its other parameters before
        // checking the first would change the digest.
        run(0, c.code, c.p1, 99, 99);
        EXPECT_EQ(state_hash(), before) << c.what;
        EXPECT_EQ(players[0].selected_agent, selected) << c.what;
        // A dropped record is used up like one that ran; otherwise it would come round again on
        // the next frame.
        EXPECT_EQ(command_records[0].command_code, CMD_NONE) << c.what;
    }
    // The same fields naming what it may touch do run; a kind the agent does
    // not carry takes up its best weapon.
    run(0, CMD_SELECT_WEAPON_KIND, kWeaponKinds - 1);
    EXPECT_EQ(a->weapon, handle_of(mine));
    run(0, CMD_SELECT_WEAPON, handle_of(mine));
    EXPECT_EQ(a->weapon, handle_of(mine));
    // A zero handle is a valid choice here and empties the hand, unlike the handles of other
    // people's items above.
    run(0, CMD_SELECT_WEAPON, 0);
    EXPECT_EQ(a->weapon, 0);
    run(0, CMD_SELECT_AGENT, 0x0107); // the low byte names person 7
    EXPECT_EQ(players[0].selected_agent, 7);
    // A selection that names an empty slot stops every order to it.
    const uint64_t before = state_hash();
    run(0, CMD_WALK, 100, 100, 100);
    run(0, CMD_TELEPORT, 100, 100, 100);
    run(0, CMD_HOLSTER);
    EXPECT_EQ(state_hash(), before);
}

TEST_F(Commands, APlayerWhoseFirstPersonIsNotItsOwnIsIgnored) {
    PersonRecord* a         = agent(0, 0, centre(20), centre(20));
    players[1].first_person = 0; // would reach player 0's agents
    run(1, CMD_WALK, 100, 100, 100);
    EXPECT_EQ(a->state, PERSON_IDLE);
    // The target is checked as well as the state, because a walk that reached the agent would
    // write it even where the state refused.
    EXPECT_EQ(a->target_x, 0);
}

// Follows one item through its whole round: lying, walked to, carried, dropped and lying again.
// The later steps depend on the earlier ones, since the drop needs the gun in the chain and the
// last part needs the chain to be empty.
TEST_F(Commands, PickUpWalksToTheItemAndAddsItToTheChain) {
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    ItemRecord* gun = item(WEAPON_UZI, centre(24), centre(22), 900);
    run(0, CMD_PICK_UP, handle_of(gun));
    EXPECT_EQ(a->state, PERSON_GO_TO_THING);
    // The order keeps what is to be done on arrival while the state does the walking.
    EXPECT_EQ(a->order, PERSON_PICK_UP);
    frames_until([&] { return a->first_item != 0; }, 500);
    EXPECT_EQ(a->first_item, handle_of(gun));
    EXPECT_EQ(gun->carrier, handle_of(a));
    // The first item of a chain has its carrier as predecessor, so prev_item may name a person as
    // well as an item.
    EXPECT_EQ(gun->prev_item, handle_of(a));
    EXPECT_TRUE(gun->flags & kItemHeld);
    EXPECT_EQ(gun->health, max_ammo[WEAPON_UZI]); // cut to a full load
    // The item joins the chain one frame before the agent is idle again.
    frames(1);
    EXPECT_EQ(a->state, PERSON_IDLE);

    // Dropping it: the drop runs to the end of its animation, facing 32.
    a->facing = 100;
    run(0, CMD_DROP_WEAPON, handle_of(gun));
    EXPECT_EQ(a->state, PERSON_DROP_WEAPON);
    EXPECT_EQ(a->order, PERSON_DROP_WEAPON);
    // Dropping first puts the item in hand, though the agent held nothing before, and state_arg
    // names it for the drop that follows.
    EXPECT_EQ(a->weapon, handle_of(gun));
    EXPECT_EQ(a->state_arg, handle_of(gun));
    frames(1);
    EXPECT_EQ(a->facing, 32);
    EXPECT_EQ(a->state, PERSON_IDLE);

    // With eight items (the gun lies on the ground now) it walks there and
    // goes on as before.
    EXPECT_EQ(a->first_item, 0);
    EXPECT_EQ(gun->carrier, 0);
    for (int i = 0; i < 8; ++i)
        carried(a, WEAPON_MEDIKIT);
    ItemRecord* ninth = item(WEAPON_SHOTGUN, centre(26), centre(22));
    a->state          = PERSON_OBSERVING;
    run(0, CMD_PICK_UP, handle_of(ninth));
    // The order gets the state the agent was in, not PERSON_PICK_UP, so at the end of the walk it
    // observes again and the ninth item stays on the ground.
    EXPECT_EQ(a->order, PERSON_OBSERVING);
    EXPECT_EQ(a->state, PERSON_GO_TO_THING);
}

// Two agents board one vehicle and the driver then leaves. The occupants form a chain from the
// vehicle through next_occupant, and the links must be put right when its head goes.
TEST_F(Commands, EnterDriveRideAndLeave) {
    VehicleRecord* car = vehicle(0, centre(25), centre(20), 96);
    PersonRecord* a    = agent(0, 0, centre(20), centre(20));
    PersonRecord* b    = agent(0, 1, centre(20), centre(21));
    run(0, CMD_SQUAD_ENTER_VEHICLE, handle_of(car));
    frames_until([&] { return a->vehicle != 0 && b->vehicle != 0; }, 500);
    // The first aboard drives; the second rides behind it in the chain.
    const PersonRecord* driver = person_at(car->first_occupant);
    // The test does not rely on which agent arrives first; it takes the driver from the vehicle
    // and works out the other one.
    PersonRecord* rider        = driver == a ? b : a;
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->vehicle, handle_of(car));
    // The driver takes over the vehicle's speed, the 96 given when the vehicle was made above.
    EXPECT_EQ(driver->base_speed, 96);
    EXPECT_EQ(driver->next_occupant, handle_of(rider));
    // The rider's vehicle field names the person ahead of it, not the vehicle, so whoever wants to
    // know the vehicle must follow the links, as person_is_aboard does here.
    EXPECT_EQ(rider->vehicle, car->first_occupant);
    EXPECT_EQ(rider->state, PERSON_RIDING);
    EXPECT_TRUE(a->flags16 & kPersonHidden);
    EXPECT_TRUE(person_is_aboard(rider, car));

    // The driver leaves: the rider becomes first and takes the wheel.
    players[0].selected_agent = UBYTE(person_number(car->first_occupant));
    run(0, CMD_LEAVE_VEHICLE);
    frames(2);
    EXPECT_EQ(car->first_occupant, handle_of(rider));
    // As the new head of the chain, the rider now links straight to the vehicle instead of to the
    // person who left.
    EXPECT_EQ(rider->vehicle, handle_of(car));
    EXPECT_EQ(rider->state, PERSON_IDLE);
    EXPECT_EQ(rider->base_speed, 96);
    EXPECT_FALSE(person_is_aboard(driver, car));
    EXPECT_FALSE(driver->flags16 & kPersonHidden);
    EXPECT_EQ(driver->base_speed, 64);
}

TEST_F(Commands, SelfDestructByChestLevel) {
    // A chest level of n gives 4n flames and 2n shots, so level 3 gives 12 and 6. At level 0, or
    // with health already below zero, nothing happens.
    struct Case {
        UWORD chest;
        SWORD health;
        int effects;
    } const cases[] = {{0, 16, 0}, {3, 16, 12}, {1, 16, 4}, {3, -1, 0}};
    for (const Case& c : cases) {
        // The fixture is set up by hand for each case, so that effects, health and the random seed
        // do not carry over from the one before.
        SetUp();
        PersonRecord* a  = agent(0, 0, centre(20), centre(20));
        // The chest level is stored from bit 5 of mods upwards: level 3 becomes 96.
        a->mods          = UWORD(c.chest << 5);
        a->health        = c.health;
        const UWORD seed = mission_state.random_seed;
        run(0, CMD_SELF_DESTRUCT);
        int flames = 0, shots = 0;
        for (const EffectRecord& e : mission_state.effects)
            if (e.type == THING_EFFECT) {
                EXPECT_TRUE(e.state == 10 || e.state == 7 || e.state == 44);
                EXPECT_EQ(e.owner, handle_of(a));
                ++(e.state == 44 ? shots : flames);
            }
        EXPECT_EQ(flames, c.effects) << "chest " << c.chest;
        EXPECT_EQ(shots, c.effects / 2) << "chest " << c.chest; // one gauss shot per pair
        // Ten draws per pair of flames and projectile.
        const int draws = c.effects / 2 * 10;
        // Repeats the random generator in 16-bit arithmetic from the seed saved before the
        // command. For level 3 that is 12 / 2 * 10 = 60 steps. One draw more or fewer in the
        // command would end on another seed and fail the test.
        UWORD s         = seed;
        for (int i = 0; i < draws; ++i)
            s = UWORD(s * 9377u + 9439u);
        EXPECT_EQ(mission_state.random_seed, s);
        EXPECT_EQ(a->health, c.effects ? -10 : c.health);
    }
}

TEST_F(Commands, SelfDestructTakesTheVehicleAlongButFollowsNoBrokenLink) {
    VehicleRecord* car = vehicle(0, centre(25), centre(20));
    PersonRecord* a    = agent(0, 0, centre(25), centre(20));
    PersonRecord* b    = agent(0, 1, centre(25), centre(20));
    a->mods = b->mods   = UWORD(1 << 5);
    // The chain is built by hand as vehicle, b, a. The selected agent is a, at the far end, so the
    // command has to go through b to find the vehicle.
    car->first_occupant = handle_of(b);
    b->vehicle          = handle_of(car);
    b->next_occupant    = handle_of(a);
    a->vehicle          = handle_of(b);
    run(0, CMD_SELF_DESTRUCT);
    EXPECT_EQ(car->health, -10);
    // The single form fires from the agent itself.
    for (const EffectRecord& e : mission_state.effects)
        if (e.type == THING_EFFECT && e.state == 44) {
            // Both agents stand on the same spot, so comparing with b's place also gives a's.
            EXPECT_EQ(e.x, b->x);
            EXPECT_EQ(e.y, b->y);
        }

    // The squad form spares the vehicle: each squad agent goes up alone,
    // its shots starting on a ring 160 units round it.
    SetUp();
    car     = vehicle(0, centre(25), centre(20));
    a       = agent(0, 0, centre(25), centre(20));
    b       = agent(0, 1, centre(27), centre(20));
    a->mods = b->mods   = UWORD(1 << 5);
    car->first_occupant = handle_of(a);
    a->vehicle          = handle_of(car);
    run(0, CMD_SQUAD_SELF_DESTRUCT);
    EXPECT_EQ(car->health, 600);
    EXPECT_EQ(a->health, -10);
    EXPECT_EQ(b->health, -10);
    int ring_shots = 0;
    for (const EffectRecord& e : mission_state.effects)
        if (e.type == THING_EFFECT && e.state == 44) {
            // The owner tells which agent a shot belongs to; the distance must be measured from
            // that agent, as the two stand two cells apart.
            const PersonRecord* own = e.owner == handle_of(a) ? a : b;
            const int dx = e.x - own->x, dy = e.y - own->y;
            // Positions are whole units, so a point on the ring is seldom at exactly 160. The
            // squares are compared to do without a root.
            EXPECT_GE(dx * dx + dy * dy, 155 * 155) << dx << "," << dy;
            EXPECT_LE(dx * dx + dy * dy, 161 * 161) << dx << "," << dy;
            ++ring_shots;
        }
    EXPECT_EQ(ring_shots, 4); // two for each agent at chest level 1

    SetUp();
    PersonRecord* c = agent(0, 0, centre(25), centre(20));
    c->mods         = UWORD(1 << 5);
    // The link leads to a person slot that holds nobody. The agent must still go up, and the slot
    // must stay free.
    c->vehicle      = handle_of(&mission_state.people[100]); // an empty slot
    run(0, CMD_SELF_DESTRUCT);
    EXPECT_EQ(c->health, -10);
    EXPECT_EQ(mission_state.people[100].type, THING_FREE);
}

// Followers of a human player's agent fire where it fires, even when the
// agent itself cannot; a follower that is dead, beyond the people in use or
// led by a computer player's agent does not. Edition B's followers fire
// from a vehicle too.
TEST_F(Commands, FollowersFireWithTheirAgent) {
    const struct {
        const char* what;
        bool agent_armed, riding;
        UWORD extra;
        bool follower_dead, past_people_end;
        bool fires;
    } cases[] = {
        {"armed", true, false, kClassAgent, false, false, true},
        {"empty hand", false, false, kClassAgent, false, false, true},
        {"riding", true, true, kClassAgent, false, false, kEditionB},
        {"computer player's agent", true, false, 0x1002, false, false, false},
        {"dead follower", true, false, kClassAgent, true, false, false},
        {"past the people in use", true, false, kClassAgent, false, true, false},
    };
    for (const UBYTE code : {CMD_USE_WEAPON, CMD_SQUAD_USE_WEAPON})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (code == CMD_USE_WEAPON ? " (8)" : " (40)"));
            SetUp();
            PersonRecord* a = agent(0, 0, centre(20), centre(20));
            // The case's extra packs two values: the low byte replaces the class in the agent's
            // extra, and the high byte supplies person_flags on the next line. 0x1002 thus gives
            // class 2 and flag 0x10 beside the squad flag.
            a->extra        = UWORD((a->extra & 0xFF00) | c.extra);
            a->person_flags = UBYTE(c.extra >> 8 | kPersonSquad);
            if (c.agent_armed) a->weapon = handle_of(carried(a, WEAPON_SHOTGUN, 5));
            if (c.riding) a->vehicle = handle_of(vehicle(0, centre(20), centre(21)));
            PersonRecord* f = person(40, kClassCivilian, centre(22), centre(20));
            f->leader       = handle_of(a);
            f->weapon       = handle_of(carried(f, WEAPON_UZI, 20));
            if (c.follower_dead) f->flags16 |= kPersonDead;
            // people_end is the first record no longer in use, so setting it to the follower
            // itself is enough to leave the follower out.
            if (c.past_people_end) people_end = f;
            run(0, code, UWORD(centre(24)), UWORD(centre(20)), kFloor);
            EXPECT_EQ(f->state == PERSON_USING_WEAPON, c.fires);
        }
}

TEST_F(Commands, TheSquadTakesUpTheChosenKindAndReloadsEmptyWeapons) {
    PersonRecord* a[4];
    for (int i = 0; i < 4; ++i)
        a[i] = agent(0, i, centre(20 + i), centre(20));
    a[3]->person_flags  = 0; // left the squad
    ItemRecord* chosen  = carried(a[0], WEAPON_UZI, 5);
    ItemRecord* other   = carried(a[0], WEAPON_UZI, 7);
    ItemRecord* shotgun = carried(a[1], WEAPON_SHOTGUN, 5);
    ItemRecord* uzi     = carried(a[1], WEAPON_UZI, 5);
    carried(a[2], WEAPON_LASER, 5);
    ItemRecord* outside = carried(a[3], WEAPON_UZI, 5);
    // A countdown other than zero makes it visible whom the selection reached.
    for (PersonRecord* p : a)
        p->fire_countdown = 4;

    // 39: the selected agent holds the very item; the others of the squad
    // an item of its kind when they carry one and keep their hand when not.
    run(0, CMD_SQUAD_SELECT_WEAPON, handle_of(chosen));
    EXPECT_EQ(a[0]->weapon, handle_of(chosen));
    EXPECT_EQ(a[1]->weapon, handle_of(uzi));
    EXPECT_EQ(a[2]->weapon, 0);
    EXPECT_EQ(a[3]->weapon, 0);
    // The countdown is cleared for agent 2 as well, which carries no uzi and took nothing up.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a[i]->fire_countdown, 0) << i;
    EXPECT_EQ(a[3]->fire_countdown, 4);

    // 54: a squad agent whose weapon in hand is empty takes up another of
    // its kind, unless it is dropping it; a loaded one stays in hand.
    chosen->health            = -1;
    uzi->health               = -1;
    a[1]->state               = PERSON_DROP_WEAPON;
    a[2]->weapon              = handle_of(carried(a[2], WEAPON_SHOTGUN, -1));
    ItemRecord* spare_shotgun = carried(a[2], WEAPON_SHOTGUN, 5); // the laser would reach further
    a[3]->weapon              = handle_of(outside);
    outside->health           = -1;
    carried(a[3], WEAPON_UZI, 5);
    run(0, CMD_SQUAD_RELOAD);
    EXPECT_EQ(a[0]->weapon, handle_of(other));
    EXPECT_EQ(a[1]->weapon, handle_of(uzi));
    EXPECT_EQ(a[2]->weapon, handle_of(spare_shotgun));
    // Agent 3 holds an empty uzi and carries a loaded one, but being outside the squad it is
    // passed over.
    EXPECT_EQ(a[3]->weapon, handle_of(outside));
    // The drop was the only thing that kept agent 1 from reloading, so the same command now
    // changes its weapon.
    a[1]->state = PERSON_IDLE;
    run(0, CMD_SQUAD_RELOAD);
    EXPECT_EQ(a[1]->weapon, handle_of(shotgun)); // no other uzi: the best loaded item
}

// Redeploying frees the old chain and with it whatever was in hand: the
// agent comes back with its roster weapons, nothing in hand and no wait, so
// that no handle names a slot the chain's items have left.
TEST_F(Commands, AfterResetTeamTheAgentHoldsNothingAndCarriesItsRosterWeapons) {
    AgentSlot& slot    = players[1].agents[0];
    slot.team_position = 1;
    slot.health        = 16;
    // The first number is the load and the second the kind: the new item below has health 20 and
    // state WEAPON_UZI.
    slot.weapons[0]    = {20, WEAPON_UZI};
    PersonRecord* a    = agent(1, 0, centre(20), centre(20));
    ItemRecord* gun    = carried(a, WEAPON_SHOTGUN, 3);
    a->weapon          = handle_of(gun);
    a->fire_countdown  = 6;
    run(1, CMD_RESET_TEAM);
    EXPECT_EQ(a->weapon, 0);
    EXPECT_EQ(a->fire_countdown, 0);
    const ItemRecord* first = live_item(a->first_item);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->state, WEAPON_UZI);
    EXPECT_EQ(first->health, 20);
    // The roster names one weapon, so the chain ends after it and the shotgun is gone from it.
    EXPECT_EQ(first->next_item, 0);
}

TEST_F(Commands, LevelSetters) {
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    PersonRecord* b = agent(0, 2, centre(21), centre(20));
    // The first parameter is the person's number, here b's, and only the low byte of the second is
    // used: 0x01F0 sets 0xF0.
    run(0, CMD_SET_BRAIN_LEVEL, 2, 0x01F0);
    EXPECT_EQ(b->brain.level, 0xF0);
    run(0, CMD_SET_LEVELS, 10, 0xFFFF, 30);
    EXPECT_EQ(a->heart.level, 10);
    // With 0xFFFF sent for the brain the level reads 128, the same as b's untouched heart further
    // down.
    EXPECT_EQ(a->brain.level, 128);
    EXPECT_EQ(a->eyes.level, 30);
    // The squad form also reads the level from the second parameter, though the first names
    // nobody.
    run(0, CMD_SQUAD_SET_EYES_LEVEL, 0, 200);
    EXPECT_EQ(a->eyes.level, 200);
    EXPECT_EQ(b->eyes.level, 200);
    b->flags16 |= kPersonDead;
    run(0, CMD_SQUAD_SET_LEVELS, 1, 2, 3);
    EXPECT_EQ(a->heart.level, 1);
    // The dead agent is passed over, so its heart stays where it was.
    EXPECT_EQ(b->heart.level, 128);
    run(0, CMD_MAX_LEVELS);
    EXPECT_EQ(a->heart.level, 255);
    EXPECT_EQ(a->eyes.level, 255);
}

TEST_F(Commands, StopObserveAndTheTestsOfTheirRows) {
    PersonRecord* a = agent(0, 0, centre(20), centre(20));
    run(0, CMD_WALK, 100, 100, 128);
    run(0, CMD_STOP);
    EXPECT_EQ(a->state, PERSON_IDLE);
    EXPECT_EQ(a->order, 0);
    // Being busy is enough to refuse the order, even though the agent is idle; once the flag is
    // cleared the same order goes through.
    a->flags16 |= kPersonBusy;
    run(0, CMD_OBSERVE);
    EXPECT_EQ(a->state, PERSON_IDLE);
    a->flags16 &= UWORD(~kPersonBusy);
    run(0, CMD_OBSERVE);
    EXPECT_EQ(a->state, PERSON_OBSERVING);
    EXPECT_EQ(a->timer, -1);
    PersonRecord* b = agent(0, 1, centre(21), centre(20));
    b->state        = PERSON_GOING;
    run(0, CMD_SQUAD_OBSERVE); // only the idle ones
    EXPECT_EQ(b->state, PERSON_GOING);
}

TEST_F(Commands, TakingOrdersByState) {
    const UBYTE yes[] = {0, 2, 3, 4, 5, 14, 15, 28, 31, 38, 44};
    PersonRecord* p   = person(70, kClassCivilian, centre(20), centre(20));
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end.
    for (int s = 0; s < 256; ++s) {
        p->state  = UBYTE(s);
        bool want = false;
        for (UBYTE y : yes)
            want = want || y == s;
        EXPECT_EQ(can_take_order(p), want) << s;
    }
    p->state  = PERSON_IDLE;
    // With a leader set, even an idle person takes no order.
    p->leader = 0x0002;
    EXPECT_FALSE(can_take_order(p));
}

TEST_F(Commands, NobodyLeavesAVehicleOverTrack) {
    // Leaving needs both a block underfoot that permits it and a place in the vehicle's chain.
    // Blocks 0 and 6 permit it and 2 does not; the last case has a good block but no vehicle.
    struct Case {
        UBYTE block; // at the agent's level
        bool aboard;
        UBYTE state_after;
        bool busy_after;
    } const cases[] = {
        {0, true, PERSON_LEAVE_VEHICLE, false},
        {6, true, PERSON_LEAVE_VEHICLE, false},
        {2, true, PERSON_RIDING, true},
        {0, false, PERSON_RIDING, true},
    };
    for (const Case& c : cases) {
        SetUp();
        // The block must be in the map before it is reloaded, and the vehicle and agent are placed
        // after that.
        map.put(20, 20, 1, c.block);
        reload_map();
        VehicleRecord* car = vehicle(0, centre(20), centre(20));
        PersonRecord* a    = agent(0, 0, centre(20), centre(20));
        a->state           = PERSON_RIDING;
        a->vehicle         = c.aboard ? handle_of(car) : 0;
        // Set beforehand to show that a successful order clears the busy flag while a refused one
        // leaves it as it was.
        a->flags16 |= kPersonBusy;
        run(0, CMD_LEAVE_VEHICLE);
        EXPECT_EQ(a->state, c.state_after) << int(c.block) << c.aboard;
        EXPECT_EQ(a->order, c.state_after == PERSON_LEAVE_VEHICLE ? PERSON_LEAVE_VEHICLE : 0);
        EXPECT_EQ((a->flags16 & kPersonBusy) != 0, c.busy_after) << int(c.block) << c.aboard;
    }
}

} // namespace
