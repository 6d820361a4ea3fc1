// The Threats fixture of test_person_threats.cpp and test_person_threats_a.cpp.
#pragma once

#include "mission/person_threats.h"
#include "mission/weapons.h"
#include "test_people_fixture.h"

class Threats : public PeopleWorld {
  protected:
    // A level channel pinned so that its effect is the full value asked for.
    static void keen(LevelChannel& c) { c = {255, 127, 255, 127}; }
};
