// Network play of the real `main`, two machines on this one: mission 92 in
// step, a join refused, and the whole way from the menu through a kill, the
// network cut scene and the debriefing back to team selection and the
// campaign. What the campaign holds is read from save games the player makes
// along the way; pictures are taken where the player looks.
#include "edition_a/save_game.h"
#include "frontend/save_game.h"
#include "tests/support/net_machines.h"
#include "tests/support/png_read.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char *kScanTitle = "39", *kScanF2 = "3c", *kScanF3 = "3d", *kScanF4 = "3e",
                     *kScanF6 = "40", *kScanEnter = "1c", *kScanEsc = "01", *kScanLevel3 = "04",
                     *kScanA = "1e";

// A kill earns a network player this much.
constexpr SLONG kKillBonus = 10000;

// The road's save lies in slot 9; the times of day it is given here tell a
// record left in mission units (a quarter) from one in screen units.
constexpr int kRoadSlot       = 9;
constexpr SLONG kCampaignTime = 1501, kRosterTime = 2001;
// The clock runs on the screens between the load and a save: never this far.
constexpr SLONG kScreenTicksAtMost = 1500;

fs::path save_file(const NetMachine& m, int slot) {
    char name[8];
    std::snprintf(name, sizeof name, "%02d.gam", slot);
    return m.world->drive_c() / "kalv/save2" / name;
}

SaveGame read_save(const fs::path& file) {
    SaveGame g{};
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.size(), sizeof g) << file;
    if (bytes.size() == sizeof g) std::memcpy(&g, bytes.data(), sizeof g);
    return g;
}

// The road's save with the times of day of the campaign and of the network
// roster (record 8) set.
SaveGame lay_timed_road_save(const NetMachine& m) {
    SaveGame g               = read_save(save_file(m, kRoadSlot));
    g.players[0].time_of_day = kCampaignTime;
    g.players[8].time_of_day = kRosterTime;
    std::ofstream(save_file(m, kRoadSlot), std::ios::binary)
        .write(reinterpret_cast<const char*>(&g), sizeof g);
    return g;
}

// Two records alike but for the cash (a save takes its fee) and the clock.
void expect_same_but_clock(PlayerRecord a, PlayerRecord b, const char* what) {
    a.cash = b.cash = 0;
    a.time_of_day = b.time_of_day = 0;
    a.day = b.day = 0;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << what;
}

// Agents on the roster (a dead one leaves its slot empty).
int roster_agents(const PlayerRecord& rec) {
    int n = 0;
    for (const AgentSlot& a : rec.agents)
        n += a.name != kEmptyName;
    return n;
}

void expect_screen_units(SLONG time, SLONG laid, const char* what) {
    EXPECT_GE(time, laid) << what << ": the time of day is in mission units";
    EXPECT_LT(time, laid + kScreenTicksAtMost) << what;
}

// Script pieces with times from the program's start.
std::string load_road_save(int& t) {
    std::string s = key_press(t, kScanF3);
    s += left_click(t + 150, 300, 111 + 24 * kRoadSlot);
    s += left_click(t + 200, 96, 359); // LOAD
    t += 400;
    return s;
}
std::string save_into(int& t, int slot) {
    std::string s = key_press(t, kScanF3);
    s += left_click(t + 150, 300, 111 + 24 * slot);
    s += key_press(t + 180, kScanA);    // a name
    s += left_click(t + 210, 198, 359); // SAVE
    t += 450;
    return s;
}
// MULTIPLAYER GAME, team selection's ACCEPT, then the multiplayer screen.
std::string to_multiplayer(int& t) {
    std::string s = key_press(t, kScanF4) + key_press(t + 150, kScanEnter);
    t += 320;
    return s;
}

// Picture rows of the join band (320 x 200 picture) that are not all black.
int lit_band_rows(const PngRgb& p) {
    int lit = 0;
    for (int y = 89; y <= 104; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.at(x, y) != 0) {
                ++lit;
                break;
            }
    return lit;
}
// Picture rows outside the band that are not all black: a text reaching out
// of the band would leave a row of it over the other text as they swap.
int lit_rows_outside_band(const PngRgb& p) {
    int lit = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; (y < 89 || y > 104) && x < p.w; ++x)
            if (p.at(x, y) != 0) {
                ++lit;
                break;
            }
    return lit;
}
// The band's pixels, to tell one text from another.
std::vector<uint32_t> band(const PngRgb& p) {
    std::vector<uint32_t> b;
    for (int y = 89; y <= 104; ++y)
        for (int x = 0; x < p.w; ++x)
            b.push_back(p.at(x, y));
    return b;
}

