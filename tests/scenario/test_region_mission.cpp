// A new campaign played through the game program as a player plays it: the
// company renamed and given a new colour and logo, region 0's mission (17)
// taken from the world map, LEGS V1 and an UZI bought for the first agent
// and the UZI carried to the second, which shoots the mission's target; the
// debriefing, then a save. The run is made twice, once by the program
// started as a process of its own and once inside this process (where the
// mission's statistics can be read after it ends): saves and pictures alike.
#include "edition_a/save_game.h"
#include "frontend/campaign.h"
#include "frontend/mission_clock.h"
#include "frontend/save_game.h"
#include "frontend/screens.h"
#include "frontend/world_map.h"
#include "mission/hud.h"
#include "mission/item.h"
#include "mission/objective.h"
#include "mission/statistics.h"
#include "mission/view.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tests/support/png_read.h"
#include "tests/support/world_run.h"
#include "tools/forge/missions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSaveSlot = 3;

std::string at(int t, const std::string& what) {
    return std::to_string(t) + " " + what + "\n";
}
// A key held ten ticks, longer than a paced frame.
std::string key(int t, const char* scan) {
    return at(t, std::string("key ") + scan + " down") +
           at(t + 10, std::string("key ") + scan + " up");
}
std::string click(int t, int x, int y, const char* button = "left") {
    return at(t, "mouse " + std::to_string(x) + " " + std::to_string(y)) +
           at(t + 2, std::string("button ") + button + " down") +
           at(t + 6, std::string("button ") + button + " up");
}

// Script lines sorted by their time, those of one time in the order given.
std::string in_time_order(const std::string& script) {
    std::vector<std::pair<int, std::string>> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);)
        lines.emplace_back(std::stoi(line), line);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& l : lines)
        out += l.second + "\n";
    return out;
}

std::vector<char> file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Where the forged mission's opening picture shows its target.
struct MissionSeventeen {
    ScreenPoint target_on_screen{};
    ScreenPoint beyond{}; // the ground beyond it, seen from the second agent
};

// The row of record `index` in the shop's list (researched records only,
// in record order) as the y of that row's middle.
template <typename Record> int list_row_y(const Record* records, int index) {
    int row = 0;
    for (int i = 0; i < index; ++i)
        row += records[i].state == kResearchAvailable;
    return 112 + 12 * row + 6;
}

class RegionMission : public ::testing::Test {
  protected:
    void SetUp() override {
        forge_game_image(kCloseTargetMission);
        const Objective& o = mission_state.objectives[0];
        ASSERT_EQ(o.kind, OBJECTIVE_ASSASSINATE);
        for (int i = 1; i < kObjectiveSlots; ++i)
            EXPECT_EQ(mission_state.objectives[i].kind, 0) << "objective " << i;
        const PersonRecord* t = live_person(o.target);
        ASSERT_NE(t, nullptr);
        const PersonRecord& squad = mission_state.people[0];
        EXPECT_TRUE(t->class_ & kClassCriminal);
        EXPECT_EQ(t->first_item, 0) << "the target carries nothing";
        EXPECT_EQ(t->weapon, 0);
        const int dx = (t->x >> 8) - (squad.x >> 8), dy = (t->y >> 8) - (squad.y >> 8);
        EXPECT_LE(dx * dx + dy * dy, 9) << "within three cells of the squad";
        set_opening_view(squad, mission_state.view_bounds);
        m.target_on_screen = thing_screen_position(t->x, t->y, 128);
        // The hits knock the target back along the line of fire, out from
        // under the pointer; as a player follows it, the pointer then rests
        // on the ground a cell and a half beyond it on that line.
        const PersonRecord& second = mission_state.people[1];
        const UWORD d              = get_distance(SWORD(t->x - second.x), SWORD(t->y - second.y));
        m.beyond = thing_screen_position(SWORD(t->x + (t->x - second.x) * 384 / d),
                                         SWORD(t->y + (t->y - second.y) * 384 / d), 128);
        // A new campaign's shop: the rows and prices of LEGS V1 and the UZI.
        new_game();
        legs_y     = list_row_y(mod_research, 0);
        uzi_y      = list_row_y(weapon_research, WEAPON_UZI - 1);
        cash       = players[0].cash;
        legs_price = mod_research[0].price;
        uzi_price  = weapon_research[WEAPON_UZI - 1].price;
        for (int i = 0; i < kWeaponSlots && players[0].agents[0].weapons[i].kind != 0; ++i)
            ++first_weapons;
        for (int i = 0; i < kWeaponSlots && players[0].agents[1].weapons[i].kind != 0; ++i)
            ++second_weapons;
    }

    std::string shot(int t, const fs::path& dir, const char* name) {
        return at(t, "shot " + (dir / name).string());
    }

