// Edition B's game program on a copy of the datadisk install, as the
// launcher leaves it (with c:/kalv/save made). In the test's process: the new
// campaign arms every agent with a pistol, mission 1 starts from the start
// command that the player set-up leaves in turn record 0, the first agent
// fires two rounds at the pistol target, E+R+S fills the pistols again, and
// Esc withdraws through the same record; the frame whose command step runs a
// leave command still moves the world. As a process of its own, twice: the
// front end's whole road from the menu through a save of the new campaign,
// mission 1 (the same rounds and redeployment, as the panel and the
// debriefing show them) to a second save and QUIT TO DOS, and the Spanish
// build's menu.
#include "edition_b/new_game.h"
#include "edition_b/save_game.h"
#include "edition_b/turn_records.h"
#include "frontend/campaign.h"
#include "host/machine.h"
#include "mission/command.h"
#include "mission/item.h"
#include "mission/statistics.h"
#include "tests/support/datadisk_road.h"
#include "tests/support/png_read.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What memory held as each picture of an in-process run was taken, by the
// picture's file name.
struct Sight {
    int rounds[4]       = {}; // each agent's first item's rounds
    SWORD target_health = 0;
    ULONG fired = 0, hit = 0;
};
std::map<std::string, Sight> sights;
int target_number = -1;

void look(const std::string& path) {
    Sight& s = sights[fs::path(path).filename().string()];
    for (int i = 0; i < 4; ++i) {
        const ItemRecord* held = item_at(mission_state.people[i].first_item);
        s.rounds[i]            = held != nullptr ? held->health : -1;
    }
    s.target_health = mission_state.people[target_number].health;
    s.fired         = shots_fired;
    s.hit           = shots_hit;
}

TEST(DatadiskRun, MissionOneStartsFromTheTurnRecordFiresRedeploysAndEscWithdraws) {
    WorldCopy world{"datadisk"};
    lay_datadisk(world);
    const fs::path shots = world.root() / "shots";
    fs::create_directories(shots);
    const MissionOne& one = mission_one();
    ASSERT_GE(one.target, 0);
    target_number = one.target;

    // Two rounds and a redeployment; Esc, then F10 held through the results:
    // the program ends.
    Script s;
    const MissionRoad road = mission_road();
    s.add_from(0, road.events);
    MissionSteps m(s, road.arrival);
    pistol_steps(m, shots);
    m.at(100, "key 01 down");
    m.at(110, "key 01 up");
    m.at(150, "key 44 down");
    sights.clear();
    as_a_program_starts();
    ASSERT_EQ(run_main_in_process(world, s.text(), look), 0);

    EXPECT_TRUE(mission_flags & kMissionWithdrawn);
    EXPECT_FALSE(mission_flags & kMissionRunning);
    EXPECT_EQ(+turn_records[0].command_code, CMD_NONE);
    // The road names the company with the rich phrase; the pistol's rounds
    // cost nothing.
    EXPECT_EQ(+players[0].cash, kRichCash);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const PersonRecord& agent = mission_state.people[i];
        EXPECT_EQ(agent.type, THING_PERSON);
        const ItemRecord* held = item_at(agent.first_item);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(+held->state, 2); // the pistol
        EXPECT_EQ(held->health, 12);
    }
    // The first agent's two rounds: one hits the target, which loses health.
    ASSERT_EQ(sights.count("fired.png"), 1u);
    const Sight& fired = sights.at("fired.png");
    EXPECT_EQ(fired.rounds[0], 10);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(fired.rounds[i], 12) << i;
    EXPECT_EQ(fired.fired, 2u);
    EXPECT_EQ(fired.hit, 1u);
    EXPECT_LT(fired.target_health, one.target_health);
    // E+R+S: every pistol full again.
    ASSERT_EQ(sights.count("redeployed.png"), 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sights.at("redeployed.png").rounds[i], 12) << i;
}

// A leave command put into turn record 0 at a mission frame, and the random
// seed around it: every world update draws the wind's drift, so the seed
// tells whether the world moved. Sampled at every host entry: the last value
// while the mission ran, and the first after its running bit cleared.
struct LeaveWatch {
    ULONG leave_at = 20;
    bool ran = false, left = false, cleared = false;
    UWORD last_running = 0, at_clear = 0;
} leave_watch;