TEST(NetworkPlay, TwoMachinesPlayMission92InStep) {
    TempDir meeting("netmeet");
    std::vector<NetMachine> machines = net_machines(2);
    const std::string script         = through_network_road("1200 shot mission.png\n1300 exit\n");
    play_together(machines, {script, script}, meeting.path().string());
    std::vector<SentRecords> sent;
    for (const NetMachine& m : machines) {
        EXPECT_EQ(m.run.exit_code, 0) << m.run.out;
        EXPECT_EQ(m.run.out.find("refused"), std::string::npos) << m.run.out;
        sent.push_back(read_sent(m.log()));
        EXPECT_EQ(sent.back().player_records, 1);
    }
    size_t frames = 0;
    ASSERT_EQ(frames_in_step(sent[0], sent[1], &frames), frames);
    ASSERT_GT(frames, 200u);
    EXPECT_EQ(sent[0].sync_words[0], 0u);
    EXPECT_GT(distinct_sync_words(sent[0], frames), frames / 2)
        << "the sync words follow the mission as it changes";
}

// One machine of two: the multiplayer screen's MENU first, then a join left
// with Esc. Each time the campaign and its clock come back as they were.
TEST(NetworkPlay, AMachineAloneLeavesTheJoinWithEscAndIsRefused) {
    TempDir meeting("netmeet");
    std::vector<NetMachine> machines = net_machines(1);
    NetMachine& m                    = machines[0];
    const SaveGame laid              = lay_timed_road_save(m);

    int t          = 300;
    std::string sc = key_press(100, kScanTitle);
    sc += load_road_save(t);
    sc += to_multiplayer(t);
    sc += key_press(t, kScanEsc); // the multiplayer screen's MENU
    t += 250;
    sc += save_into(t, 2);
    sc += to_multiplayer(t);
    sc += key_press(t, kScanLevel3) + key_press(t + 80, kScanEnter);
    t += 200;
    sc += m.shot(t, "join.png");
    sc += key_press(t + 50, kScanEsc);
    sc += m.shot(t + 150, "refused.png"); // the band's text stays 3 s
    sc += m.shot(t + 500, "menu.png");
    t += 550;
    sc += save_into(t, 3);
    sc += key_press(t, kScanF6);
    start_machine(m, sc, meeting.path().string());
    finish_machine(m);

    EXPECT_EQ(m.run.exit_code, 0) << m.run.out;
    EXPECT_NE(m.run.out.find("network game refused: left with Esc"), std::string::npos)
        << m.run.out;
    EXPECT_TRUE(read_sent(m.log()).sync_words.empty()) << "no frame was run";

    PngRgb join, refused, menu;
    ASSERT_TRUE(join.read(m.file("join.png").string()));
    ASSERT_TRUE(refused.read(m.file("refused.png").string()));
    ASSERT_TRUE(menu.read(m.file("menu.png").string()));
    EXPECT_GT(lit_band_rows(join), 4) << "the join's texts";
    EXPECT_GT(lit_band_rows(refused), 4) << "the refusal's text";
    EXPECT_EQ(lit_rows_outside_band(join), 0);
    EXPECT_EQ(lit_rows_outside_band(refused), 0);
    EXPECT_NE(band(refused), band(join));
    EXPECT_NE(band(menu), band(refused)) << "the menu after 3 s";

    // The team screen swapped the network roster in for the campaign; both
    // stay as they were, and the roster's clock is back in screen units.
    for (int slot : {2, 3}) {
        const SaveGame g = read_save(save_file(m, slot));
        SCOPED_TRACE("save " + std::to_string(slot));
        EXPECT_EQ(g.stash_state, 1);
        expect_same_but_clock(g.players[8], laid.players[0], "the campaign");
        EXPECT_EQ(g.players[8].time_of_day, laid.players[0].time_of_day);
        expect_same_but_clock(g.players[0], laid.players[8], "the network roster");
        expect_screen_units(g.players[0].time_of_day, kRosterTime, "the network roster");
    }
}

