// The screens around a mission played through the game program itself:
// company setup from the main menu; and a mod and a weapon bought in team
// selection's shop on the road's loaded campaign, the weapon carried with the
// right button to another agent, the mission started and left with Esc, and
// its debriefing. The program runs in this process, headless, so that the
// records can be read after it ends.
#include "edition_a/save_game.h"
#include "frontend/campaign.h"
#include "frontend/campaign_clock.h"
#include "frontend/mission_clock.h"
#include "frontend/save_game.h"
#include "mission/item.h"
#include "mission/statistics.h"
#include "tests/support/main_in_process.h"
#include "tests/support/mission_road.h"
#include "tests/support/png_read.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The mission road as far as team selection: its events before the last
// Enter (team selection's ACCEPT), and the tick of that Enter, by which the
// screen is shown.
MissionRoad team_road() {
    const MissionRoad road = mission_road();
    const size_t accept    = road.events.rfind(" key 1c down");
    const size_t line      = road.events.rfind('\n', accept) + 1;
    return {road.events.substr(0, line), std::stoi(road.events.substr(line))};
}

// `script`, whose times count from team selection's first frame, behind the
// road to it.
std::string through_team_road(const std::string& script) {
    const MissionRoad road = team_road();
    std::istringstream in(script);
    std::string out = road.events, line;
    while (std::getline(in, line)) {
        const size_t end = line.find(' ');
        out +=
            std::to_string(std::stoi(line.substr(0, end)) + road.arrival) + line.substr(end) + "\n";
    }
    return out;
}

std::string click(int t, int x, int y, const char* button = "left") {
    return std::to_string(t) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(t + 2) + " button " + button + " down\n" + std::to_string(t + 4) +
           " button " + button + " up\n";
}

// A key held ten ticks: longer than a frame of the screens, whose clock
// paces them as it paces the mission's.
std::string key(int t, const char* scan) {
    return std::to_string(t) + " key " + scan + " down\n" + std::to_string(t + 10) + " key " +
           scan + " up\n";
}

