// Shared by the mission view tests: the hi-res work block in the arena, the
// video in mode 12h, a cleared mission with view bounds, a map whose columns
// live in the arena, a block file, and small animation and sprite files built
// entry by entry.
#pragma once

#include "frontend/campaign.h"
#include "host/dpmi.h"
#include "host/machine.h"
#include "host/video.h"
#include "library/blocks.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/tile_cache.h"
#include "library/utils.h"
#include "mission/anim.h"
#include "mission/map.h"
#include "mission/mission_files.h"
#include "mission/view.h"
#include "tests/support/forged_view.h"
#include "tests/support/map_memory.h"
#include "tests/support/work_block.h"
#include "tools/forge/maps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Puts the machine, the video and the mission globals into a known state before each test, and
// builds the data the view code reads through those globals. The fixture owns the storage: byte
// vectors for animations, arena blocks for the work block, map and sprites. The globals only point
// into it, so a helper that may resize a vector ends with publish_anims(). Derived fixtures run
// SetUp() first, add sprites, frames and a map, draw, then read colours back with the pixel
// helpers. TearDown() takes the globals off the storage before it goes.
class ViewWorld : public ::testing::Test {
  protected:
    UBYTE* block       = nullptr;
    UBYTE* map_block   = nullptr;
    UBYTE* sprite_data = nullptr;
    // One kind for each value a UBYTE block number can take, all 0 until a test changes an entry
    // through tile_kinds or kinds.
    std::vector<UBYTE> blocks_file, kinds = std::vector<UBYTE>(256, 0);
    ForgedMap city;
    ForgedBlocks city_blocks;
    std::vector<UBYTE> frames, elements, starts, sprite_table;

    void SetUp() override {
        host_reset();
        vga_reset();
        bios_set_video_mode(0x12);
        block          = attach_work_block(64);
        // The same offset into video memory that video_pixel() reads back from.
        PScreen        = lin_to_ptr(kVideoMemory + kHiresScreenOffset);
        CacheOriginCol = CacheOriginRow = 0;
        CurrentPointer                  = nullptr;
        MMouseX = 320, MMouseY = 200;
        std::memset(KeyOn, 0, sizeof KeyOn);
        clear_mission_state();
        // Set after clear_mission_state(), because the bounds are part of mission_state. A test
        // that clears the mission again has to set them again too.
        set_bounds(0, 18, 200, 150);
        view_x = view_y = 0;
        for (auto& row : dirty_cells)
            std::memset(row, 0, sizeof row);
        full_redraw = 0;
        std::memset(marker_frames, 0, sizeof marker_frames);
        tile_kinds = kinds.data();
        // Frame 0 and element 0: the empty frame, the end of every list.
        frames.assign(8, 0);
        elements.assign(10, 0);
        starts.clear();
        sprite_table.assign(6, 0); // sprite 0: none
        publish_anims();
    }
    // The globals outlive the fixture, so each one that points into its vectors or arena blocks is
    // set to null here. Otherwise the next test could start with pointers to freed storage.
    void TearDown() override {
        city.unload();
        city_blocks.unload();
        map_columns   = nullptr;
        tile_kinds    = nullptr;
        block_records = block_records_end = nullptr;
        anim_frames = anim_frames_end = anim_elements = anim_elements_end = anim_starts = nullptr;
        anim_starts_length                                                              = 0;
        mission_sprites = mission_sprites_end = nullptr;
        PScreen                               = nullptr;
        release_work_block(block);
        ScreenMode     = kScreenHires;
        CacheOriginCol = CacheOriginRow = 0;
        MouseSwap                       = 1;
        MouseOldW                       = 0;
        ScrSeg                          = nullptr;
        if (map_block) arena_free(map_block);
        if (sprite_data) arena_free(sprite_data);
    }

    static void set_bounds(int min_x, int min_y, int max_x, int max_y) {
        mission_state.view_bounds[0] = UWORD(min_x);
        mission_state.view_bounds[1] = UWORD(min_y);
        mission_state.view_bounds[2] = UWORD(max_x);
        mission_state.view_bounds[3] = UWORD(max_y);
    }

    // A forged city and its block set, loaded as the mission loads them.
    void load_city(int number) {
        // A failed ASSERT leaves only this helper, not the test that called it; the block set is
        // then not loaded.
        ASSERT_EQ(city.load(make_city(number)), nullptr);
        city_blocks.load();
    }

