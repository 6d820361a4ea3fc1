// A small traffic world on the people tests' flat map: lanes and crossings
// where a test lays them, vehicles with drivers and passengers aboard, and
// scenery objects; frames run the world's own order (people, objects,
// vehicles).
#pragma once

#include "mission/objects.h"
#include "mission/traffic.h"
#include "mission/vehicles.h"
#include "test_people_fixture.h"

class TrafficWorld : public PeopleWorld {
  protected:
    // Lane kinds as block numbers: the fixture's kinds equal block numbers.
    static constexpr UBYTE kMinusX = 6, kPlusX = 7, kPlusY = 8, kMinusY = 9, kCrossing = 11;

    void SetUp() override {
        PeopleWorld::SetUp();
        objects_end  = nullptr;
        vehicles_end = nullptr;
    }

    // A straight lane of `kind` from (x0, y0) over n cells along (dx, dy).
    void lane(int x0, int y0, int dx, int dy, int n, UBYTE kind) {
        for (int i = 0; i < n; ++i)
            ground(x0 + i * dx, y0 + i * dy, kind);
    }

    // A vehicle of a state, facing, with top speed 80.
    VehicleRecord* car(int slot, SWORD x, SWORD y, UBYTE state = 1, UBYTE facing = 64) {
        VehicleRecord* v = vehicle(slot, x, y, 80);
        v->state         = state;
        v->facing        = facing;
        return v;
    }
    // Person n boards the vehicle as the next in its chain (the first drives).
    PersonRecord* aboard(int n, UBYTE class_bits, VehicleRecord* v, UBYTE speed = 0) {
        PersonRecord* p = person(n, class_bits, v->x, v->y);
        UWORD* link     = &v->first_occupant;
        UWORD before    = handle_of(v);
        while (*link != 0) {
            before = *link;
            link   = &person_at(*link)->next_occupant;
        }
        *link      = handle_of(p);
        p->vehicle = before;
        p->flags16 |= kPersonHidden;
        p->base_speed = v->top_speed;
        p->speed      = speed;
        p->board_x    = v->x;
        p->board_y    = v->y;
        return p;
    }
    // The driver sets off for the centre of cell (cx, cy).
    void drive_to(PersonRecord* d, int cx, int cy) {
        d->state    = PERSON_GOING;
        d->order    = PERSON_GOING;
        d->target_x = centre(cx);
        d->target_y = centre(cy);
        d->target_z = kFloor;
    }
    ObjectRecord* object(int slot, UBYTE state, SWORD x, SWORD y, SWORD z = kFloor) {
        ObjectRecord& o = mission_state.objects[slot];
        std::memset(&o, 0, sizeof o);
        o.type  = THING_OBJECT;
        o.state = state;
        o.anim  = kNoAnim;
        link_thing(thing(&o), UWORD(x), UWORD(y), UWORD(z));
        set_end_pointers();
        return &o;
    }
    // Frames of the world: commands, people, objects, vehicles.
    void world_frames(int n) {
        for (int i = 0; i < n; ++i) {
            execute_player_commands();
            update_people();
            update_objects();
            update_vehicles();
        }
    }
};
