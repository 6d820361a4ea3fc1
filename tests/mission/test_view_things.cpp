// The things pass: what is collected, the depth order, the place classes,
// the colour variants of agents, frame sounds, the things under the pointer,
// the squad markers, and damaged animation files and cell lists.
#include "library/sound.h"
#include "mission/hud.h"
#include "test_view_support.h"

namespace {

// Sprites: one colour each, 16 x 24.
constexpr int kRed = 41, kGreen = 42, kBlue = 43, kGrey = 44, kVariant = 1163, kWallColour = 9;

class ViewThings : public ViewWorld {
  protected:
    UWORD person_frame = 0, object_frame = 0, variant_frame = 0, nothing_frame = 0;
    std::vector<UBYTE> samples;

    void SetUp() override {
        ViewWorld::SetUp();
        make_sprites({{kRed, 12}, {kGreen, 10}, {kBlue, 9}, {kGrey, 7}, {kVariant, 14}});
        person_frame  = add_frame(16, 24, {{kRed, -8, -24}});
        object_frame  = add_frame(16, 24, {{kGreen, -8, -24}});
        variant_frame = add_frame(16, 24, {{kBlue, -8, -24}});
        nothing_frame = add_frame(16, 24, {{0, -8, -24}});
        // A flat, empty floor: no scenery anywhere, block 5 at level 0.
        load_flat_map();
        set_bounds(0, 18, 250, 180);
        set_view(60, 40);
        draw_map_view();
        full_redraw = 0;
        // Sample records so that frame sounds can be requested.
        samples.assign(32 * 64, 0);
        for (int i = 0; i < 64; ++i)
            samples[size_t(32 * i + 30)] = 1;
        sample_table     = samples.data();
        sample_table_end = samples.data() + samples.size();
        std::memset(sound_requests, 0, sizeof sound_requests);
        MMouseX = 0, MMouseY = 0;
    }
    void TearDown() override {
        sample_table = sample_table_end = nullptr;
        ViewWorld::TearDown();
    }

    std::vector<ULONG> columns_table;
    void load_flat_map() {
        map_block = static_cast<UBYTE*>(arena_alloc(kMapCells * 12));
        std::memset(map_block, 0, kMapCells * 12);
        columns_table.resize(kMapCells);
        for (ULONG i = 0; i < kMapCells; ++i) {
            columns_table[i]  = ptr_to_lin(map_block + 12 * i);
            map_block[12 * i] = 5;
        }
        map_columns = columns_table.data();
        blocks_file.assign(kBlockRecordsSize, 0);
        add_wall_block(6, kWallColour);
    }
    // Block b: six opaque parts of one colour.
    void add_wall_block(int b, int colour) {
        for (int p = 0; p < 6; ++p) {
            const ULONG offset = ULONG(blocks_file.size());
            std::memcpy(&blocks_file[size_t(b) * 24 + size_t(p) * 4], &offset, 4);
            for (int r = 0; r < 16; ++r) {
                UBYTE row[20] = {};
                for (int plane = 0; plane < 4; ++plane)
                    if (colour & (1 << plane)) std::memset(row + 4 + 4 * plane, 0xFF, 4);
                blocks_file.insert(blocks_file.end(), row, row + 20);
            }
        }
        block_records     = blocks_file.data();
        block_records_end = blocks_file.data() + blocks_file.size();
        MakeSolidTable();
    }
    UBYTE& level_of(int x, int y, int level) { return map_block[12 * (y * 128 + x) + level]; }
    void repaint() {
        set_view(view_x, view_y);
        draw_map_view();
        full_redraw = 0;
    }