    // A vector may move its bytes when it grows, so the start and end pointers are taken afresh
    // after each change of size. Writing over existing bytes, as link_frames() does, needs no new
    // call.
    void publish_anims() {
        anim_frames         = frames.data();
        anim_frames_end     = frames.data() + frames.size();
        anim_elements       = elements.data();
        anim_elements_end   = elements.data() + elements.size();
        // An empty vector may still return a pointer that is not null, so an empty start table is
        // published as null explicitly.
        anim_starts         = starts.empty() ? nullptr : starts.data();
        anim_starts_length  = ULONG(starts.size());
        mission_sprites     = sprite_table.data();
        mission_sprites_end = sprite_table.data() + sprite_table.size();
    }
    // Low byte first. Negative offsets come out in two's complement: -8 is stored as F8 FF.
    static void put16(std::vector<UBYTE>& v, int value) {
        v.push_back(UBYTE(value));
        v.push_back(UBYTE(value >> 8));
    }
    // A frame with the given elements {sprite number, dx, dy}; returns its index.
    struct Element {
        int sprite, dx, dy, flags = 0;
    };
    // The elements go to the end of the list and are chained by index. Straight after SetUp() a
    // frame of two elements gets index 1; its elements are 1 and 2, element 1 names 2 as next, and
    // element 2 names 0, the end. An empty list leaves first at 0, so the frame draws from the
    // empty element.
    UWORD add_frame(int width, int height, std::initializer_list<Element> list, int sound = 0) {
        const UWORD index = UWORD(frames.size() / 8);
        UWORD first       = 0;
        const size_t n    = list.size();
        size_t k          = 0;
        for (const Element& e : list) {
            const UWORD at = UWORD(elements.size() / 10);
            if (k == 0) first = at;
            // Stored as a byte offset into the sprite table, whose entries are 6 bytes long:
            // sprite 41 becomes 246.
            put16(elements, e.sprite * 6);
            put16(elements, e.dx);
            put16(elements, e.dy);
            put16(elements, e.flags);
            put16(elements, ++k < n ? at + 1 : 0);
        }
        put16(frames, first);
        // Width and height take one byte each, so 255 is the largest size that survives.
        frames.push_back(UBYTE(width));
        frames.push_back(UBYTE(height));
        frames.push_back(UBYTE(sound));
        frames.push_back(0);
        put16(frames, index); // its own next
        publish_anims();
        return index;
    }
    // Overwrites bytes 6 and 7 of an existing frame record. Two frames linked to each other make a
    // loop of two steps.
    void link_frames(UWORD frame, UWORD next) {
        frames[size_t(frame) * 8 + 6] = UBYTE(next);
        frames[size_t(frame) * 8 + 7] = UBYTE(next >> 8);
    }
    // Two bytes for each animation, grown on demand: animation 1951 needs 3904 bytes. The gap is
    // filled with 0, which makes the skipped animations start on the empty frame.
    void set_start(int anim, UWORD frame) {
        if (starts.size() < size_t(2 * anim + 2)) starts.resize(size_t(2 * anim + 2), 0);
        starts[size_t(2 * anim)]     = UBYTE(frame);
        starts[size_t(2 * anim + 1)] = UBYTE(frame >> 8);
        publish_anims();
    }
    // Solid rectangles of one colour as planar sprites; returns the numbers.
    void make_sprites(const std::vector<std::pair<int, int>>& sizes_colours, int width = 16,
                      int height = 24) {
        std::vector<UBYTE> data;
        std::vector<ULONG> offsets;
        for (const auto& sc : sizes_colours) {
            offsets.push_back(ULONG(data.size()));
            // Eight pixels to a group, rounded up, and five bytes to a group: the mask, then one
            // byte for each plane. A 16 x 24 sprite takes 2 * 5 * 24 = 240 bytes.
            const int groups = (width + 7) / 8;
            for (int y = 0; y < height; ++y)
                for (int g = 0; g < groups; ++g) {
                    data.push_back(0); // all opaque
                    for (int p = 0; p < 4; ++p)
                        data.push_back((sc.second & (1 << p)) ? 0xFF : 0);
                }
        }
        // Pixels of an earlier call are freed while their table entries stay, so a test names all
        // its sprites in one call.
        if (sprite_data) arena_free(sprite_data);
        sprite_data = static_cast<UBYTE*>(arena_alloc(ULONG(data.size() + 16)));
        std::memcpy(sprite_data, data.data(), data.size());
        for (size_t i = 0; i < sizes_colours.size(); ++i) {
            const size_t at = size_t(sizes_colours[i].first) * 6;
            // Entries skipped by the growth are all zero, the same as sprite 0.
            if (sprite_table.size() < at + 6) sprite_table.resize(at + 6, 0);
            const ULONG address = ptr_to_lin(sprite_data) + offsets[i];
            // Copied bytewise because entries 6 bytes apart are not all aligned for a ULONG.
            std::memcpy(&sprite_table[at], &address, 4);
            sprite_table[at + 4] = UBYTE(width);
            sprite_table[at + 5] = UBYTE(height);
        }
        publish_anims();
    }

    // The colour of a pixel of a hi-res layout buffer.
    static int pixel(const UBYTE* buffer, int x, int y) { return planar_pixel(buffer, x, y); }
    static int work_pixel(int x, int y) { return planar_pixel(WScreen, x, y); }
    // Gathers one bit from each plane, plane 0 lowest. A row is 80 bytes and the leftmost pixel is
    // the high bit: x 10 is byte 1, mask 0x20.
    static int video_pixel(int x, int y) {
        int v = 0;
        for (int p = 0; p < 4; ++p)
            if (vga_plane(p)[kHiresScreenOffset + ULONG(y) * 80 + ULONG(x / 8)] & (0x80 >> (x % 8)))
                v |= 1 << p;
        return v;
    }
};
