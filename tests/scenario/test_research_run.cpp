// Research as a player meets it, in the game program run headless in this
// process: from a new campaign's world map through a briefing and team
// selection to the research screen, where the CLONE SHIELD (listed as
// MISCELLANEOUS) is put under research at funding 4; 48 paid hours later it
// is closed, offered on the right at its price and bought in team selection.
// And the clock in missions: a frame adds one tick (ten with the fast clock)
// to the time and the mission's duration, research advances every 42 frames,
// and a mission that crosses a day runs the same on two runs.
#include "edition_a/save_game.h"
#include "frontend/campaign.h"
#include "frontend/campaign_clock.h"
#include "frontend/item_lists.h"
#include "frontend/research_screen.h"
#include "frontend/save_game.h"
#include "mission/item.h"
#include "mission/state.h"
#include "mission/statistics.h"
#include "tests/support/block_hash.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tests/support/png_read.h"
#include "tests/support/temp_files.h"

#include "host/machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kCloneShield = 12; // weapon record; kind 13

std::string click(int t, int x, int y) {
    return std::to_string(t) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(t + 2) + " button left down\n" + std::to_string(t + 4) +
           " button left up\n";
}

// A key held for ten ticks: longer than a frame at the slowest pace.
std::string press(int t, const char* scan) {
    return std::to_string(t) + " key " + scan + " down\n" + std::to_string(t + 10) + " key " +
           scan + " up\n";
}

struct ResearchSeen {
    std::string path;
    SLONG cash = 0;
    ResearchProject project{};
    WeaponResearch shield{};
    UBYTE left_rows[3]{}; // the researchable weapons in the left list's first rows
    UWORD shields_carried = 0;
};
std::vector<ResearchSeen> research_seen;

void look_at_research(const std::string& path) {
    ResearchSeen s;
    s.path    = path;
    s.cash    = players[0].cash;
    s.project = research_project;
    s.shield  = weapon_research[kCloneShield];
    for (int r = 0; r < 3; ++r)
        s.left_rows[r] = researchable_in_row(kItemWeapon, r);
    for (const AgentSlot& a : players[0].agents)
        for (const WeaponSlot& w : a.weapons)
            s.shields_carried += w.kind == WEAPON_CLONE_SHIELD;
    research_seen.push_back(s);
}