void leave_watch_tick(uint64_t) {
    LeaveWatch& w = leave_watch;
    if (mission_flags & kMissionRunning) {
        w.ran          = true;
        w.last_running = mission_state.random_seed;
        if (!w.left && mission_state.mission_ticks >= w.leave_at &&
            turn_records[0].command_code == CMD_NONE) {
            turn_records[0].command_code = CMD_LEAVE_MISSION;
            w.left                       = true;
        }
    } else if (w.ran && !w.cleared) {
        w.cleared  = true;
        w.at_clear = mission_state.random_seed;
    }
}

uint64_t leave_watch_next(uint64_t now) {
    return now + 1; // every host entry
}

// The leave command clears the running bit in a frame's command step; that
// frame still moves the world, as every frame of this edition does.
TEST(DatadiskRun, TheFrameThatRunsTheLeaveCommandStillMovesTheWorld) {
    WorldCopy world{"datadisk-leave"};
    lay_datadisk(world);
    Script s;
    const MissionRoad road = mission_road();
    s.add_from(0, road.events);
    MissionSteps m(s, road.arrival);
    m.at(100, "key 44 down"); // F10 held through the results: the program ends
    as_a_program_starts();
    mission_flags = 0; // what an earlier program left must not pass for this mission
    leave_watch   = LeaveWatch{};
    host_add_device("leave watch", leave_watch_tick, leave_watch_next);
    const int code = run_main_in_process(world, s.text());
    host_add_device("leave watch", nullptr, nullptr); // off
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(leave_watch.left);
    ASSERT_TRUE(leave_watch.cleared);
    EXPECT_TRUE(mission_flags & kMissionWithdrawn);
    EXPECT_NE(leave_watch.at_clear, leave_watch.last_running);
}

constexpr int kSlotX = 300, kFirstSlotY = 111, kSlotStep = 24;
constexpr int kSaveButtonX = 198, kButtonY = 359;

// The load/save screen from the menu at `t`: slot `slot` and SAVE.
void save_into(Script& s, int t, int slot) {
    s.press(t, "3d"); // F3
    s.click(t + 170, kSlotX, kFirstSlotY + kSlotStep * slot);
    s.click(t + 250, kSaveButtonX, kButtonY);
}

// The front end's road of the whole check: the menu (F6 does nothing), a
// save of the new campaign in slot 2, the road into mission 1, Esc, the
// debriefing, ACCEPT, the world map, MENU, a save in slot 3, and F5.
// Pictures go to `shots`.
std::string whole_road(const fs::path& shots) {
    Script s;
    s.press(100, "39"); // the title
    s.shot(290, shots / "menu.png");
    s.press(300, "40"); // F6
    s.shot(400, shots / "menu-f6.png");
    s.press(450, "3d"); // F3
    s.shot(600, shots / "load-save.png");
    s.click(620, kSlotX, kFirstSlotY + kSlotStep * 2);
    s.click(700, kSaveButtonX, kButtonY);
    // The road starts on the menu as the title leaves it.
    constexpr int kRoadStart = 800;
    const MissionRoad road   = mission_road();
    s.add_from(kRoadStart, road.events);
    const int first_frame = kRoadStart + road.arrival;
    MissionSteps m(s, first_frame);
    m.shot(10, shots / "mission.png");
    pistol_steps(m, shots);
    const int esc = m.tick(100);
    s.press(esc, "01");
    s.shot(esc + 300, shots / "debriefing.png");
    s.press(esc + 350, "1c"); // ACCEPT
    s.shot(esc + 600, shots / "world-map.png");
    s.press(esc + 650, "01"); // MENU
    s.shot(esc + 850, shots / "menu-again.png");
    save_into(s, esc + 900, 3);
    s.press(esc + 1400, "3f"); // F5: QUIT TO DOS
    s.shot(esc + 1700, shots / "still-running.png");
    s.at(esc + 1800, "exit");
    return s.text();
}

std::map<std::string, std::vector<uint8_t>> files_in(const fs::path& dir) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = read_file_bytes(e.path());
    return files;
}

// Every roster slot of every corporation (all 18, empty ones too) lists the
// pistol with its 12 rounds and nothing after it.
void expect_pistols(const PlayerRecord& rec) {
    for (int j = 0; j < kRosterSlots; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(+rec.agents[j].weapons[0].kind, 2);
        EXPECT_EQ(+rec.agents[j].weapons[0].ammo, 12);
        EXPECT_EQ(+rec.agents[j].weapons[1].kind, 0);
    }
}