    Thing* place(void* record, UBYTE type, int x, int y, int z, UWORD frame) {
        Thing* t = static_cast<Thing*>(record);
        t->type  = type;
        t->frame = frame;
        link_thing(t, UWORD(x), UWORD(y), UWORD(z));
        return t;
    }
    PersonRecord* person(int n, int x, int y, int z = 128, UWORD frame = 0) {
        return reinterpret_cast<PersonRecord*>(
            place(&mission_state.people[n], THING_PERSON, x, y, z, frame ? frame : person_frame));
    }
    // The middle of the view in world units: view cell (8, 12).
    int mid_x() const { return 128 * (view_x + 12 + 8); }
    int mid_y() const { return 128 * (view_y + 12 - 8); }
    template <class T> ScreenPoint feet(const T* t) const {
        return thing_screen_position(t->x, t->y, t->z);
    }
};

TEST_F(ViewThings, ThingsAtTheViewOriginAreDrawnAtItsCorner) {
    const ScreenPoint p = thing_screen_position(SWORD(128 * view_x), SWORD(128 * view_y), 128);
    EXPECT_EQ(p.x, 128);
    EXPECT_EQ(p.y, 0);
}

TEST_F(ViewThings, NearerThingsAreDrawnOverFartherOnes) {
    // A scenery object in state 18 at (1000, 1000) sorts with depth 1744,
    // before a person at (900, 900) with depth 1800: the person is on top.
    // (Both moved into the middle of the view.)
    const int x0 = mid_x() - 900, y0 = mid_y() - 900;
    Thing* object      = place(reinterpret_cast<Thing*>(&mission_state.objects[0]), THING_OBJECT,
                               x0 + 1000, y0 + 1000, 128, object_frame);
    object->state      = 18;
    PersonRecord* near = person(0, x0 + 900, y0 + 900);
    draw_things();
    ASSERT_EQ(draw_list[0].thing, object);
    ASSERT_EQ(draw_list[1].thing, reinterpret_cast<Thing*>(near));
    EXPECT_EQ(draw_list[0].depth, x0 + y0 + 1744);
    EXPECT_EQ(draw_list[2].thing, nullptr);
    const ScreenPoint p = feet(near);
    EXPECT_EQ(work_pixel(p.x, p.y - 1), 12);
    // Without the lowered depth the object (2000) is nearer and on top.
    object->state = 17;
    draw_map_view();
    draw_things();
    EXPECT_EQ(draw_list[1].thing, object);
    EXPECT_EQ(work_pixel(p.x, p.y - 1), 10);
    // Hidden things are not collected.
    object->flags |= kThingHidden;
    draw_things();
    EXPECT_EQ(draw_list[1].thing, nullptr);
}

TEST_F(ViewThings, ScenersInFrontCoversThingsUnlessTheyStandOnTop) {
    // A wall of all levels one cell in front of everyone standing at the
    // middle of the view.
    const int cx = mid_x() / 256, cy = mid_y() / 256;
    for (int l = 0; l < 12; ++l)
        level_of(cx + 1, cy + 1, l) = 6;
    repaint();
    struct Case {
        UBYTE type;
        int z;
        UBYTE flags;
        bool covered;
    } cases[] = {
        {THING_PERSON, 128, 0, true},
        {THING_PERSON, 128, 0x02, false}, // never covered
        {THING_PERSON, -200, 0, false},   // below the levels: over all scenery
        {THING_VEHICLE, -200, 0, true},   // a vehicle there is still covered
    };
    for (const Case& c : cases) {
        clear_mission_state();
        set_bounds(0, 18, 250, 180);
        Thing* t =
            place(c.type == THING_PERSON ? reinterpret_cast<Thing*>(&mission_state.people[0])
                                         : reinterpret_cast<Thing*>(&mission_state.vehicles[0]),
                  c.type, cx * 256 + 128, cy * 256 + 128, 0, person_frame);
        t->z     = SWORD(c.z);
        t->flags = UBYTE(t->flags | c.flags);
        draw_map_view();
        draw_things();
        const ScreenPoint p = feet(t);
        EXPECT_EQ(work_pixel(p.x, p.y - 2) == kWallColour, c.covered)
            << "type " << int(c.type) << " z " << c.z << " flags " << int(c.flags);
        EXPECT_EQ(work_pixel(p.x, p.y - 2) == 12, !c.covered);
    }
}

TEST_F(ViewThings, AThingInABlockFourIsHiddenButStillUnderThePointer) {
    PersonRecord* p                   = person(0, mid_x() + 100, mid_y() + 100);
    const ScreenPoint at              = feet(p);
    level_of(p->x >> 8, p->y >> 8, 1) = 4;
    for (auto& row : dirty_cells)
        std::memset(row, 0, sizeof row);
    MMouseX = UWORD(at.x), MMouseY = UWORD(at.y - 10);
    const int before = work_pixel(at.x, at.y - 2);
    draw_things();
    EXPECT_EQ(work_pixel(at.x, at.y - 2), before);
    for (auto& row : dirty_cells)
        for (UBYTE c : row)
            EXPECT_EQ(c, 0);
    EXPECT_EQ(person_under_pointer, handle_of(p));
    EXPECT_EQ(thing_under_pointer, handle_of(p));
}

TEST_F(ViewThings, TheNearestThingOfEachKindIsUnderThePointer) {
    const int x = mid_x(), y = mid_y();
    PersonRecord* far_person  = person(0, x, y);
    PersonRecord* near_person = person(1, x + 40, y + 40);
    ItemRecord* item          = &mission_state.items[0];
    place(reinterpret_cast<Thing*>(item), THING_ITEM, x + 80, y + 80, 128, object_frame);
    EffectRecord* effect = &mission_state.effects[0];
    place(reinterpret_cast<Thing*>(effect), THING_EFFECT, x + 100, y + 100, 128, object_frame);
    const ScreenPoint p = feet(near_person);
    MMouseX = UWORD(p.x), MMouseY = UWORD(p.y - 12);
    draw_things();
    EXPECT_EQ(person_under_pointer, handle_of(near_person));
    EXPECT_EQ(item_under_pointer, handle_of(item));
    EXPECT_EQ(thing_under_pointer, handle_of(item)); // the nearest of all
    EXPECT_EQ(vehicle_under_pointer, 0);
    // Dead things are never under the pointer; the margins: people 4 pixels,
    // items 10.
    near_person->flags2 |= kThingDead;
    item->flags2 |= kThingDead;
    draw_things();
    EXPECT_EQ(person_under_pointer, handle_of(far_person));
    EXPECT_EQ(thing_under_pointer, handle_of(far_person));
    far_person->flags2  = 0;
    const ScreenPoint f = feet(far_person);
    struct Case {
        int dx, dy;
        bool hit;
    } cases[] = {{-12, -12, true}, {-13, -12, false}, {11, -12, true}, {12, -12, false},
                 {0, 3, true},     {0, 4, false},     {0, -28, true},  {0, -29, false}};
    for (const Case& c : cases) {
        MMouseX = UWORD(f.x + c.dx), MMouseY = UWORD(f.y + c.dy);
        draw_things();
        EXPECT_EQ(person_under_pointer == handle_of(far_person), c.hit) << c.dx << ", " << c.dy;
    }
}

TEST_F(ViewThings, AgentsAreDrawnInTheirOwnersColours) {
    // An agent of player 2 with colour 5: sprite 43 becomes 1121 + 40 + 2.
    players[2].colour   = 5;
    PersonRecord* agent = person(16, mid_x(), mid_y(), 128, variant_frame);
    agent->class_       = kClassAgent;
    PersonRecord* other = person(17, mid_x() + 300, mid_y() - 300, 128, variant_frame);
    draw_things();
    const ScreenPoint a = feet(agent), o = feet(other);
    EXPECT_EQ(work_pixel(a.x, a.y - 2), 14);
    EXPECT_EQ(work_pixel(o.x, o.y - 2), 9);
    // Without a variant in the table the element is not drawn.
    players[2].colour = 40;
    draw_map_view();
    draw_things();
    EXPECT_NE(work_pixel(a.x, a.y - 2), 14);
    EXPECT_NE(work_pixel(a.x, a.y - 2), 9);
    players[2].colour = 0;
}

TEST_F(ViewThings, FrameSoundsAreRequestedButNotSoundEighteen) {
    const UWORD loud  = add_frame(16, 24, {{kRed, -8, -24}}, 7);
    const UWORD quiet = add_frame(16, 24, {{kRed, -8, -24}}, 18);
    person(0, mid_x(), mid_y(), 128, loud);
    person(1, mid_x() + 200, mid_y(), 128, quiet);
    draw_things();
    EXPECT_EQ(sound_requests[7].pending, 1);
    EXPECT_EQ(sound_requests[7].priority, 127);
    EXPECT_EQ(sound_requests[18].pending, 0);
    draw_panel_frame(quiet, 10, 10);
    EXPECT_EQ(sound_requests[18].pending, 1);
}

TEST_F(ViewThings, AThingLeftOfTheViewIsNotDrawnAtAll) {
    // Its box ends left of x 128: none of its elements is drawn over the panel.
    for (int y = 0; y < 400; ++y)
        for (int p = 0; p < 4; ++p)
            std::memset(WScreen + p * 32000 + y * 80, 0, 16);
    // View column -1, row 10: the walk still visits its cell.
    PersonRecord* p      = person(0, 128 * (view_x + 9) + 20, 128 * (view_y + 11) + 20);
    const ScreenPoint at = feet(p);
    ASSERT_LT(at.x + 8, 128);
    draw_things();
    EXPECT_EQ(work_pixel(at.x, at.y - 2), 0);
}

TEST_F(ViewThings, TheWalkReachesTheFirstRowItReads) {
    // With the view this far up the walk's first run starts on cell (0, 6),
    // the first head it reads, and only that run passes cell (1, 5): what
    // stands there is drawn.
    set_bounds(0, 0, 200, 150);
    view_x              = 2;
    view_y              = 14;
    PersonRecord* first = person(0, 0x180, 5 * 256 + 0x80);
    draw_things();
    ASSERT_NE(draw_list[0].thing, nullptr);
    EXPECT_EQ(draw_list[0].thing, reinterpret_cast<Thing*>(first));
}

TEST_F(ViewThings, TheCollectionStopsAt391AndDamagedListsEnd) {
    for (int i = 0; i < 256; ++i)
        person(i, mid_x() + (i % 16) * 20, mid_y() + (i / 16) * 20);
    for (int i = 0; i < 200; ++i)
        place(reinterpret_cast<Thing*>(&mission_state.items[i]), THING_ITEM, mid_x() - 600 + i,
              mid_y(), 128, object_frame);
    draw_things();
    int n = 0;
    while (draw_list[n].thing != nullptr)
        ++n;
    EXPECT_EQ(n, 391);
    // A cell list that runs in a circle ends after the walk's limit.
    clear_mission_state();
    set_bounds(0, 18, 250, 180);
    PersonRecord* a = person(0, mid_x(), mid_y());
    PersonRecord* b = person(1, mid_x() + 10, mid_y());
    a->next         = handle_of(b);
    b->next         = handle_of(a);
    draw_things();
    n = 0;
    while (draw_list[n].thing != nullptr)
        ++n;
    EXPECT_EQ(n, 391);
}

TEST_F(ViewThings, DamagedAnimationIndexesDrawNothingOutsideTheFiles) {
    // A frame past the file, an element list that leads past it, a sprite
    // past the table and an element list that runs in a circle.
    const UWORD bad_element = add_frame(16, 24, {{kRed, -8, -24}});
    elements[size_t(frames[size_t(bad_element) * 8]) * 10 + 8] = 0xFF; // next element 255
    const UWORD bad_sprite = add_frame(16, 24, {{5000, -8, -24}, {kRed, 0, 0}});
    const UWORD circle     = add_frame(16, 24, {{kGrey, -8, -24}});
    const UWORD e = UWORD(frames[size_t(circle) * 8] | frames[size_t(circle) * 8 + 1] << 8);
    elements[size_t(e) * 10 + 8] = UBYTE(e);
    publish_anims();
    person(0, mid_x(), mid_y(), 128, 5000);
    person(1, mid_x() + 100, mid_y(), 128, bad_element);
    PersonRecord* s = person(2, mid_x() + 200, mid_y(), 128, bad_sprite);
    PersonRecord* c = person(3, mid_x() + 300, mid_y(), 128, circle);
    draw_things();
    EXPECT_EQ(work_pixel(feet(s).x + 2, feet(s).y + 2), 12); // the good element
    EXPECT_EQ(work_pixel(feet(c).x, feet(c).y - 2), 7);
    draw_frame(5000, 300, 200);
    draw_agent_markers(254, 0); // persons 256 and 257 do not exist
}

TEST_F(ViewThings, TheSelectedMarkerAnimatesAndTheOthersShowTheirFirstFrame) {
    // The selected marker steps on the frames the panel's counter holds a
    // multiple of four; the counter outlives a mission, so it is set here.
    panel_frame_counter = 0;

    const UWORD m0  = add_frame(16, 16, {{kRed, -8, -8}});
    const UWORD m0b = add_frame(16, 16, {{kGreen, -8, -8}});
    link_frames(m0, m0b);
    link_frames(m0b, m0);
    const UWORD m1  = add_frame(16, 16, {{kBlue, -8, -8}});
    const UWORD m1b = add_frame(16, 16, {{kGrey, -8, -8}});
    link_frames(m1, m1b);
    link_frames(m1b, m1);
    set_start(1951, m0);
    set_start(1952, m1);
    PersonRecord* a0 = person(0, mid_x(), mid_y());
    PersonRecord* a1 = person(1, mid_x() + 300, mid_y());
    a0->person_flags = a1->person_flags             = kPersonSquad;
    person(2, mid_x() + 600, mid_y())->person_flags = 0; // not in the squad: no marker
    // A marker whose first element has no sprite marks the box so far, 255
    // pixels right of and below the marker, before its sprite is drawn.
    set_start(1954, add_frame(16, 16, {{0, -8, -8}, {kGrey, -8, -8}}));
    PersonRecord* a3 = person(3, mid_x() - 300, mid_y());
    a3->person_flags = kPersonSquad;
    for (auto& row : dirty_cells)
        std::memset(row, 0, sizeof row);
    draw_agent_markers(0, 0);
    const ScreenPoint p3 = feet(a3);
    const int off_row = (p3.y - 32 + 255) / 16, off_col = (p3.x + 255 - 128) / 32;
    ASSERT_LT(off_row, kViewRows);
    ASSERT_LT(off_col, kViewColumns);
    EXPECT_EQ(dirty_cells[off_row][off_col], 3);
    EXPECT_EQ(work_pixel(p3.x, p3.y - 32), 7);
    const ScreenPoint p0 = feet(a0);
    EXPECT_EQ(work_pixel(p0.x, p0.y - 32), 12); // the first frame, 32 pixels up
    EXPECT_EQ(marker_frames[0], m0b);
    EXPECT_EQ(marker_frames[1], m1);
    EXPECT_EQ(marker_frames[2], 0);
    EXPECT_EQ(dirty_cells[(p0.y - 32) / 16][(p0.x - 128) / 32], 3);
    draw_agent_markers(0, 0);
    EXPECT_EQ(work_pixel(p0.x, p0.y - 32), 10);
    EXPECT_EQ(marker_frames[0], m0);
    // Selecting slot 1 resets slot 0's marker to its first frame.
    draw_agent_markers(0, 0);
    draw_agent_markers(0, 1);
    EXPECT_EQ(marker_frames[0], m0);
    EXPECT_EQ(marker_frames[1], m1b);
}

} // namespace
