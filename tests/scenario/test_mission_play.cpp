// A mission's end and its situations in the whole game program, run in this
// process headless on a copy of the forged world with a game file the test
// writes (no computer players, every objective but the case's stored done). A
// host device watches the program at every host entry: the result lines, the
// sounds asked for, the music track, the world and the front end after the
// mission.
#include "frontend/campaign.h"
#include "frontend/front_end.h"
#include "library/input.h"
#include "library/music.h"
#include "library/screen.h"
#include "library/sound.h"
#include "mission/hud.h"
#include "mission/objectives.h"
#include "mission/person.h"
#include "mission/situation_music.h"
#include "mission/state.h"
#include "mission/statistics.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tests/support/png_read.h"
#include "tests/support/world_run.h"
#include "tools/forge/missions.h"

#include "host/machine.h"
#include "host/sound_drivers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr UBYTE kSoundWon  = 23;
constexpr UBYTE kSoundLost = 24;
constexpr UBYTE kKeyF10    = 0x44;

// What the watch saw of one run. Script times count mission frames as if a
// frame were one tick (the road turns them into ticks); the watch turns the
// ticks since the first frame back into script time by the frame's length it
// measures.
struct Watch {
    bool in_mission    = false;
    bool ended         = false;
    ULONG decided_tick = 0; // game_ticks when won or lost was first seen
    int decided_frame  = 0; // mission_ticks then
    ULONG ended_tick   = 0; // game_ticks when the running bit was first seen cleared
    ULONG ended_at     = 0; // its script time
    int frame          = -1;
    ULONG frame_tick   = 0;
    ULONG frame_length = 0; // ticks, measured over frames 5 to 10
    UBYTE flags_at_end = 0;
    std::string result[2]; // hud lines 1 and 2 in the result's last running frame
    bool sound_asked[256] = {};
    std::vector<int> tracks;         // the mission's music tracks in the order they came
    ULONG mission_start = 0;         // game_ticks of the first running frame
    bool debrief_next   = false;     // the front end was told to open on the debriefing
    std::map<ULONG, uint64_t> world; // a hash of the people at the script times asked for
    std::vector<ULONG> world_at;     // script times to hash at
};
Watch watch;

uint64_t people_hash() {
    uint64_t h           = 1469598103934665603ull;
    const UBYTE* p       = reinterpret_cast<const UBYTE*>(mission_state.people);
    const UBYTE* const e = p + sizeof mission_state.people;
    for (; p < e; ++p)
        h = (h ^ *p) * 1099511628211ull;
    return h;
}

std::string hud_line(int n) {
    return std::string(hud_text[n], kHudColumns);
}

void watch_tick(uint64_t) {
    Watch& w           = watch;
    const bool running = mission_flags & kMissionRunning;
    if (running && !w.in_mission) {
        w.in_mission    = true;
        w.mission_start = game_ticks;
    }
    if (!w.in_mission) return;
    if (w.ended) {
        if (front_end_entry == kEntryAfterMission) w.debrief_next = true;
        // Back in the front end's mode after the mission: F10 held quits.
        if (ScreenMode == kScreenMcga) KeyOn[kKeyF10] = 1;
        return;
    }
    for (int s = 0; s < kSoundRequests; ++s)
        if (sound_requests[s].pending) w.sound_asked[s] = true;
    if (current_track >= 0 && (w.tracks.empty() || w.tracks.back() != current_track))
        w.tracks.push_back(current_track);
    if (mission_flags & (kMissionWon | kMissionLost)) {
        if (w.decided_tick == 0) {
            w.decided_tick  = game_ticks;
            w.decided_frame = mission_state.mission_ticks;
        }
        if (running) {
            w.result[0] = hud_line(1);
            w.result[1] = hud_line(2);
        }
    }
    if (int(mission_state.mission_ticks) != w.frame) {
        // Frames 5 to 10, past the first frames' own pacing.
        w.frame = mission_state.mission_ticks;
        if (w.frame == 5) w.frame_tick = game_ticks;
        if (w.frame == 10) w.frame_length = (game_ticks - w.frame_tick + 2) / 5;
    }
    const ULONG now = w.frame_length ? (game_ticks - w.mission_start) / w.frame_length : 0;
    for (ULONG at : w.world_at)
        if (now == at && !w.world.count(at)) w.world[at] = people_hash();
    if (!running) {
        w.ended        = true;
        w.ended_tick   = game_ticks;
        w.ended_at     = now;
        w.flags_at_end = mission_flags;
    }
}