// Two machines from the menus: the second to join (slot 1) fires its whole
// squad's shotguns at the other's squad and kills an agent, which wins it the
// network game; then both leave, see the network cut scene and the
// debriefing, ACCEPT leads to team selection, and the world map gives the
// campaign back, the network roster keeping the mission's outcome.
TEST(NetworkPlay, AFightEndsInTheDebriefingAndTheWorldMapGivesTheCampaignBack) {
    TempDir meeting("netmeet");
    std::vector<NetMachine> machines = net_machines(2);
    enum { kShooter, kTarget };
    std::vector<SaveGame> laid;
    for (int m : {kShooter, kTarget})
        laid.push_back(lay_timed_road_save(machines[size_t(m)]));
    // The target comes first and waits in the join as slot 0; the shooter
    // comes once it does, is slot 1, and finds the mission running as soon
    // as its own join is done.
    for (int m : {kTarget, kShooter}) {
        NetMachine& mm = machines[size_t(m)];
        int t          = 300;
        std::string sc = key_press(100, kScanTitle);
        sc += load_road_save(t);
        sc += to_multiplayer(t);
        sc += key_press(t, kScanLevel3) + key_press(t + 80, kScanEnter);
        sc += mm.shot(t + 200, "join.png");
        if (m == kShooter) {
            // Aimed at the ground in front of them, the pellets go into the
            // ground; aimed at an agent's body they fly level and hit it. One
            // volley of the four shotguns at the other squad's nearest agent
            // kills it and wounds those beside it.
            t = 1500;
            sc += left_click(t, 64, 94);       // the group-mode bar: orders for all four
            sc += left_click(t + 40, 15, 222); // the shotguns in hand
            sc += right_held(t + 100, 158, 205, 5);
            // The pointer off the agents and the weapons the dead drop.
            sc += std::to_string(t + 120) + " mouse 400 100\n";
            sc += mm.shot(t + 400, "fight.png");
        }
        // The target's clock ran on while it waited for the shooter's road.
        t = m == kShooter ? 3000 : 5500;
        sc += mm.shot(t - 20, "mission.png");
        // Esc leaves (the others are told by command 2): the shooter, its
        // game won, once the key is let go, and a click cuts its cut scene
        // short; the target at once, and letting the key go ends the cut
        // scene.
        if (m == kShooter) {
            sc += key_press(t, kScanEsc);
            sc += mm.shot(t + 150, "cut.png");
            sc += left_click(t + 250, 600, 300);
        } else {
            sc += std::to_string(t) + " key " + kScanEsc + " down\n";
            sc += mm.shot(t + 60, "cut.png");
            sc += std::to_string(t + 100) + " key " + kScanEsc + " up\n";
        }
        sc += mm.shot(t + 600, "debrief.png");
        sc += key_press(t + 650, kScanEnter); // ACCEPT
        sc += mm.shot(t + 900, "team.png");
        sc += key_press(t + 950, kScanEsc); // team selection's MENU
        sc += key_press(t + 1200, kScanF2); // BEGIN MISSION
        sc += mm.shot(t + 1400, "map.png");
        sc += key_press(t + 1450, kScanEsc); // the world map's MENU
        t += 1700;
        sc += save_into(t, 3);
        sc += key_press(t, kScanF6);
        start_machine(mm, sc, meeting.path().string());
        if (m == kTarget) {
            ASSERT_TRUE(wait_until([&] { return names_claimed(meeting.path()) > 0; }, 600));
        }
    }
    for (NetMachine& m : machines)
        finish_machine(m);
    for (int m : {kShooter, kTarget}) {
        const NetMachine& mm = machines[size_t(m)];
        SCOPED_TRACE(m == kShooter ? "the shooter" : "the target");
        EXPECT_EQ(mm.run.exit_code, 0) << mm.run.out;
        EXPECT_EQ(mm.run.out.find("refused"), std::string::npos) << mm.run.out;
        PngRgb cut, debrief;
        ASSERT_TRUE(cut.read(mm.file("cut.png").string()));
        ASSERT_TRUE(debrief.read(mm.file("debrief.png").string()));
        EXPECT_NE(cut.rgb, debrief.rgb) << "the network cut scene before the debriefing";
        const SaveGame g = read_save(save_file(mm, 3));
        EXPECT_EQ(g.stash_state, 0) << "the world map took the campaign back";
        expect_same_but_clock(g.players[0], laid[size_t(m)].players[0], "the campaign");
        expect_screen_units(g.players[0].time_of_day, kCampaignTime, "the campaign");
    }
    // The kill: the target's roster lost the agents that died, the
    // shooter's none, and the shooter was paid for each.
    const SaveGame shooter = read_save(save_file(machines[kShooter], 3));
    const SaveGame target  = read_save(save_file(machines[kTarget], 3));
    const int killed = roster_agents(laid[kTarget].players[8]) - roster_agents(target.players[8]);
    EXPECT_GE(killed, 1);
    EXPECT_LT(killed, 4) << "the target lost its squad, not an agent";
    EXPECT_EQ(roster_agents(shooter.players[8]), roster_agents(laid[kShooter].players[8]));
    const SLONG shooter_cash = shooter.players[8].cash, target_cash = target.players[8].cash;
    EXPECT_EQ(shooter_cash, laid[kShooter].players[8].cash + kKillBonus * killed);
    EXPECT_EQ(target_cash, +laid[kTarget].players[8].cash);
    const SentRecords a = read_sent(machines[kShooter].log());
    const SentRecords b = read_sent(machines[kTarget].log());
    size_t frames       = 0;
    EXPECT_EQ(frames_in_step(a, b, &frames), frames);
    EXPECT_GT(frames, 500u);
}

} // namespace
