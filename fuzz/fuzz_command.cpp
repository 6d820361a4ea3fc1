// Command records from the network: any 25 bytes may arrive as a player's
// record. The input is cut into records for players 0..7 (a player byte,
// then the record), each executed on a small live mission, with a frame of
// the world in between; nothing may read or write outside the
// mission block or follow a link without end, and every record is cleared.
// The frames are whole world updates, so the shots, flames, blasts and air
// strikes that the records start fly and land on damaged links too.
#include "frontend/campaign.h"
#include "library/files.h"
#include "mission/command.h"
#include "mission/game_loop.h"
#include "mission/map.h"
#include "mission/person_driver.h"
#include "mission/state.h"
#include "tests/support/map_memory.h"
#include "tests/support/mission_people.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kRecord = sizeof(OrderRecord);

UBYTE kinds[256];

// A flat map of pavement with a wall, a pond and a road, loaded once.
void load_map() {
    static LoadedMap* map = nullptr;
    if (map != nullptr) return;
    for (int b = 0; b < 256; ++b)
        kinds[b] = UBYTE(b < 32 ? b : 5);
    map = new LoadedMap;
    map->load(map_file_of_columns([](ULONG x, ULONG y, UBYTE* column) {
                  column[0] = x == 30 ? 10 : y == 40 ? 7 : 5;
                  if (x == 20 && y > 10 && y < 60) column[1] = column[2] = 13;
              }),
              kinds);
}

void person(int n, UBYTE class_bits, int x, int y) {
    PersonRecord& p = mission_state.people[n];
    p.type          = THING_PERSON;
    p.class_        = class_bits;
    p.person_flags  = n < 64 && n % 8 < 4 ? kPersonSquad : 0;
    p.health        = 16;
    p.mods          = UWORD(n * 0x0123);
    p.heart = p.brain = p.eyes = {128, 128, 128, 0};
    p.base_speed               = 48;
    link_thing(reinterpret_cast<Thing*>(&p), UWORD(x), UWORD(y), 128);
}

// Eight players with their squads, some items carried and lying, a vehicle
// with two aboard, and a crowd; the links are left as a game file could
// leave them, some of them damaged.
void build_mission() {
    clear_mission_state();
    reset_players();
    for (int p = 0; p < kCommandPlayers; ++p) {
        players[p].cash = 60000;
        for (int i = 0; i < 4; ++i) {
            players[p].agents[i].team_position = UBYTE(i + 1);
            players[p].agents[i].health        = 16;
        }
        for (int i = 0; i < 5; ++i)
            person(8 * p + i, kClassAgent, 0x1000 + 0x600 * p + 0x40 * i, 0x1800);
    }
    for (int n = 64; n < 120; ++n)
        person(n, UBYTE(1 << (n % 5)), 0x0800 + 0x180 * (n - 64), 0x2400 + 0x40 * (n % 7));
    for (int i = 0; i < 16; ++i) {
        ItemRecord* item = alloc_item(SWORD(0x1000 + 0x100 * i), 0x1900, 128);
        item->state      = UBYTE(i % 20);
        item->health     = SWORD(i - 2);
        if (i < 8) { // the first agent of each player carries one
            PersonRecord& a = mission_state.people[8 * i];
            a.first_item    = handle_of(item);
            a.weapon        = handle_of(item);
            item->prev_item = handle_of(&a);
            item->carrier   = handle_of(&a);
            item->flags |= kItemHeld;
        }
    }
    VehicleRecord& car = mission_state.vehicles[0];
    car.type           = THING_VEHICLE;
    car.state          = 1;
    car.top_speed      = 80;
    link_thing(reinterpret_cast<Thing*>(&car), 0x2080, 0x2080, 128);
    PersonRecord& d                 = mission_state.people[1];
    PersonRecord& e                 = mission_state.people[2];
    car.first_occupant              = handle_of(&d);
    d.vehicle                       = handle_of(&car);
    d.next_occupant                 = handle_of(&e);
    e.vehicle                       = handle_of(&d);
    e.next_occupant                 = handle_of(&e); // a damaged chain that loops on itself
    mission_state.people[9].vehicle = 0x5BA7;        // a link into no record
    set_end_pointers();
}