uint64_t watch_next(uint64_t now) {
    return now + 1;
}

// The track list with what came before the first frame's track left out.
bool tracks_in_order(const std::vector<int>& seen, std::vector<int> want) {
    size_t i = 0;
    for (int t : seen)
        if (i < want.size() && t == want[i]) ++i;
    return i == want.size();
}

class MissionPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = world.make();
        ASSERT_TRUE(why.empty()) << why;
        previous = fs::current_path();
        watch    = Watch{};
    }
    void TearDown() override {
        fs::current_path(previous);
        KeyOn[kKeyF10] = 0; // no later test starts with F10 held
    }

    // Mission 1's game file, plain, with every objective stored done and
    // without computer players; `edit` then sets the case in the forged
    // mission block (where moving a thing keeps its cell lists whole).
    void write_game_file(const std::function<void(MissionState&)>& edit) {
        forge_game_image(1);
        MissionState& m = mission_state;
        for (Objective& o : m.objectives)
            o = {1, OBJECTIVE_NONE, 0, 0, 0, 0};
        m.ai_settings.player_count = 0;
        edit(m);
        std::ofstream out(world.install() / "data/game01.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(&m), std::streamsize(sizeof m));
    }

    // `./main` with `options` and `script` (times from the mission's first
    // frame), watched. Its exit code.
    int run_main(const std::vector<std::string>& options, const std::string& script) {
        std::vector<ScriptEvent> events;
        std::string error;
        if (!script_parse(through_mission_road(script), events, error)) {
            ADD_FAILURE() << error;
            return -1;
        }
        fs::current_path(world.install());
        host_reset(world.drive_c().string());
        sound_reset(); // a program loads its sound drivers afresh
        script_start(events);
        mission_flags = 0; // what an earlier run in this process left
        host_add_device("mission watch", watch_tick, watch_next);
        std::vector<std::string> args = {"./main"};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int code = kalv_main(int(args.size()), argv.data());
        host_add_device("mission watch", nullptr, [](uint64_t) { return UINT64_MAX; });
        script_stop();
        fs::current_path(previous);
        return code;
    }

    std::string shot(const char* name) const { return (world.root() / name).string(); }

    WorldCopy world{"end"};
    fs::path previous;
};

// A living person of the city (above the players' slots) in the image.
int city_person(const MissionState& m) {
    for (int n = 64; n < kPeopleCount; ++n)
        if (m.people[n].type == THING_PERSON && !(m.people[n].flags2 & kThingDead)) return n;
    return -1;
}

TEST_F(MissionPlay, AWonMissionShowsItsResultAndRunsOnUntilSpaceIsPressedAndReleased) {
    write_game_file([](MissionState& m) {
        const PersonRecord& a = m.people[0]; // the evacuation point where the squad stands
        m.objectives[0]       = {0, OBJECTIVE_EVACUATE, 0, a.x, a.y, a.z};
    });
    // Space held from 500 to 520; the front end after the mission is left
    // by F10 held.
    ASSERT_EQ(run_main({}, "500 key 39 down\n520 key 39 up\n900 key 44 down\n"), 0);
    ASSERT_TRUE(watch.ended);
    EXPECT_EQ(watch.flags_at_end & (kMissionWon | kMissionLost | kMissionWithdrawn), kMissionWon);
    EXPECT_EQ(watch.result[0], "MISSION COMPLETE");
    EXPECT_EQ(watch.result[1], "  PRESS SPACE   ");
    EXPECT_TRUE(watch.sound_asked[kSoundWon]);
    // Won in the first frames; the world ran on until Space was released.
    EXPECT_LT(watch.decided_frame, 5);
    EXPECT_GE(watch.ended_at, 520u);
    EXPECT_LT(watch.ended_at, 560u);
    // The win's music played out before Space came, then the calm track.
    EXPECT_TRUE(tracks_in_order(watch.tracks, {TRACK_CALM, TRACK_WON, TRACK_CALM}))
        << ::testing::PrintToString(watch.tracks);
    // What follows is the front end's debriefing road.
    EXPECT_TRUE(watch.debrief_next);
}

