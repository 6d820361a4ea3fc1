// The Weapons fixture of test_weapons.cpp and test_weapons_a.cpp.
#pragma once

#include "mission/items_carried.h"
#include "mission/weapons.h"
#include "test_people_fixture.h"

class Weapons : public PeopleWorld {};
