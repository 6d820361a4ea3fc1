// The pointer over the mission screen: its shape follows what lies under it
// (the panel, open map, an item, a person or a vehicle that can or cannot be
// hit from where the selected agent stands), and an item under it names
// itself on the message line.
#include "frontend/text_table.h"
#include "library/input.h"
#include "library/pointer.h"
#include "mission/hud.h"
#include "mission/panel_detail.h"
#include "mission/view.h"
#include "tests/mission/test_people_fixture.h"

#include <cstring>
#include <string>

namespace {

class PanelPointer : public PeopleWorld {
  protected:
    void SetUp() override {
        PeopleWorld::SetUp();
        saved_sprites = pointer_sprites;
        saved_end     = pointer_sprites_end;
        saved_pointer = CurrentPointer;
        // A sheet of pointer shapes: the test reads the shape from the entry.
        pointer_sprites     = reinterpret_cast<UBYTE*>(sheet);
        pointer_sprites_end = reinterpret_cast<UBYTE*>(sheet + kShapes);
        for (int i = 0; i < 4; ++i)
            a[i] = agent(0, i, centre(20 + i), centre(20));
        players[0].selected_agent = 0;
        person_under_pointer = vehicle_under_pointer = item_under_pointer = 0;
        MMouseX                                                           = 400;
        MMouseY                                                           = 200;
    }
    void TearDown() override {
        pointer_sprites      = saved_sprites;
        pointer_sprites_end  = saved_end;
        CurrentPointer       = saved_pointer;
        person_under_pointer = vehicle_under_pointer = item_under_pointer = 0;
        PeopleWorld::TearDown();
    }
    int shape() {
        CurrentPointer = nullptr;
        choose_pointer();
        return CurrentPointer == nullptr ? -1 : int(CurrentPointer - sheet);
    }
    void arm(PersonRecord* p, UBYTE kind) { p->weapon = handle_of(carried(p, kind, 40)); }

    static constexpr int kShapes = 8;
    Sprite sheet[kShapes]        = {};
    UBYTE* saved_sprites         = nullptr;
    UBYTE* saved_end             = nullptr;
    Sprite* saved_pointer        = nullptr;
    PersonRecord* a[4]           = {};
};

TEST_F(PanelPointer, PeopleUnderThePointerAreTargetsInReachOnlyOnAClearLine) {
    // The selected agent stands at cell (20, 20); an uzi reaches 1,792.
    struct Case {
        const char* what;
        bool armed;
        int dx;    // the other person's cell, east of the agent
        bool wall; // a wall between them
        int person;
        int want;
    };
    const Case cases[] = {
        {"armed, near, clear", true, 4, false, 100, POINTER_REACH},
        {"unarmed", false, 4, false, 100, POINTER_TARGET},
        {"out of reach", true, 12, false, 100, POINTER_TARGET},
        {"behind a wall", true, 4, true, 100, POINTER_TARGET},
        {"another player's agent", true, 4, false, 8, POINTER_REACH},
        {"an own squad member is no target", true, 4, false, 5, POINTER_MAP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeopleWorld::TearDown();
        PeopleWorld::SetUp();
        for (int i = 0; i < 4; ++i)
            a[i] = agent(0, i, centre(20 + i), centre(20));
        if (c.armed) arm(a[0], WEAPON_UZI);
        if (c.wall) wall(22, 20, 3);
        reload_map();
        PersonRecord* p      = person(c.person, kClassCivilian, centre(20 + c.dx), centre(20));
        person_under_pointer = handle_of(p);
        EXPECT_EQ(shape(), c.want);
    }
}

TEST_F(PanelPointer, TheDeadThePanelAndOpenGroundShowThePlainShapes) {
    arm(a[0], WEAPON_UZI);
    PersonRecord* p = person(100, kClassCivilian, centre(23), centre(20));
    EXPECT_EQ(shape(), POINTER_MAP);
    person_under_pointer = handle_of(p);
    p->flags2 |= kThingDead;
    EXPECT_EQ(shape(), POINTER_MAP);
    p->flags2 &= UBYTE(~kThingDead);
    MMouseX = 127; // the panel's last column
    EXPECT_EQ(shape(), POINTER_PANEL);
    MMouseX = 128;
    EXPECT_EQ(shape(), POINTER_REACH);
}

TEST_F(PanelPointer, VehiclesAreTargetsUntilDestroyed) {
    arm(a[0], WEAPON_UZI);
    VehicleRecord* v      = vehicle(0, centre(24), centre(20));
    vehicle_under_pointer = handle_of(v);
    EXPECT_EQ(shape(), POINTER_REACH);
    a[0]->weapon = 0;
    EXPECT_EQ(shape(), POINTER_TARGET);
    v->flags16 |= kVehicleDestroyed;
    EXPECT_EQ(shape(), POINTER_MAP);
}

TEST_F(PanelPointer, AnItemUnderThePointerIsPickedUpAndNamed) {
    ItemRecord* it     = item(WEAPON_UZI, centre(21), centre(21));
    item_under_pointer = handle_of(it);
    std::memset(hud_text[3], ' ', kHudColumns);
    EXPECT_EQ(shape(), POINTER_PICKUP);
    EXPECT_EQ(message_kind, 1);
    const std::string name = text_of(int(TEXT_WEAPON_NAMES) + WEAPON_UZI);
    EXPECT_NE(std::string(hud_text[3], kHudColumns).find(name), std::string::npos);
    // Anything else under the pointer gives the line back to the status.
    item_under_pointer = 0;
    shape();
    EXPECT_EQ(message_kind, 0);
}

} // namespace