TEST_F(MissionPlay, WithoutSpaceAWonMissionRunsOn) {
    write_game_file([](MissionState& m) {
        const PersonRecord& a = m.people[0];
        m.objectives[0]       = {0, OBJECTIVE_EVACUATE, 0, a.x, a.y, a.z};
    });
    watch.world_at = {300, 600};
    // F10 at 700 drops the mission and leaves the program.
    EXPECT_EQ(run_main({"/s"}, "700 key 44 down\n"), 0);
    EXPECT_NE(watch.decided_tick, 0u);
    EXPECT_TRUE(!watch.ended || watch.ended_at >= 700);
    ASSERT_EQ(watch.world.size(), 2u);
    EXPECT_NE(watch.world[300], watch.world[600]); // the city still moves
}

// How a lost mission ends: with music when its track stops, with /s after
// the fixed wait.
struct LossCase {
    const char* name;
    std::vector<std::string> options;
    ULONG min_wait, max_wait; // ticks from the loss to the end
};

class LostMission : public MissionPlay, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LostMission, EndsByItself) {
    const LossCase& c = GetParam();
    write_game_file([&](MissionState& m) {
        const int victim = city_person(m);
        ASSERT_GE(victim, 0);
        m.people[victim].flags2 |= kThingDead;
        m.objectives[0] = {0, OBJECTIVE_PROTECT, person_handle(victim), 0, 0, 0};
    });
    ASSERT_EQ(run_main(c.options, "2000 key 44 down\n"), 0);
    ASSERT_TRUE(watch.ended);
    EXPECT_EQ(watch.flags_at_end & (kMissionWon | kMissionLost | kMissionRunning), kMissionLost);
    EXPECT_EQ(watch.result[0], " MISSION FAILED ");
    const ULONG waited = watch.ended_tick - watch.decided_tick;
    EXPECT_GE(waited, c.min_wait);
    EXPECT_LE(waited, c.max_wait);
    if (c.options.empty()) {
        EXPECT_TRUE(watch.sound_asked[kSoundLost]);
        EXPECT_TRUE(tracks_in_order(watch.tracks, {TRACK_CALM, TRACK_LOST}))
            << ::testing::PrintToString(watch.tracks);
    }
    EXPECT_TRUE(watch.debrief_next);
}

INSTANTIATE_TEST_SUITE_P(
    MissionPlay, LostMission,
    ::testing::Values(
        LossCase{"WithMusicWhenTrack3Stops", {}, 100, kLossEndTicks},
        LossCase{"WithoutMusicAfter576Ticks", {"/s"}, kLossEndTicks + 1, kLossEndTicks + 20}),
    [](const ::testing::TestParamInfo<LossCase>& i) { return std::string(i.param.name); });

TEST_F(MissionPlay, EscWithdrawsFromARunningMission) {
    write_game_file([](MissionState& m) {
        m.objectives[0] = {0, OBJECTIVE_KILL_POLICE, 0, 0, 0, 0}; // open for long
    });
    ASSERT_EQ(run_main({"/s"}, "200 key 01 down\n210 key 01 up\n900 key 44 down\n"), 0);
    ASSERT_TRUE(watch.ended);
    EXPECT_EQ(watch.flags_at_end & (kMissionWon | kMissionLost | kMissionWithdrawn),
              kMissionWithdrawn);
    EXPECT_GE(watch.ended_at, 200u);
    EXPECT_LT(watch.ended_at, 215u);
    EXPECT_TRUE(watch.debrief_next);
}

TEST_F(MissionPlay, PStandsTheWorldAndThePictureStillUntilPressedAgain) {
    write_game_file(
        [](MissionState& m) { m.objectives[0] = {0, OBJECTIVE_KILL_POLICE, 0, 0, 0, 0}; });
    watch.world_at           = {250, 400, 700};
    const std::string script = "100 key 19 down\n110 key 19 up\n"
                               "250 shot " +
                               shot("paused1.png") + "\n400 shot " + shot("paused2.png") +
                               "\n500 key 19 down\n510 key 19 up\n"
                               "700 shot " +
                               shot("resumed.png") + "\n800 key 44 down\n";
    ASSERT_EQ(run_main({}, script), 0);
    ASSERT_EQ(watch.world.size(), 3u);
    EXPECT_EQ(watch.world[250], watch.world[400]);
    EXPECT_NE(watch.world[400], watch.world[700]);
    PngRgb a, b, c;
    ASSERT_TRUE(a.read(shot("paused1.png")));
    ASSERT_TRUE(b.read(shot("paused2.png")));
    ASSERT_TRUE(c.read(shot("resumed.png")));
    EXPECT_EQ(a.rgb, b.rgb);
    EXPECT_NE(b.rgb, c.rgb);
}