TEST(ResearchRun, TheCloneShieldIsResearchedInFortyEightPaidHoursAndBought) {
    WorldCopy world{"research"};
    ASSERT_EQ(world.make(), "");
    research_seen.clear();
    auto shot = [&](int t, const char* name) {
        return std::to_string(t) + " shot " + (world.root() / name).string() + "\n";
    };
    // Title; BEGIN MISSION; ALASKA (region 0) and Enter; the briefing's
    // Enter; team selection's RESEARCH. The pointer rests low in the middle,
    // on no button and no list, between the events.
    const char* rest = " mouse 320 390\n";
    std::string script =
        press(100, "39") + press(300, "3c") + click(450, 74, 36) + press(470, "1c") +
        press(620, "1c") + click(770, 80, 240) + "780" + rest + shot(920, "research.png") +
        // MISCELLANEOUS (row 1), RESEARCH, FUNDING+ four times.
        click(930, 60, 103) + "940" + rest + shot(945, "opened.png") + click(950, 80, 170);
    for (int i = 0; i < 4; ++i)
        script += click(960 + 10 * i, 80, 222);
    script += std::string("1000") + rest + shot(1005, "funded.png");
    for (int i = 0; i < 7; ++i)
        script += press(1010 + 20 * i, "3d"); // F3 to pace 0: a frame a tick
    // 48 hours are 8,064 frames; then the shield's information on the right
    // (the twelfth available weapon), ACCEPT, and in team selection's EQUIP
    // list the same row, PURCHASE.
    script += shot(5000, "halfway.png") + shot(9800, "done.png") + click(9810, 560, 250) +
              std::string("9820") + rest + shot(9830, "info.png") + press(9840, "1c") +
              shot(10000, "team.png") + click(10010, 560, 250) + click(10030, 560, 330) +
              std::string("10040") + rest + shot(10050, "bought.png") + "10070 key 44 down\n";
    const int code = run_main_in_process(world, script, look_at_research);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(research_seen.size(), 8u);
    const ResearchSeen &opened = research_seen[1], &funded = research_seen[2];
    const ResearchSeen &halfway = research_seen[3], &done = research_seen[4];
    const ResearchSeen &info = research_seen[5], &team = research_seen[6];
    const ResearchSeen& bought = research_seen[7];

    EXPECT_EQ(+research_seen[0].left_rows[1], kCloneShield + 1);
    EXPECT_EQ(+funded.project.type, +kProjectWeapon);
    EXPECT_EQ(+funded.project.index, kCloneShield);
    EXPECT_EQ(+funded.project.funding, 4);
    EXPECT_EQ(+funded.project.graph[0], 0) << "an hour passed before the funding was raised";
    EXPECT_GT(+halfway.project.graph[10], 0);
    EXPECT_EQ(+halfway.project.funding, 4);

    // 48 paid hours at 50 points each (2,500 an hour: 120,000 in all), then
    // closed: the project idle, the shield available at its price.
    for (int h = 0; h < 48; ++h)
        ASSERT_EQ(+done.shield.graph[h], 50 * (h + 1)) << "hour " << h;
    EXPECT_EQ(+done.shield.graph[48], 0);
    EXPECT_EQ(+done.shield.state, kResearchAvailable);
    EXPECT_EQ(+done.shield.price, 20000);
    EXPECT_EQ(+done.project.type, +kProjectNone);
    EXPECT_EQ(+done.project.status, +kProjectIdle);
    EXPECT_EQ(+done.project.funding, kUnfunded);
    EXPECT_EQ(+done.left_rows[1], 0); // the left list dropped it

    // Team selection sold it for 20,000.
    EXPECT_EQ(+team.shields_carried, 0);
    EXPECT_EQ(+bought.shields_carried, 1);
    EXPECT_EQ(+bought.cash, team.cash - 20000);

    // The pictures: the item view replaced the list; the left list lost its
    // second row; the right panel showed the shield's information; team
    // selection's list showed it.
    PngRgb research, open_view, funded_png, done_png, info_png;
    ASSERT_TRUE(research.read(research_seen[0].path));
    ASSERT_TRUE(open_view.read(opened.path));
    ASSERT_TRUE(funded_png.read(funded.path));
    ASSERT_TRUE(done_png.read(done.path));
    ASSERT_TRUE(info_png.read(info.path));
    EXPECT_GT(differing(research, open_view, 8, 50, 72, 104), 50);     // MIN/MAX FUNDING, buttons
    EXPECT_EQ(differing(funded_png, done_png, 8, 42, 72, 48), 0);      // HEAVY stays in row 0
    EXPECT_GT(differing(funded_png, done_png, 8, 49, 72, 55), 10);     // MISCELLANEOUS has gone
    EXPECT_GT(differing(funded_png, done_png, 100, 52, 224, 178), 20); // the graph went with it
    EXPECT_GT(differing(done_png, info_png, 250, 52, 314, 170), 50);   // the information panel
    (void)info;
}

// ---- The clock in missions ----------------------------------------------------------

// What a watch saw at every mission frame.
struct FrameSeen {
    SLONG time;
    ULONG duration;
    UWORD day;
    int research_cells;
};
std::vector<FrameSeen> frames;
uint64_t hash_at_frame   = 0;
constexpr int kHashFrame = 240;
int last_frame           = -1;

void watch_mission(uint64_t) {
    if (!(mission_flags & kMissionRunning)) return;
    const int f = int(mission_state.mission_ticks);
    if (f == last_frame) return;
    last_frame = f;
    int cells  = 0;
    while (cells < kGraphCells && research_project.graph[cells] != 0)
        ++cells;
    frames.push_back({players[0].time_of_day, mission_duration, players[0].day, cells});
    if (f == kHashFrame) hash_at_frame = block_hash();
}

