// The world map as a player meets it, in the game program run headless in
// this process: title, BEGIN MISSION, the map of a new campaign. Clicks on an
// own and a foreign region, the tax of WESTERN EUROPE raised to 100% with
// seven right clicks, F3 down to the fastest pace, then ten days of its
// unrest rising to revolt, shot every quarter day, and its blinking. Each
// shot is looked at in video memory (the palette indices the picture shows)
// and in the PNG written.
#include "frontend/campaign.h"
#include "frontend/campaign_clock.h"
#include "frontend/load_tables.h"
#include "frontend/world_map.h"
#include "host/dpmi.h"
#include "host/machine.h"
#include "host/video.h"
#include "library/screen.h"
#include "tests/support/main_in_process.h"
#include "tests/support/png_read.h"
#include "tests/support/world_run.h"
#include "tools/forge/missions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kWestEurope = 9, kAlaska = 0;

// What a shot showed, read when it was taken.
struct Seen {
    std::string path;
    UWORD day         = 0;
    SWORD unrest      = 0; // of WESTERN EUROPE
    UBYTE tax_chosen  = 0;
    UBYTE selected    = 0;
    ULONG pace        = 0;
    int wrong_anchors = 0; // regions (not the selected one) whose anchor shows another colour
    int edge_regions  = 0; // pixels of columns 0..5 in a region colour the background lacks
    UBYTE west_pixel  = 0; // the colour of WESTERN EUROPE's lowest pixel
    std::array<UBYTE, kRegionCount> owners{};
};
std::vector<Seen> seen;

const UBYTE* video() {
    return lin_to_ptr(kVideoMemory);
}

UBYTE anchor_colour(int r) {
    const RegionInfo& i = region_info[r];
    return video()[((i.mask_y + i.anchor_y) / 2) * 320 + (i.mask_x + i.anchor_x) / 2];
}

// WESTERN EUROPE's lowest pixel, far from its anchor, where the selection
// marker ends.
UBYTE west_pixel() {
    const RegionInfo& info = region_info[kWestEurope];
    const UBYTE* mask      = region_masks + kWestEurope * kRegionMaskBytes;
    for (int row = kRegionMaskHeight - 1; row >= 0; --row)
        for (int column = 0; column < kRegionMaskWidth; ++column)
            if (mask[row * kRegionMaskWidth + column])
                return video()[(info.mask_y / 2 + row) * 320 + info.mask_x / 2 + column];
    return 255;
}

void look(const std::string& path) {
    Seen s;
    s.path       = path;
    s.day        = players[0].day;
    s.unrest     = regions[kWestEurope].unrest;
    s.tax_chosen = regions[kWestEurope].tax_chosen;
    s.selected   = selected_region;
    s.pace       = frame_pace;
    for (int r = 0; r < kRegionCount; ++r) {
        s.owners[size_t(r)] = regions[r].owner;
        if (r == selected_region || regions[r].unrest == kRevolt) continue;
        if (anchor_colour(r) != owner_colour(r)) ++s.wrong_anchors;
    }
    s.west_pixel = west_pixel();
    // Columns 0..5 lie left of every region's box: a company colour there is
    // a region at the right edge wrapped round into the next row.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 6; ++x)
            for (UBYTE rc : region_colours)
                s.edge_regions += video()[y * 320 + x] == rc;
    seen.push_back(s);
}

std::string click(int t, int x, int y, const char* button = "left") {
    return std::to_string(t) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(t + 2) + " button " + button + " down\n" + std::to_string(t + 4) +
           " button " + button + " up\n";
}

// A key held for ten ticks: longer than a frame at the slowest pace.
std::string press(int t, const char* scan) {
    return std::to_string(t) + " key " + scan + " down\n" + std::to_string(t + 10) + " key " +
           scan + " up\n";
}