TEST_F(MissionPlay, EnemyAgentsNearTheSelectedAgentOnlyMakeTheMusicTense) {
    // Player 1's first agents, squad members, stand 4,070 east of agent 4:
    // within 4,096 of it, past it from agents 1 to 3 (64 apart on one row).
    write_game_file([](MissionState& m) {
        m.objectives[0]        = {0, OBJECTIVE_KILL_POLICE, 0, 0, 0, 0};
        const PersonRecord& a4 = m.people[3];
        const int first        = 8;
        for (int i = 0; i < 2; ++i) {
            PersonRecord& e = m.people[first + i];
            ASSERT_EQ(e.type, THING_PERSON);
            e.person_flags |= kPersonSquad;
            e.leader = 0;
            move_thing(reinterpret_cast<Thing*>(&e), SWORD(a4.x + 4070), a4.y, a4.z);
        }
    });
    // Agent 4's button (64..127, 100..145 of the panel) clicked at 300.
    ASSERT_EQ(run_main({}, "200 mouse 96 120\n300 button left down\n310 button left up\n"
                           "400 mouse 320 200\n600 key 44 down\n"),
              0);
    EXPECT_EQ(players[0].selected_agent, 3);
    EXPECT_TRUE(tracks_in_order(watch.tracks, {TRACK_CALM, TRACK_TENSE}))
        << ::testing::PrintToString(watch.tracks);
}

// Pixels that differ between two shots inside a box of the logical screen
// (which lies at rows 40..439 of a shot).
int differing_on_screen(const PngRgb& a, const PngRgb& b, int x0, int y0, int x1, int y1) {
    return differing(a, b, x0, y0 + 40, x1, y1 + 40);
}

TEST_F(MissionPlay, AScannerClickWalksTheSelectedAgentAndOnlyItsPanelFigureMoves) {
    PersonRecord start[4] = {};
    write_game_file([&](MissionState& m) {
        m.objectives[0] = {0, OBJECTIVE_KILL_POLICE, 0, 0, 0, 0};
        std::memcpy(start, m.people, sizeof start);
    });
    // A click 24 scanner pixels east of the cross-hair (64, 336): at the
    // opening zoom of 8 that is 768 east of agent 1. A walk cycle lasts four
    // frames, so shots four frames apart would all catch one pose; three
    // apart they catch every pose of the cycle.
    std::string script = "100 mouse 88 336\n110 button left down\n120 button left up\n";
    for (int i = 0; i < 4; ++i)
        script += std::to_string(140 + 3 * i) + " shot " +
                  shot(("walk" + std::to_string(i) + ".png").c_str()) + "\n";
    script += "600 key 44 down\n";
    ASSERT_EQ(run_main({"/s"}, script), 0);

    const PersonRecord& a = mission_state.people[0];
    EXPECT_GT(a.x - start[0].x, 512);
    EXPECT_LT(std::abs(a.y - start[0].y), 256);
    for (int n = 1; n < 4; ++n) {
        EXPECT_EQ(mission_state.people[n].x, start[n].x) << n;
        EXPECT_EQ(mission_state.people[n].y, start[n].y) << n;
    }

    PngRgb shots[4];
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(shots[i].read(shot(("walk" + std::to_string(i) + ".png").c_str()))) << i;
    // The agent panels: 1 and 2 on the top row, 3 and 4 below, 64 x 90 each.
    const int panel_x[4] = {0, 64, 0, 64}, panel_y[4] = {0, 0, 100, 100};
    int moved[4] = {};
    for (int i = 1; i < 4; ++i)
        for (int p = 0; p < 4; ++p)
            moved[p] += differing_on_screen(shots[0], shots[i], panel_x[p], panel_y[p],
                                            panel_x[p] + 64, panel_y[p] + 90);
    EXPECT_GT(moved[0], 0) << "the walking agent's figure animates";
    EXPECT_EQ(moved[1] + moved[2] + moved[3], 0) << "the idle agents' figures stand still";
}

} // namespace