// Lays the road's save, as `edit` changes the new campaign, into the road's
// slot of the world's drive C.
void lay_save(const WorldCopy& world, const std::function<void()>& edit);

void name_company(const char* name) {
    std::memset(players[0].company_name, 0, sizeof players[0].company_name);
    std::memcpy(players[0].company_name, name, std::strlen(name));
}

// Runs the road into mission 1 from a campaign `edit` makes, for `mission`
// frames, watched.
void run_mission(const std::function<void()>& edit, int mission) {
    WorldCopy world{"missionclock"};
    ASSERT_EQ(world.make(), "");
    lay_save(world, edit);
    frames.clear();
    hash_at_frame = 0;
    last_frame    = -1;
    mission_flags = 0;
    host_add_device("mission clock watch", watch_mission, [](uint64_t now) { return now + 1; });
    const int code = run_main_in_process(
        world, through_mission_road(std::to_string(mission) + " key 44 down\n"));
    host_add_device("mission clock watch", nullptr, [](uint64_t) { return UINT64_MAX; });
    EXPECT_EQ(code, 0);
}

// A project of LEGS V2 under way at funding 0, at a cost of 1 an hour.
void legs_project() {
    mod_research[1].state         = kResearchOpen;
    mod_research[1].cost_per_hour = 1;
    start_research(kProjectMod, 1);
}

TEST(MissionClock, AFrameIsATickOfTheClockAndAnHourIs42Frames) {
    run_mission(
        [] {
            name_company("OPEN ALL DOORS");
            legs_project();
        },
        400);
    ASSERT_GT(frames.size(), 300u);
    std::vector<size_t> hours; // the frames at which research advanced
    for (size_t i = 1; i < frames.size(); ++i) {
        const FrameSeen &a = frames[i - 1], &b = frames[i];
        ASSERT_EQ(b.day, a.day) << "frame " << i; // the day stays within 400 frames
        EXPECT_EQ(b.time - a.time, 1) << "frame " << i;
        EXPECT_EQ(b.duration - a.duration, 1u) << "frame " << i;
        if (b.research_cells == a.research_cells) continue;
        EXPECT_EQ(b.research_cells, a.research_cells + 1) << "frame " << i;
        hours.push_back(i);
    }
    ASSERT_GE(hours.size(), frames.size() / 42 - 1);
    for (size_t h = 1; h < hours.size(); ++h)
        EXPECT_EQ(hours[h] - hours[h - 1], 42u) << "hour " << h;
}

TEST(MissionClock, TheFastClockAddsTenTicksAFrame) {
    // Region 9's mission 1 may be chosen while another company holds it.
    run_mission(
        [] {
            name_company("CLOCKWORK HURRY");
            regions[9].owner = 1;
            legs_project();
        },
        200);
    ASSERT_GT(frames.size(), 150u);
    int turns = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        const FrameSeen &a = frames[i - 1], &b = frames[i];
        if (b.day != a.day) { // the frame that turns the day adds nothing
            ++turns;
            EXPECT_EQ(b.duration, a.duration) << "frame " << i;
            continue;
        }
        EXPECT_EQ(b.time - a.time, 10) << "frame " << i;
        EXPECT_EQ(b.duration - a.duration, 10u) << "frame " << i;
    }
    EXPECT_GE(turns, 1);
    // An hour is 42 ticks: about one every four frames.
    EXPECT_GE(frames.back().research_cells - frames.front().research_cells,
              int(frames.size()) * 10 / 42 - 2);
}