    // The whole run, its pictures into `dir`.
    std::string script(const fs::path& dir) {
        std::string s;
        s += key(100, "39"); // the title
        // Main menu F1: COLOUR AND LOGO, colour + twice, logo +, OK; COMPANY
        // NAME, "ZENO", Enter; Enter accepts.
        s += key(300, "3b") + click(460, 400, 75) + click(470, 450, 60) + click(480, 450, 60) +
             click(490, 450, 100) + click(510, 350, 130) + click(520, 400, 100) + key(530, "2c") +
             key(545, "12") + key(560, "31") + key(575, "18") + key(600, "1c") +
             shot(620, dir, "company.png") + key(630, "1c");
        // Main menu F2: the world map with region 0 chosen; Enter its
        // briefing; Enter the team.
        s += key(800, "3c") + shot(940, dir, "world.png") + key(950, "1c") + key(1100, "1c");
        const int team = 1250;
        // MODS, LEGS V1, PURCHASE; EQUIP, the UZI, PURCHASE; the UZI from the
        // first agent's slots onto the second panel; ACCEPT.
        const int sx = 366 + 32 * (first_weapons % 4) + 16,
                  sy = 308 + 32 * (first_weapons / 4) + 16;
        s += shot(team, dir, "team.png") + key(team + 10, "3d") + click(team + 30, 560, legs_y) +
             click(team + 50, 560, 330) + shot(team + 65, dir, "legs.png") + key(team + 70, "3e") +
             click(team + 90, 560, uzi_y) + click(team + 110, 560, 330) +
             shot(team + 130, dir, "uzi.png") +
             at(team + 140, "mouse " + std::to_string(sx) + " " + std::to_string(sy)) +
             at(team + 142, "button right down") + at(team + 150, "mouse 110 120") +
             at(team + 160, "button right up") + shot(team + 180, dir, "moved.png") +
             key(team + 200, "1c") + at(team + 220, "mouse 320 200");
        // The mission, in frames from its first: key 2 selects the second
        // agent, its second weapon button the UZI; the right button held on
        // the target fires, and stays held on the ground beyond it while the
        // hits knock it back there, until it falls; Space after the win.
        const int mission = team + 246;
        auto f            = [&](int frame) { return mission + kMissionFrameTicks * frame; };
        s += shot(f(5), dir, "mission.png") + key(f(10), "03") + click(f(20), 48, 224) +
             at(f(30), "mouse " + std::to_string(m.target_on_screen.x) + " " +
                           std::to_string(m.target_on_screen.y - 12)) +
             at(f(32), "button right down") +
             at(f(35), "mouse " + std::to_string(m.beyond.x) + " " + std::to_string(m.beyond.y)) +
             at(f(46), "button right up") + shot(f(50), dir, "won.png") + key(f(60), "39");
        // The cut scene, the debriefing and its ACCEPT; MENU on the world map;
        // LOAD AND SAVE: slot 3, the name "W", SAVE; F6 quits.
        const int a = f(70);
        s += shot(a + 950, dir, "debrief.png") + key(a + 1000, "1c") +
             shot(a + 1180, dir, "world_after.png") + key(a + 1200, "01") + key(a + 1400, "3d") +
             click(a + 1550, 300, 111 + 24 * kSaveSlot) + key(a + 1580, "11") +
             click(a + 1610, 198, 359) + shot(a + 1700, dir, "saved.png") + key(a + 1850, "40");
        s += at(a + 3000, "exit");
        return in_time_order(s);
    }

    MissionSeventeen m;
    int legs_y = 0, uzi_y = 0, first_weapons = 0, second_weapons = 0;
    SLONG cash = 0, legs_price = 0, uzi_price = 0;
};

