// The MissionState_ fixture of test_things.cpp and test_things_a.cpp.
#pragma once

#include "frontend/campaign.h"
#include "library/utils.h"
#include "mission/state.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

class MissionState_ : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_mission_state();
        network_game = 0;
    }
    Thing* thing(int person) { return reinterpret_cast<Thing*>(&mission_state.people[person]); }
    // The handles of a cell's list, head first.
    std::vector<UWORD> list_of(int column, int row) {
        std::vector<UWORD> out;
        for (UWORD h = cell_head(column, row); h != 0 && out.size() < 16; h = thing_at(h)->next)
            out.push_back(h);
        return out;
    }
};