TEST(MissionClock, AMissionThatCrossesADayRunsTheSameTwice) {
    // The team's ACCEPT quarters the time: 4000 screen ticks are 1000 of the
    // mission's 1008, so the day turns within the mission's first frames.
    uint64_t hashes[2] = {};
    UWORD days[2]      = {};
    for (int run = 0; run < 2; ++run) {
        run_mission(
            [] {
                name_company("OPEN ALL DOORS");
                players[0].time_of_day = 3900;
            },
            kHashFrame + 20);
        ASSERT_GT(frames.size(), size_t(kHashFrame)) << run;
        hashes[run] = hash_at_frame;
        days[run]   = frames.back().day;
        EXPECT_EQ(frames.back().day, frames.front().day + 1) << "run " << run;
    }
    EXPECT_NE(hashes[0], 0u);
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(days[0], days[1]);
}

// Two machines play a network mission whose times of day differ: the second
// machine's company (the stashed record a network game plays with) stands
// late in its day, so its clock turns a day in the mission's first hundred
// frames and the first one's does not. The state checksums the machines
// exchange every frame stay equal: a network day changes only the date.
TEST(MissionClock, NetworkMachinesWhoseDaysTurnAtOtherTimesStayInStep) {
    TempDir meeting("netday");
    WorldCopy worlds[2] = {WorldCopy{"netday"}, WorldCopy{"netday"}};
    for (int m = 0; m < 2; ++m) {
        ASSERT_EQ(worlds[m].make(), "");
        // 3,800 screen ticks and team selection's frames, quartered at its
        // ACCEPT: about 990 of the mission's 1,008.
        lay_save(worlds[m], [m] { players[kCorporations].time_of_day = m == 0 ? 0 : 3800; });
    }
    // Title; LOAD AND SAVE GAME, the road's slot, LOAD; MULTIPLAYER GAME, team
    // ACCEPT, level 3, ACCEPT; the join; 600 ticks of the mission.
    const std::string script = "100 key 39 down\n110 key 39 up\n300 key 3d down\n310 key 3d up\n"
                               "450 mouse 300 327\n460 button left down\n470 button left up\n"
                               "500 mouse 96 359\n510 button left down\n520 button left up\n"
                               "700 key 3e down\n710 key 3e up\n850 key 1c down\n860 key 1c up\n"
                               "1020 key 04 down\n1030 key 04 up\n1100 key 1c down\n"
                               "1110 key 1c up\n2300 exit\n";
    ProgramRun runs[2];
    std::vector<std::thread> threads;
    for (int m = 0; m < 2; ++m)
        threads.emplace_back([&, m] {
            const fs::path file = worlds[m].root() / "input.script";
            write_file(file, script);
            auto env = headless_env(worlds[m].drive_c().string(), file.string(), "none");
            env.push_back("KALV_NET=dir=" + meeting.path().string() +
                          ";log=" + (worlds[m].root() / "net.log").string());
            runs[m] = run_program(worlds[m].install(), "main", {"/nNETDAY"}, env,
                                  worlds[m].root() / "out.txt");
        });
    for (std::thread& t : threads)
        t.join();
    // The sync word of every command record sent (25 bytes; bytes 19 and 20).
    std::vector<unsigned> sync[2];
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(runs[m].exit_code, 0) << runs[m].out;
        std::ifstream in(worlds[m].root() / "net.log");
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string send, from, to, hex;
            int length = 0;
            words >> send >> from >> to >> length >> hex;
            if (length != 25 || hex.size() != 50) continue;
            sync[m].push_back(unsigned(std::stoul(hex.substr(38, 4), nullptr, 16)));
        }
    }
    const size_t n = std::min(sync[0].size(), sync[1].size());
    ASSERT_GT(n, 150u);
    for (size_t f = 0; f < n; ++f)
        ASSERT_EQ(sync[0][f], sync[1][f]) << "frame " << f;
}

void lay_save(const WorldCopy& world, const std::function<void()>& edit) {
    mission_state.random_seed = 1;
    new_game();
    edit();
    static SaveGame save;
    capture_save_game(save, "CLOCK");
    const fs::path dir = world.drive_c() / (kSaveDir + 3);
    fs::create_directories(dir);
    std::ofstream(dir / "09.gam", std::ios::binary)
        .write(reinterpret_cast<const char*>(&save), sizeof save);
}

} // namespace