TEST_F(RegionMission, ACompanyRenamedThenRegionZerosMissionWonWithTheCarriedUziAndSaved) {
    WorldCopy process{"region0-process"}, inside{"region0-inside"};
    ASSERT_EQ(process.make(), "");
    ASSERT_EQ(inside.make(), "");
    const fs::path shots_a = process.root() / "shots", shots_b = inside.root() / "shots";
    fs::create_directories(shots_a);
    fs::create_directories(shots_b);
    const ProgramRun run = run_world_program(process, "main", {"/s"}, script(shots_a));
    ASSERT_EQ(run.exit_code, 0) << run.out;
    const fs::path previous = fs::current_path();
    clear_mission_state(); // as a program starts: the random numbers from seed 0
    // and the world map on region 0, whatever an earlier run in this process
    // chose
    current_region = selected_region = 0;
    message_kind                     = 0;
    panel_frame_counter              = 0;
    std::memset(blink_phase, 0, sizeof blink_phase);
    std::memset(marker_frames, 0, sizeof marker_frames); // the selected agent's marker
    ASSERT_EQ(run_main_in_process(inside, script(shots_b)), 0);
    fs::current_path(previous);

    // Both runs alike: every picture and the save.
    const fs::path save_a         = process.drive_c() / (kSaveDir + 3) / "03.gam";
    const fs::path save_b         = inside.drive_c() / (kSaveDir + 3) / "03.gam";
    const std::vector<char> bytes = file_bytes(save_a);
    ASSERT_EQ(bytes.size(), sizeof(SaveGame));
    EXPECT_TRUE(bytes == file_bytes(save_b)) << "the two runs saved alike";
    int pictures = 0;
    for (const auto& e : fs::directory_iterator(shots_a)) {
        ++pictures;
        EXPECT_TRUE(file_bytes(e.path()) == file_bytes(shots_b / e.path().filename()))
            << e.path().filename();
    }
    EXPECT_GT(pictures, 0);

    SaveGame save;
    std::memcpy(&save, bytes.data(), sizeof save);
    // The mission: one criminal killed by the second agent's UZI, whose
    // every shot the save's UZI lacks.
    EXPECT_EQ(criminals_killed, 1);
    EXPECT_EQ(civilians_killed + police_killed + guards_killed + agents_killed, 0);
    EXPECT_EQ(mission_flags & (kMissionWon | kMissionLost | kMissionWithdrawn), kMissionWon);
    const PlayerRecord& rec = save.players[0];
    // The shop took 6,000 and 750, the save its fee; no day paid taxes.
    EXPECT_EQ(legs_price, 6000);
    EXPECT_EQ(uzi_price, 750);
    const SLONG spent = cash - legs_price - uzi_price;
    EXPECT_EQ(+rec.cash, spent - save_fee(spent));
    const AgentSlot& first  = rec.agents[save.team_slots[0]];
    const AgentSlot& second = rec.agents[save.team_slots[1]];
    EXPECT_EQ(+first.mods, 0x1FFB);
    EXPECT_EQ(+first.weapons[first_weapons].kind, 0);
    ASSERT_EQ(+second.weapons[second_weapons].kind, WEAPON_UZI);
    EXPECT_GT(shots_fired, 0u);
    EXPECT_EQ(ULONG(max_ammo[WEAPON_UZI] - second.weapons[second_weapons].ammo), shots_fired);
    // Region 0 won: the player's, calm, taxed at 30, a hundred fewer people
    // (a new campaign's populations are whole millions, and no day passed).
    const RegionRecord& r = save.regions[0];
    EXPECT_EQ(+r.owner, 0);
    EXPECT_EQ(+r.unrest, 0);
    EXPECT_EQ(+r.tax, 30);
    EXPECT_EQ(+r.tax_chosen, 30);
    EXPECT_EQ(+rec.day, 1);
    EXPECT_EQ((r.population + 100) % 1000000, 0) << r.population;
    // The time of day back in screen units: it holds the whole mission's
    // length in screen ticks and more.
    EXPECT_EQ(+clock_in_mission_units, 0);
    EXPECT_GE(ULONG(rec.time_of_day), mission_duration);
    // The company: records 0 and 8; the colour's former holder has the old one.
    for (int i : {0, 8}) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(save.players[i].company_name, "ZENO");
        EXPECT_EQ(+save.players[i].colour, 2);
        EXPECT_EQ(+save.players[i].logo, 1);
    }
    EXPECT_EQ(+save.players[2].colour, 0);

    // The debriefing's logo at (9, 7) is logo 1 of the forged sheet: its
    // pixels in one colour exactly where the sheet's bitmap has them.
    const std::vector<char> sheet = file_bytes(process.install() / "data/mlogos.dat");
    ASSERT_GE(sheet.size(), size_t(2 * 1024));
    PngRgb debrief;
    ASSERT_TRUE(debrief.read((shots_a / "debrief.png").string()));
    ASSERT_EQ(debrief.w, 320);
    auto logo_byte = [&](int n, int x, int y) { return sheet[size_t(n * 1024 + y * 32 + x)]; };
    uint32_t ink   = 0;
    bool inked = false, differs_from_logo_0 = false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t p = debrief.at(9 + x, 7 + y);
            differs_from_logo_0 |= (logo_byte(1, x, y) != 0) != (logo_byte(0, x, y) != 0);
            if (logo_byte(1, x, y) == 0) continue;
            if (!inked) ink = p;
            inked = true;
            EXPECT_EQ(p, ink) << x << "," << y;
        }
    EXPECT_TRUE(inked);
    EXPECT_TRUE(differs_from_logo_0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (logo_byte(1, x, y) == 0) {
                EXPECT_NE(debrief.at(9 + x, 7 + y), ink) << x << "," << y;
            }
}

} // namespace