// The length of weapon button 1's ammunition bar in a mission picture: its
// pixels in the colour of a full bar, `ink`.
int ammo_bar(const PngRgb& p, uint32_t ink) {
    int n = 0;
    for (int x = kAmmoBarX; x < kAmmoBarX + kAmmoBarFull; ++x)
        n += p.at(x, kAmmoBarRow) == ink;
    return n;
}

// The bar of a weapon holding `rounds` of 12.
int bar_for(int rounds) {
    return (rounds + 1) * kAmmoBarFull / 13;
}

// The glyphs of a figure in the debriefing's right-hand column (logical
// x 320 on) on the line at logical y: runs of picture columns that hold the
// text's colour (the brightest in the line), each column as a row mask.
using Glyph = std::vector<uint32_t>;
std::vector<Glyph> figure_glyphs(const PngRgb& p, int logical_y) {
    constexpr int kColumn = 160, kRows = 7;
    const int top = logical_y / 2;
    uint32_t ink  = 0;
    int brightest = -1;
    for (int y = top; y < top + kRows; ++y)
        for (int x = kColumn; x < p.w; ++x) {
            const uint32_t c = p.at(x, y);
            const int light  = int((c >> 16) + ((c >> 8) & 0xFF) + (c & 0xFF));
            if (light > brightest) brightest = light, ink = c;
        }
    std::vector<Glyph> glyphs;
    Glyph glyph;
    for (int x = kColumn; x <= p.w; ++x) {
        uint32_t rows = 0;
        for (int r = 0; x < p.w && r < kRows; ++r)
            rows |= uint32_t(p.at(x, top + r) == ink) << r;
        if (rows != 0) {
            glyph.push_back(rows);
        } else if (!glyph.empty()) {
            glyphs.push_back(glyph);
            glyph.clear();
        }
    }
    return glyphs;
}

struct RoadRun {
    ProgramRun run;
    std::map<std::string, std::vector<uint8_t>> shots, saves;
    // Weapon button 1's bar at the mission's start, after the two rounds and
    // after the redeployment.
    int bar_start = 0, bar_fired = 0, bar_redeployed = 0;
    // The debriefing's figures: hit accuracy and guards killed.
    std::vector<Glyph> accuracy, guards_killed;
};

RoadRun run_whole_road(const std::string& tag) {
    WorldCopy world{tag};
    lay_datadisk(world);
    const fs::path shots = world.root() / "shots";
    fs::create_directories(shots);
    RoadRun r;
    r.run   = run_world_program(world, "main", {"/s"}, whole_road(shots));
    r.shots = files_in(shots);
    r.saves = files_in(world.drive_c() / "kalv" / "save");
    PngRgb start, fired, redeployed, debriefing;
    if (start.read((shots / "mission.png").string()) &&
        fired.read((shots / "fired.png").string()) &&
        redeployed.read((shots / "redeployed.png").string())) {
        const uint32_t full = start.at(kAmmoBarX, kAmmoBarRow);
        r.bar_start         = ammo_bar(start, full);
        r.bar_fired         = ammo_bar(fired, full);
        r.bar_redeployed    = ammo_bar(redeployed, full);
    }
    if (debriefing.read((shots / "debriefing.png").string())) {
        r.accuracy      = figure_glyphs(debriefing, 260);
        r.guards_killed = figure_glyphs(debriefing, 232);
    }
    return r;
}

