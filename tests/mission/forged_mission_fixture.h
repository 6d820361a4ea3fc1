// A forged mission as its first command leaves it, without its files: the
// game image in the block and the city's map and tile kinds loaded.
#pragma once

#include "mission/mission_files.h"
#include "test_people_fixture.h"
#include "tools/forge/maps.h"
#include "tools/forge/missions.h"

class ForgedMissionWorld : public PeopleWorld {
  protected:
    void load_forged(int mission) {
        forged_map.unload();
        SetUp();
        const Bytes image = forge_game_image(mission);
        ASSERT_EQ(load_game_image(image.data(), ULONG(image.size())), nullptr);
        map.unload();
        ASSERT_EQ(forged_map.load(make_city(forged_map_number(mission))), nullptr);
        set_end_pointers();
        set_wind_start();
    }
    // The local squad deployed as the first command deploys it.
    void deploy_squad() {
        for (int i = 0; i < 4; ++i) {
            players[0].agents[i].team_position = UBYTE(i + 1);
            players[0].agents[i].health        = 16;
            players[0].agents[i].mods          = 0x0555;
        }
        deploy_team(0, 2);
    }
    void TearDown() override {
        forged_map.unload();
        PeopleWorld::TearDown();
    }

    ForgedMap forged_map;
};
