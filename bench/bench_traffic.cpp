// The world update on a traffic stress mission: forged mission 1 filled up to
// every slot: all 64 vehicles on the lanes, driven by civilians on rounds
// across the city through its signalled crossings, 400 scenery objects
// (signals, doors, burning, breakable and vanishing props, gates) and 256
// people. Goal: under 0.2 ms a frame in a release build.
#include "bench/dice.h"
#include "mission/game_loop.h"
#include "mission/mission_files.h"
#include "mission/state.h"
#include "tests/support/map_memory.h"
#include "tests/support/mission_people.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Fills the global mission state in a fixed order: the forged mission is loaded first, because the
// fill steps only take what it left over, then vehicles claim people as drivers, and fill_people
// takes the remaining slots. The end pointers are set once everything is in place. Since the state
// is global, two of these can't be used side by side.
class TrafficStress {
  public:
    TrafficStress() : city_(make_city(1)) {
        const Bytes image = forge_game_image(1);
        load_game_image(image.data(), ULONG(image.size()));
        map_.load(city_);
        reset_players();
        local_player = 0;
        network_game = 0;
        fill_vehicles();
        fill_objects();
        fill_people();
        set_end_pointers();
        set_wind_start();
    }

  private:
    // Rolls cells until one has the wanted use. The city must contain such a cell within the
    // rolled area, or the loop doesn't end.
    std::pair<int, int> cell_of(CellUse use) {
        for (;;) {
            const int x = 3 + d_.roll(122), y = 3 + d_.roll(90);
            if (city_.at(x, y).use == use) return {x, y};
        }
    }
    // Returns the first unused slot without claiming it, or -1 when none is left. The caller must
    // fill the slot before asking again, or it gets the same number. The cursor only moves
    // forward, so a slot freed behind it isn't found.
    int free_person() {
        while (next_person_ < kPeopleCount && mission_state.people[next_person_].type != 0)
            ++next_person_;
        return next_person_ < kPeopleCount ? next_person_ : -1;
    }
    // Every empty or parked vehicle slot: a car on a lane with a driver.
    void fill_vehicles() {
        for (VehicleRecord& v : mission_state.vehicles) {
            // Cars that already have an occupant keep the mission's own driver and orders.
            if (v.type != THING_FREE && v.first_occupant != 0) continue;
            // The driver is found before the vehicle is touched, so running out of people leaves
            // this slot as it was.
            const int n = free_person();
            if (n < 0) return;
            // A parked car is still linked into the map, and it must be taken out before the
            // memset wipes the record that holds its links.
            if (v.type != THING_FREE) unlink_thing(reinterpret_cast<Thing*>(&v));
            std::memset(&v, 0, sizeof v);
            const auto [cx, cy] = cell_of(CellUse::Road);
            v.type              = THING_VEHICLE;
            v.state             = 1;
            v.health            = 600;
            v.anim              = kNoAnim;
            v.top_speed         = UBYTE(64 + d_.roll(32));
            v.facing            = city_.at(cx, cy).facing;
            // Linked before the driver is made, because the driver's position is taken from v.x
            // and v.y, which the memset had zeroed.
            link_thing(reinterpret_cast<Thing*>(&v), UWORD(cx * 256 + 128), UWORD(cy * 256 + 128),
                       kGroundZ);
            PersonRecord& p = mission_state.people[n];
            make_person(p, kClassCivilian, v.top_speed, v.x, v.y, kGroundZ);
            p.flags16 |= kPersonHidden;
            // Car and driver hold each other's handles. The count in BM_TrafficFrame finds the
            // driver through first_occupant.
            p.vehicle        = handle_of(&v);
            v.first_occupant = handle_of(&p);
            p.board_x        = v.x;
            p.board_y        = v.y;
            // A round of three lane cells, again and again.
            const int first = next_order_;
            for (int k = 0; k < 3; ++k) {
                const auto [tx, ty] = cell_of(CellUse::Road);
                OrderEntry& e       = mission_state.orders[next_order_++];
                // Links are byte offsets, eight to an entry. With first = 1600 the three entries
                // link to 12808, 12816 and 0, and the driver starts at 12800. Targets are in half
                // cells, and the odd number is a cell's middle: cell 40 becomes 81, and 81 * 128 =
                // 40 * 256 + 128. Cells up to 127 fit in the UBYTE.
                e                   = {UWORD(k == 2 ? 0 : (first + k + 1) * 8),
                                       0,
                                       UBYTE(2 * tx + 1),
                                       UBYTE(2 * ty + 1),
                                       1,
                                       kOrderWalk};
            }
            p.state       = PERSON_FOLLOW_ORDERS;
            p.first_order = p.current_order = UWORD(first * 8);
        }
    }
    // Gives each free slot the next of eight states in turn. k advances only when a slot is
    // filled, so the mix stays even whichever slots the mission has used.
    void fill_objects() {
        static constexpr UBYTE kStates[] = {1, 12, 18, 22, 26, 32, 38, 9};
        int k                            = 0;
        for (ObjectRecord& o : mission_state.objects) {
            if (o.type != THING_FREE) continue;
            const auto [cx, cy] = cell_of(CellUse::Pavement);
            o.type              = THING_OBJECT;
            o.state             = kStates[k++ % 8];
            o.health            = 50;
            o.pose              = 1000;
            o.anim              = kNoAnim;
            link_thing(reinterpret_cast<Thing*>(&o), UWORD(cx * 256 + 128), UWORD(cy * 256 + 128),
                       kGroundZ);
        }
    }
    // Runs until free_person reports -1. It moves on only because make_person puts each slot to
    // use.
    void fill_people() {
        for (int n = free_person(); n >= 0; n = free_person()) {
            const auto [cx, cy] = cell_of(CellUse::Pavement);
            PersonRecord& p     = mission_state.people[n];
            make_person(p, kClassCivilian, 40, SWORD(cx * 256 + 128), SWORD(cy * 256 + 128),
                        kGroundZ);
            p.state = PERSON_WANDER;
            p.flags16 |= kPersonWanderer;
        }
    }

    City city_;
    ForgedMap map_;
    // A fixed seed puts the same cars, rounds and people in place on every run.
    Dice d_{11};
    // Shared by fill_vehicles and fill_people, so the second goes on where the drivers ended.
    int next_person_ = 0;
    int next_order_  = 1600; // past the forged mission's own lists
};

void BM_TrafficFrame(benchmark::State& state) {
    TrafficStress mission;
    // These 200 updates run before the timed loop, so the cars have left their starting cells when
    // measuring begins.
    for (int i = 0; i < 200; ++i) // the traffic under way
        update_world();
    int moving = 0;
    for (auto _ : state) {
        update_world();
        // The count runs inside the timed loop, so every frame's time includes this pass over the
        // vehicles. A car whose lookup gives no person counts as standing.
        for (const VehicleRecord& v : mission_state.vehicles) {
            const PersonRecord* d = person_at(v.first_occupant);
            moving += d != nullptr && d->speed != 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
    // An average per frame: 40 means that 40 drivers had a speed other than 0 in a typical frame.
    // A low value warns that the timing was taken on jammed traffic.
    state.counters["moving cars"] = double(moving) / double(state.iterations());
}
BENCHMARK(BM_TrafficFrame)->Unit(benchmark::kMicrosecond);

} // namespace