TEST(DatadiskRun, TheFrontEndSavesTheNewCampaignPlaysMissionOneAndQuitsTwiceAlike) {
    const RoadRun first = run_whole_road("datadisk_road1");
    ASSERT_EQ(first.run.exit_code, 0) << first.run.out;
    EXPECT_EQ(first.shots.count("still-running.png"), 0u) << "F5 did not quit";
    for (const char* shot : {"menu.png", "menu-f6.png", "load-save.png", "mission.png", "fired.png",
                             "redeployed.png", "debriefing.png", "world-map.png", "menu-again.png"})
        EXPECT_EQ(first.shots.count(shot), 1u) << shot;
    EXPECT_EQ(first.shots.at("menu.png"), first.shots.at("menu-f6.png")) << "F6 changed the menu";

    // Mission 1: two rounds gone from the first agent's pistol on the panel,
    // full again after E+R+S; of the two rounds one hit (the debriefing's
    // accuracy reads 50%: a figure, 0, a figure other than 0), none killed.
    EXPECT_EQ(first.bar_start, kAmmoBarFull);
    EXPECT_EQ(first.bar_fired, bar_for(10));
    EXPECT_EQ(first.bar_redeployed, kAmmoBarFull);
    ASSERT_EQ(first.guards_killed.size(), 1u);
    const Glyph& zero = first.guards_killed[0];
    ASSERT_GE(first.accuracy.size(), 3u);
    EXPECT_NE(first.accuracy[0], zero);
    EXPECT_EQ(first.accuracy[1], zero);
    EXPECT_NE(first.accuracy[2], zero);

    // Slot 2: a new campaign as it stands, no fee taken.
    ASSERT_EQ(first.saves.count("02.gam"), 1u);
    ASSERT_EQ(first.saves.at("02.gam").size(), 28247u);
    static SaveGame fresh;
    std::memcpy(&fresh, first.saves.at("02.gam").data(), sizeof fresh);
    for (int i = 0; i < kCorporations; ++i) {
        SCOPED_TRACE(i);
        const PlayerRecord& rec = fresh.players[i];
        EXPECT_EQ(+rec.cash, kStartingCash);
        EXPECT_EQ(+rec.day, 1);
        EXPECT_EQ(+rec.year, 85);
        EXPECT_EQ(+rec.control, i == 0 ? kControlHuman : kControlComputer);
        expect_pistols(rec);
    }
    for (const RegionRecord& r : fresh.regions) {
        EXPECT_GE(+r.owner, 1);
        EXPECT_LE(+r.owner, 7);
        EXPECT_EQ(+r.tax, 30);
    }
    for (int i = 0; i < kWeaponResearchCount; ++i)
        EXPECT_EQ(+fresh.weapon_research[i].state, starting_weapon_states[i]) << i;
    for (int i = 0; i < kModResearchCount; ++i)
        EXPECT_EQ(+fresh.mod_research[i].state, starting_mod_states[i]) << i;
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(+fresh.team_slots[p], p);

    // Slot 3: the rich company after the withdrawal, less a tenth as the fee
    // (the pistol's rounds cost nothing); a withdrawal keeps the roster's
    // weapons.
    ASSERT_EQ(first.saves.count("03.gam"), 1u);
    static SaveGame later;
    ASSERT_EQ(first.saves.at("03.gam").size(), sizeof later);
    std::memcpy(&later, first.saves.at("03.gam").data(), sizeof later);
    EXPECT_EQ(+later.players[0].cash, 90000000);
    EXPECT_STREQ(later.players[0].company_name, kRoadCompanyName);
    expect_pistols(later.players[0]);

    const RoadRun second = run_whole_road("datadisk_road2");
    EXPECT_EQ(second.run.exit_code, 0);
    EXPECT_TRUE(first.shots == second.shots) << "the pictures differ between two runs";
    EXPECT_TRUE(first.saves == second.saves) << "the saves differ between two runs";
}

// The Spanish build's menu and load/save screen, with the language option
// and without, against the three-language build's.
TEST(DatadiskRun, TheSpanishBuildShowsItsMenuAndEmptySlotsWhateverTheLanguage) {
    std::map<std::string, std::vector<uint8_t>> pictures[3];
    for (int k = 0; k < 3; ++k) {
        WorldCopy world{"datadisk_morla"};
        lay_datadisk(world);
        const fs::path shots = world.root() / "shots";
        fs::create_directories(shots);
        Script s;
        s.press(100, "39");
        s.shot(290, shots / "menu.png");
        s.press(300, "3d"); // F3
        s.shot(450, shots / "load-save.png");
        s.at(500, "exit");
        std::vector<std::string> args = {"/s"};
        if (k == 1) args.push_back("/c1");
        const ProgramRun run = run_world_program(world, k < 2 ? "morla" : "main", args, s.text());
        ASSERT_EQ(run.exit_code, 0) << run.out;
        pictures[k] = files_in(shots);
        ASSERT_EQ(pictures[k].size(), 2u);
    }
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the language option changed the Spanish build";
    for (const char* shot : {"menu.png", "load-save.png"})
        EXPECT_NE(pictures[0].at(shot), pictures[2].at(shot)) << shot << " is not Spanish";
}

} // namespace