// Edition A's record carries the sender's cash; edition B's has none.
template <typename Record> void set_cash(Record& r, ULONG cash) {
    if constexpr (requires { r.cash; }) r.cash = cash;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    load_map();
    build_mission();
    local_player = 0;
    network_game = 0;
    while (size >= 1 + kRecord) {
        const int p    = data[0] & 7;
        OrderRecord& r = order_record(p);
        std::memcpy(&r, data + 1, kRecord);
        // The record that loads the mission reads the mission's files, which
        // this harness does not have.
        const UBYTE code = r.command_code;
        if (code == CMD_START_MISSION || code == CMD_SQUAD_START_MISSION) r.command_code = CMD_NONE;
        execute_command(p);
        if (r.command_code != CMD_NONE) std::abort();
        update_world();
        data += 1 + kRecord;
        size -= 1 + kRecord;
    }
    for (int i = 0; i < 8; ++i)
        update_world();
    return 0;
}

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    std::vector<std::vector<uint8_t>> seeds;
    auto record = [](std::vector<uint8_t>& out, int p, UBYTE code, UWORD a, UWORD b, UWORD c,
                     ULONG cash = 0) {
        OrderRecord r{};
        r.command_code = code;
        using Param    = decltype(r.param1);
        r.param1 = Param(a), r.param2 = Param(b), r.param3 = Param(c);
        set_cash(r, cash);
        out.push_back(uint8_t(p));
        const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
        out.insert(out.end(), bytes, bytes + kRecord);
    };
    std::vector<uint8_t> walk;
    record(walk, 0, CMD_WALK, 0x3000, 0x1800, 128);
    record(walk, 1, CMD_SQUAD_WALK, 0x2800, 0x3000, 128);
    record(walk, 2, CMD_SQUAD_SPREAD, 0x1400, 0x1400, 128);
    seeds.push_back(walk);
    std::vector<uint8_t> things;
    record(things, 0, CMD_FOLLOW, person_handle(70), 0, 0);
    record(things, 3, CMD_PICK_UP, handle_of(&mission_state.items[10]), 0, 0);
    record(things, 4, CMD_ENTER_VEHICLE, handle_of(&mission_state.vehicles[0]), 0, 0);
    record(things, 0, CMD_SQUAD_LEAVE_VEHICLE, 0, 0, 0);
    record(things, 5, CMD_ATTACK, person_handle(80), 7, 0);
    seeds.push_back(things);
    std::vector<uint8_t> team;
    record(team, 1, CMD_SELF_DESTRUCT, 0, 0, 0);
    record(team, 2, CMD_SQUAD_SELF_DESTRUCT, 0, 0, 0);
    record(team, 3, CMD_LEAVE_MISSION, 0, 0, 0);
    record(team, 4, CMD_SQUAD_TELEPORT, 0x0010, 0x7000, 0x1FFF);
    record(team, 5, CMD_SQUAD_USE_WEAPON, 0x2000, 0x2000, 128, 0);
    record(team, 6, CMD_SELECT_AGENT, 0x00FE, 0, 0);
    record(team, 6, CMD_SET_LEVELS, 1, 0xFFFF, 3);
    seeds.push_back(team);
    // Player 2's first agent holds the air raid com, player 6's a mini-gun,
    // player 7's a laser: an air strike, a burst and a beam, then frames.
    std::vector<uint8_t> fire;
    record(fire, 2, CMD_USE_WEAPON, 0x1800, 0x2400, 128);
    record(fire, 6, CMD_USE_WEAPON, 0x0900, 0x2400, 256);
    record(fire, 7, CMD_MAX_LEVELS, 0x2000, 0x2400, 256);
    record(fire, 7, CMD_USE_WEAPON, 0x2000, 0x2400, 256);
    for (int i = 0; i < 6; ++i)
        record(fire, i, CMD_NONE, 0, 0, 0);
    seeds.push_back(fire);
    return seeds;
}
