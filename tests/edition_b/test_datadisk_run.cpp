// Edition B's game program on a copy of the datadisk install, as the
// launcher leaves it (with c:/kalv/save made). In the test's process: the new
// campaign arms every agent with a pistol, mission 1 starts from the start
// command that the player set-up leaves in turn record 0, and Esc withdraws
// through the same record. As a process of its own, twice: the front end's
// whole road from the menu through a save of the new campaign, mission 1 and
// its debriefing to a second save and QUIT TO DOS, and the Spanish build's
// menu.
#include "edition_b/new_game.h"
#include "edition_b/save_game.h"
#include "edition_b/turn_records.h"
#include "frontend/campaign.h"
#include "mission/command.h"
#include "mission/item.h"
#include "mission/statistics.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Copies the datadisk install into the world's install directory without
// its intro programs and makes drive C's save directory, as the launcher does.
void lay_datadisk(const WorldCopy& world) {
    ASSERT_FALSE(world.root().empty());
    const fs::path install = fs::path(KALV_BUILD_DIR) / "world" / "datadisk";
    ASSERT_TRUE(fs::exists(install / "main")) << install;
    fs::copy(install, world.install(), fs::copy_options::recursive);
    for (const char* program : {"intro", "vestel"})
        fs::remove(world.install() / program);
    fs::create_directories(world.drive_c() / "kalv" / "save");
}

TEST(DatadiskRun, MissionOneStartsFromTheTurnRecordAndEscWithdraws) {
    WorldCopy world{"datadisk"};
    lay_datadisk(world);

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

// A script built in time order from rows of events.
class Script {
  public:
    void at(int t, const std::string& event) { text_ += std::to_string(t) + " " + event + "\n"; }
    void press(int t, const char* scan) {
        at(t, std::string("key ") + scan + " down");
        at(t + 10, std::string("key ") + scan + " up");
    }
    void click(int t, int x, int y) {
        at(t, "mouse " + std::to_string(x) + " " + std::to_string(y));
        at(t + 10, "button left down");
        at(t + 20, "button left up");
    }
    void shot(int t, const fs::path& file) { at(t, "shot " + file.string()); }
    // Lines whose times count from 0, moved to `start` on.
    void add_from(int start, const std::string& events) {
        std::istringstream in(events);
        std::string line;
        while (std::getline(in, line)) {
            std::size_t j = 0;
            while (j < line.size() && line[j] >= '0' && line[j] <= '9')
                ++j;
            if (j == 0) continue;
            at(start + std::stoi(line.substr(0, j)), line.substr(j + 1));
        }
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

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
    s.shot(first_frame + 70, shots / "mission.png");
    // The mission's own steps (the pistol on the target, E+R+S) belong here,
    // between its first frame and frame 100; times in frames count 7 ticks.
    const int esc = first_frame + 100 * kMissionFrameTicks;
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

struct RoadRun {
    ProgramRun run;
    std::map<std::string, std::vector<uint8_t>> shots, saves;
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
    return r;
}

TEST(DatadiskRun, TheFrontEndSavesTheNewCampaignPlaysMissionOneAndQuitsTwiceAlike) {
    const RoadRun first = run_whole_road("datadisk_road1");
    ASSERT_EQ(first.run.exit_code, 0) << first.run.out;
    EXPECT_EQ(first.shots.count("still-running.png"), 0u) << "F5 did not quit";
    for (const char* shot : {"menu.png", "menu-f6.png", "load-save.png", "mission.png",
                             "debriefing.png", "world-map.png", "menu-again.png"})
        EXPECT_EQ(first.shots.count(shot), 1u) << shot;
    EXPECT_EQ(first.shots.at("menu.png"), first.shots.at("menu-f6.png")) << "F6 changed the menu";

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

    // Slot 3: the rich company after the withdrawal, less a tenth as the fee;
    // a withdrawal keeps the roster's weapons.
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
