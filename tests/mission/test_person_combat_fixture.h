// The Combat fixture of test_person_combat.cpp and test_person_combat_a.cpp.
#pragma once

#include "mission/person_combat.h"
#include "mission/person_threats.h"
#include "mission/weapons.h"
#include "test_people_fixture.h"

// Builds the people world and zeroes the five global kill counters, again whenever a test calls
// SetUp between its cases.
class Combat : public PeopleWorld {
  protected:
    void SetUp() override {
        PeopleWorld::SetUp();
        civilians_killed = police_killed = guards_killed = criminals_killed = agents_killed = 0;
    }
};