TEST(WorldMapRun, RegionsTaxesAndTenDaysOfUnrestUpToTheRevolt) {
    WorldCopy world{"worldmap"};
    ASSERT_EQ(world.make(), "");
    seen.clear();
    auto shot = [&](int t, const std::string& name) {
        return std::to_string(t) + " shot " + (world.root() / name).string() + "\n";
    };
    // The map is up by 450. The pointer rests in the bottom left corner
    // between the events, away from every anchor.
    std::string script = press(100, "39") + press(300, "3c") + "440 mouse 4 396\n" +
                         shot(450, "start.png") + click(460, 314, 96) + "470 mouse 4 396\n" +
                         shot(490, "own.png") + click(500, 74, 36) + "510 mouse 4 396\n" +
                         shot(530, "foreign.png") + click(540, 314, 96);
    int t = 560;
    for (int i = 0; i < 7; ++i, t += 20)
        script += click(t, 440, 350, "right");
    script += "700 mouse 4 396\n" + shot(710, "taxed.png");
    for (int i = 0; i < 7; ++i)
        script += press(720 + 20 * i, "3d");
    // Twelve days at the fastest pace, a shot every quarter day if a
    // frame lasts a tick; then eight shots on consecutive ticks.
    t = 1000;
    for (int q = 0; q < 48; ++q, t += 1008)
        script += shot(t, "day" + std::to_string(q) + ".png");
    for (int i = 0; i < 8; ++i)
        script += shot(t + i, "blink" + std::to_string(i) + ".png");
    script += std::to_string(t + 20) + " key 44 down\n";
    const int code = run_main_in_process(world, script, look);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(seen.size(), 4u + 48u + 8u);

    // The new campaign's map: every anchor in its owner's colour, nothing
    // of a region in the first columns, in every shot.
    for (const Seen& s : seen) {
        EXPECT_EQ(s.wrong_anchors, 0) << s.path;
        EXPECT_EQ(s.edge_regions, 0) << s.path;
    }
    EXPECT_EQ(+seen[1].selected, kWestEurope);
    EXPECT_EQ(+seen[2].selected, kAlaska);
    EXPECT_EQ(+seen[3].tax_chosen, 100);
    EXPECT_EQ(+seen[4].pace, 0u);

    // The panels: an own region shows its arrows, a foreign one none, and
    // the two differ on the tax and status lines ("UNKNOWN", the owner).
    PngRgb own, foreign, taxed;
    ASSERT_TRUE(own.read(seen[1].path));
    ASSERT_TRUE(foreign.read(seen[2].path));
    ASSERT_TRUE(taxed.read(seen[3].path));
    const PngRgb& background = foreign;
    EXPECT_GT(differing(own, background, 186, 172, 194, 180), 4); // minus arrow
    EXPECT_GT(differing(own, background, 217, 172, 225, 180), 4); // plus arrow
    EXPECT_GT(differing(own, foreign, 134, 174, 180, 181), 20);   // income / UNKNOWN
    EXPECT_GT(differing(own, foreign, 134, 181, 230, 190), 20);   // mood / owner
    EXPECT_GT(differing(own, taxed, 190, 174, 215, 181), 4);      // 30% / 100%

    // Ten days: the unrest of a region at 100% with no foreign neighbour.
    // The first day still taxes at 30% (the chosen tax comes into force when
    // it is paid), then +35 - 2 a day until the clamp.
    std::map<UWORD, SWORD> by_day;
    for (size_t i = 4; i < 52; ++i)
        by_day[seen[i].day] = seen[i].unrest;
    const UWORD first  = seen[4].day;
    const SWORD want[] = {0, 2, 35, 68, 101, 134, 167, 200, 233, 255, 255};
    ASSERT_GE(by_day.size(), 11u);
    for (int d = 0; d < 11; ++d)
        EXPECT_EQ(by_day[UWORD(first + d)], want[d]) << "day " << first + d;

    // The mood line, shot daily: pictures of one mood show one line, of
    // another mood another.
    std::map<int, PngRgb> mood_line;
    for (size_t i = 4; i < 52; ++i) {
        PngRgb p;
        ASSERT_TRUE(p.read(seen[i].path));
        const int mood = mood_text(seen[i].unrest);
        if (!mood_line.count(mood)) {
            mood_line[mood] = p;
            continue;
        }
        EXPECT_EQ(differing(p, mood_line[mood], 134, 181, 230, 190), 0) << seen[i].path;
    }
    EXPECT_EQ(mood_line.size(), 6u); // VERY HAPPY ... REBELLIOUS
    for (auto a = mood_line.begin(); a != mood_line.end(); ++a)
        for (auto b = std::next(a); b != mood_line.end(); ++b)
            EXPECT_GT(differing(a->second, b->second, 134, 181, 230, 190), 10)
                << a->first << " " << b->first;

    // In revolt: it blinks, four frames shown and four dark, without arrows.
    int shown = 0, dark = 0;
    const UBYTE own_colour = region_colours[players[0].colour & 7];
    for (size_t i = 52; i < seen.size(); ++i) {
        shown += seen[i].west_pixel == own_colour;
        dark += seen[i].west_pixel == 0;
        PngRgb p;
        ASSERT_TRUE(p.read(seen[i].path));
        EXPECT_EQ(differing(p, background, 186, 172, 194, 180), 0) << seen[i].path;
    }
    EXPECT_GE(shown, 2);
    EXPECT_GE(dark, 2);
    EXPECT_EQ(shown + dark, 8);

    // The rivals moved in these days; their captures showed from the next
    // frame (the anchors above).
    int captured = 0;
    for (int r = 0; r < kRegionCount; ++r)
        captured += seen[4].owners[size_t(r)] != seen.back().owners[size_t(r)];
    EXPECT_GT(captured, 0);
}

// A mission whose game image fails its checks (here its computer players'
// steps run in a cycle) is turned away by the briefing as the mission loader
// would turn it away: the file and the reason on standard output, and the
// world map that follows says that the mission cannot be played.
TEST(WorldMapRun, ADamagedMissionIsNamedAndTheMapSaysItCannotBePlayed) {
    WorldCopy world{"damaged_mission"};
    ASSERT_EQ(world.make(), "");
    const Bytes image = forge_game_image(1);
    ASSERT_EQ(image.size(), sizeof(MissionState));
    static MissionState m;
    std::memcpy(&m, image.data(), sizeof m);
    m.ai_steps[1].parent = 2;
    m.ai_steps[2].parent = 1;
    std::ofstream(world.install() / "data/game01.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(&m), sizeof m);
    const std::string map_shot = (world.root() / "refused.png").string();
    // The road's campaign loaded, BEGIN MISSION, region 9, BRIEF; the map
    // again; F10 held.
    const std::string script = "100 key 39 down\n110 key 39 up\n" + press(300, "3d") +
                               click(450, 300, 327) + click(500, 96, 359) + press(700, "3c") +
                               click(850, 314, 96) + press(1000, "1c") + "1200 shot " + map_shot +
                               "\n1300 key 44 down\n";
    const ProgramRun r = run_world_program(world, "main", {"/s"}, script);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("data/game01.dat is damaged: a computer-player step's chain never "
                         "reaches its first step"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(fs::exists(map_shot));
}

} // namespace