// The campaign that the road loads, as its save on the world's drive C holds it.
SaveGame road_campaign(const WorldCopy& world) {
    char name[8];
    std::snprintf(name, sizeof name, "%02d.gam", kRoadSaveSlot);
    std::ifstream in(world.drive_c() / (kSaveDir + 3) / name, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    SaveGame save{};
    EXPECT_EQ(bytes.size(), sizeof save);
    if (bytes.size() == sizeof save) std::memcpy(&save, bytes.data(), sizeof save);
    return save;
}

// The row of record `index` in the shop's list, which shows only the
// researched records in record order; the middle of that row.
template <typename Record> int list_row_y(const Record* records, int index) {
    int row = 0;
    for (int i = 0; i < index; ++i)
        row += records[i].state == kResearchAvailable;
    return 112 + 12 * row + 6;
}

int weapon_count(const AgentSlot& agent) {
    int n = 0;
    while (n < kWeaponSlots && agent.weapons[n].kind != 0)
        ++n;
    return n;
}

TEST(TeamScreen, TheShopThenAMissionLeftWithEscAndItsDebriefing) {
    WorldCopy world{"team"};
    const std::string why = world.make();
    ASSERT_TRUE(why.empty()) << why;
    const SaveGame road            = road_campaign(world);
    const PlayerRecord& loaded     = road.players[0];
    const AgentSlot& first_before  = loaded.agents[road.team_slots[0]];
    const AgentSlot& second_before = loaded.agents[road.team_slots[1]];
    const int uzi_slot             = weapon_count(first_before);
    const int second_slot          = weapon_count(second_before);
    ASSERT_LT(uzi_slot, kWeaponSlots);
    ASSERT_LT(second_slot, kWeaponSlots);
    const int legs_y = list_row_y(road.mod_research, 0);
    const int uzi_y  = list_row_y(road.weapon_research, WEAPON_UZI - 1);
    const int slot_x = 366 + 32 * (uzi_slot % 4) + 16, slot_y = 308 + 32 * (uzi_slot / 4) + 16;
    const fs::path previous = fs::current_path();
    const std::string shop  = (world.root() / "shop.png").string();
    const std::string moved = (world.root() / "moved.png").string();
    const std::string brief = (world.root() / "debrief.png").string();
    // MODS, LEGS V1, PURCHASE; EQUIP, the UZI, PURCHASE; the UZI dragged from
    // the first agent's slots onto the second panel; ACCEPT; Esc in the
    // mission; the debriefing; its ACCEPT; then the program ends.
    const std::string script =
        key(10, "3d") + click(30, 560, legs_y) + click(50, 560, 330) + key(70, "3e") +
        click(90, 560, uzi_y) + click(110, 560, 330) + "130 shot " + shop + "\n" + "140 mouse " +
        std::to_string(slot_x) + " " + std::to_string(slot_y) + "\n" +
        "142 button right down\n150 mouse 110 120\n160 button right up\n" + "180 shot " + moved +
        "\n" + key(200, "1c") + "220 mouse 320 200\n" + key(330, "01") + "600 shot " + brief +
        "\n" + key(620, "1c") + "680 key 44 down\n";
    const int code = run_main_in_process(world, through_team_road(script));
    fs::current_path(previous);
    EXPECT_EQ(code, 0);
    const PlayerRecord& rec = players[0];
    const SLONG legs_v1     = road.mod_research[0].price;
    const SLONG uzi         = road.weapon_research[WEAPON_UZI - 1].price;
    EXPECT_EQ(+rec.cash, loaded.cash - legs_v1 - uzi);
    const AgentSlot& first  = rec.agents[team_slots[0]];
    const AgentSlot& second = rec.agents[team_slots[1]];
    // LEGS V1 replaces the legs' level (bits 1-2) and nothing else.
    EXPECT_EQ(+first.mods, (first_before.mods & ~0x6) | 0x2);
    EXPECT_EQ(+first.weapons[uzi_slot].kind, 0);
    EXPECT_EQ(+second.weapons[second_slot].kind, WEAPON_UZI);
    EXPECT_EQ(+second.weapons[second_slot].ammo, max_ammo[WEAPON_UZI]);
    // Left with Esc: withdrawn, and the time of day back in screen units.
    EXPECT_EQ(mission_flags & kMissionWithdrawn, kMissionWithdrawn);
    EXPECT_EQ(+clock_in_mission_units, 0);
    for (const std::string& shot : {shop, moved, brief})
        EXPECT_TRUE(fs::exists(shot)) << shot;
}

// F10 tapped while a weapon is carried with the right button: the screen ends
// (F10 is let go before the menu would quit), the weapon back with its agent
// first; the program is then left with F10 held at the menu.
TEST(TeamScreen, F10WhileAWeaponIsCarriedKeepsTheWeapon) {
    WorldCopy world{"team_f10"};
    const std::string why = world.make();
    ASSERT_TRUE(why.empty()) << why;
    const SaveGame road           = road_campaign(world);
    const AgentSlot& first_before = road.players[0].agents[road.team_slots[0]];
    ASSERT_GT(weapon_count(first_before), 0);
    const std::string script = "10 mouse 382 324\n15 button right down\n30 mouse 300 250\n" +
                               key(50, "44") + "300 button right up\n500 key 44 down\n";
    const fs::path previous = fs::current_path();
    const int code          = run_main_in_process(world, through_team_road(script));
    fs::current_path(previous);
    EXPECT_EQ(code, 0);
    const AgentSlot& first = players[0].agents[team_slots[0]];
    EXPECT_EQ(weapon_count(first), weapon_count(first_before));
    EXPECT_EQ(+first.weapons[weapon_count(first) - 1].kind, +first_before.weapons[0].kind);
}

// The clock's function keys on team selection, whose own hot keys use them:
// a press acts on the clock once wherever it falls in the frame (F3, one
// step faster), and a key held with the window's key repeat acts once (F4,
// one step slower).
TEST(TeamScreen, EveryFunctionKeyPressActsOnTheClockOnce) {
    WorldCopy world{"team_keys"};
    const std::string why = world.make();
    ASSERT_TRUE(why.empty()) << why;
    struct Case {
        std::string keys;
        ULONG pace;
    };
    std::vector<Case> cases;
    for (int at = 100; at < 100 + kMissionFrameTicks; ++at) // across one frame and its wait
        cases.push_back(
            {std::to_string(at) + " key 3d down\n" + std::to_string(at + 3) + " key 3d up\n",
             kMissionFramePace - 1});
    std::string held = "100 key 3e down\n";
    for (int t = 130; t < 250; t += 4)
        held += std::to_string(t) + " key 3e down\n";
    cases.push_back({held + "250 key 3e up\n", kMissionFramePace + 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.substr(0, c.keys.find('\n')));
        frame_pace              = kMissionFramePace; // as a program starts
        const fs::path previous = fs::current_path();
        const int code =
            run_main_in_process(world, through_team_road(c.keys + "400 key 44 down\n"));
        fs::current_path(previous);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(frame_pace, c.pace);
    }
    frame_pace = kMissionFramePace;
}

// A part-used weapon that uses no ammunition (a scanner back from a network
// mission) offers RELOAD and its cost like any other: the panel of the slot
// shows more than it shows for the same weapon full.
TEST(TeamScreen, APartUsedScannerOffersReload) {
    WorldCopy world{"team_reload"};
    const std::string why = world.make();
    ASSERT_TRUE(why.empty()) << why;
    SaveGame road = road_campaign(world);
    ASSERT_FALSE(weapon_uses_ammo[WEAPON_SCANNER]);
    road.weapon_research[WEAPON_SCANNER - 1].state = kResearchAvailable;
    const SWORD full                               = road.weapon_research[WEAPON_SCANNER - 1].ammo;
    ASSERT_GT(full, 0);
    AgentSlot& agent              = road.players[0].agents[road.team_slots[0]];
    const std::string pictures[2] = {(world.root() / "full.png").string(),
                                     (world.root() / "used.png").string()};
    for (int used = 0; used < 2; ++used) {
        agent.weapons[0] = {SWORD(used ? full / 2 : full), WEAPON_SCANNER};
        char name[8];
        std::snprintf(name, sizeof name, "%02d.gam", kRoadSaveSlot);
        std::ofstream(world.drive_c() / (kSaveDir + 3) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(&road), sizeof road);
        // The slot clicked, the pointer moved away, the picture.
        const std::string script = "10 mouse 382 324\n12 button left down\n14 button left up\n"
                                   "20 mouse 300 60\n60 shot " +
                                   pictures[used] + "\n100 key 44 down\n";
        const fs::path previous = fs::current_path();
        EXPECT_EQ(run_main_in_process(world, through_team_road(script)), 0);
        fs::current_path(previous);
    }
    PngRgb full_shot, used_shot;
    ASSERT_TRUE(full_shot.read(pictures[0]));
    ASSERT_TRUE(used_shot.read(pictures[1]));
    // RELOAD and its cost at (504, 256), the RELOAD button at (500, 294).
    EXPECT_GT(differing(full_shot, used_shot, 250, 126, 314, 136), 20);
    EXPECT_GT(differing(full_shot, used_shot, 250, 147, 314, 158), 20);
}

TEST(CompanyScreen, ANewColourLogoAndNameAreTakenOnAccept) {
    WorldCopy world{"company"};
    const std::string why = world.make();
    ASSERT_TRUE(why.empty()) << why;
    const fs::path previous = fs::current_path();
    // From the main menu F1; COLOUR AND LOGO, colour + twice, logo +, OK;
    // COMPANY NAME, "ACME", Enter; Enter accepts; F10 at the menu.
    const std::string script = "100 key 39 down\n110 key 39 up\n" + key(300, "3b") +
                               click(460, 400, 75) + click(470, 450, 60) + click(480, 450, 60) +
                               click(490, 450, 100) + click(510, 350, 130) + click(520, 400, 100) +
                               key(530, "1e") + key(545, "2e") + key(560, "32") + key(575, "12") +
                               key(600, "1c") + key(630, "1c") + "750 key 44 down\n";
    const int code = run_main_in_process(world, script);
    fs::current_path(previous);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(+players[0].colour, 2);
    EXPECT_EQ(+players[0].logo, 1);
    EXPECT_STREQ(players[0].company_name, "ACME");
    EXPECT_EQ(+players[2].colour, 0); // the colour's former holder has the old one
    EXPECT_EQ(+players[8].colour, 2);
    EXPECT_STREQ(players[8].company_name, "ACME");
}

} // namespace
