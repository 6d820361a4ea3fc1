// The MapQueries fixture of test_map.cpp and test_map_a.cpp.
#pragma once

#include "map_fixture.h"
#include "mission/state.h"
#include <gtest/gtest.h>

class MapQueries : public ::testing::Test {
  protected:
    void SetUp() override { clear_mission_state(); }
    void TearDown() override { map.unload(); }
    TestMap map;
};
