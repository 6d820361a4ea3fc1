// Edition A's own ends of a mission: the network game's.
#include "library/input.h"
#include "library/music.h"
#include "mission/mission_files.h"
#include "mission/objectives.h"
#include "test_objectives_fixture.h"
#include "tests/mission/test_people_fixture.h"
#include <cstring>
#include <functional>
#include <string>

namespace {

TEST_F(Objectives, ANetworkGameEndsThroughTheLeaveCommand) {
    network_game = 1;
    objective(0, OBJECTIVE_NONE, nullptr, 0);
    // In a network game Esc does not withdraw directly. It puts a leave command in record 0 and
    // the mission runs on.
    KeyOn[kKeyEsc] = 1;
    check_mission_status();
    EXPECT_EQ(command_records[0].command_code, CMD_LEAVE_MISSION);
    EXPECT_EQ(mission_flags, kMissionRunning);
    // Released so that the second half cannot issue the command again.
    KeyOn[kKeyEsc] = 0;

    command_records[0] = {};
    // One killed agent is enough for the win here, while slot 0 stays open.
    agents_killed      = 1;
    check_mission_status();
    EXPECT_EQ(mission_flags, kMissionRunning | kMissionWon);
    EXPECT_EQ(done_of(0), 0) << "objectives are not evaluated";
    EXPECT_EQ(command_records[0].command_code, 0);
}

TEST_F(Objectives, InANetworkGameOnlyFourDeadAgentsLose) {
    network_game = 1;
    kill(squad[0]);
    kill(squad[1]);
    check_mission_status();
    EXPECT_EQ(mission_flags, kMissionRunning) << "agents never deployed are not dead";
    // Deploys the remaining two agents only to kill them, which brings the dead to four.
    for (int i = 2; i < 4; ++i)
        kill(agent(0, i, centre(12), centre(12)));
    check_mission_status();
    EXPECT_EQ(mission_flags, kMissionRunning | kMissionLost);
    // After the same 577 ticks as in single play, the end is requested by command and the running
    // bit stays set.
    game_ticks += 577;
    check_mission_status();
    EXPECT_EQ(command_records[0].command_code, CMD_LEAVE_MISSION);
    EXPECT_EQ(mission_flags, kMissionRunning | kMissionLost);
}

} // namespace
