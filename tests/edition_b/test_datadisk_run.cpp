// Edition B's game program run in the test's process on a copy of the
// datadisk install, as the launcher leaves it (with c:/kalv/save made): the
// new campaign arms every agent with a pistol, mission 1 starts from the
// start command that the player set-up leaves in turn record 0, and Esc
// withdraws through the same record.
#include "edition_b/new_game.h"
#include "edition_b/turn_records.h"
#include "frontend/campaign.h"
#include "mission/command.h"
#include "mission/item.h"
#include "mission/statistics.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

TEST(DatadiskRun, MissionOneStartsFromTheTurnRecordAndEscWithdraws) {
    WorldCopy world{"datadisk"};
    ASSERT_FALSE(world.root().empty());
    const fs::path install = fs::path(KALV_BUILD_DIR) / "world" / "datadisk";
    ASSERT_TRUE(fs::exists(install / "main")) << install;
    fs::copy(install, world.install(), fs::copy_options::recursive);
    for (const char* program : {"intro", "vestel"})
        fs::remove(world.install() / program);
    fs::create_directories(world.drive_c() / "kalv" / "save");

    // Esc, then F10 held through the results: the program ends.
    const std::string script = "100 key 01 down\n"
                               "110 key 01 up\n"
                               "400 key 44 down\n";
    ASSERT_EQ(run_main_in_process(world, through_mission_road(script)), 0);

    EXPECT_TRUE(mission_flags & kMissionWithdrawn);
    EXPECT_FALSE(mission_flags & kMissionRunning);
    EXPECT_EQ(+turn_records[0].command_code, CMD_NONE);
    EXPECT_EQ(+players[0].cash, kRichCash); // the road names the company with the rich phrase
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const PersonRecord& agent = mission_state.people[i];
        EXPECT_EQ(agent.type, THING_PERSON);
        const ItemRecord* held = item_at(agent.first_item);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(+held->state, 2); // the pistol
        EXPECT_EQ(held->health, 12);
    }
}

} // namespace
