// Save games across two runs of `main` on one drive C, each run headless as
// a process of its own. The first takes the road a new player takes: the
// briefing the world map offers, one INFO section bought, the mission played
// a moment and dropped with a tap of F10, then the campaign saved into slot
// 3 under a typed name. The second loads slot 3, saves it into slot 4 and
// opens the same briefing, which shows the bought section without a new
// payment. The pair is played twice, on two drives: the same pictures and
// the same files each time.
#include "edition_a/save_game.h"
#include "frontend/save_game.h"
#include "tests/support/png_read.h"
#include "tests/support/world_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Key presses of a script from `t` on, each held ten ticks, twenty apart.
std::string keys(int& t, std::initializer_list<const char*> codes) {
    std::string s;
    for (const char* c : codes) {
        s += std::to_string(t) + " key " + c + " down\n" + std::to_string(t + 10) + " key " + c +
             " up\n";
        t += 20;
    }
    return s;
}

std::string click(int t, int x, int y) {
    return std::to_string(t) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(t + 5) + " button left down\n" + std::to_string(t + 10) +
           " button left up\n";
}

std::string shot(int t, const fs::path& file) {
    return std::to_string(t) + " shot " + file.string() + "\n";
}

// The load/save screen from the menu (F3) at `t`: slot `slot` chosen, its
// name cleared (Ctrl+Delete) and typed anew when `typed` is given, then
// `button` (LOAD at x 96 or SAVE at x 198) clicked. The menu is back after.
std::string load_save(int& t, int slot, std::initializer_list<const char*> typed, int button) {
    std::string s = keys(t, {"3d"});
    t += 150; // the screen's opening animation
    s += click(t, 300, 111 + 24 * slot);
    t += 30;
    if (typed.size() != 0) {
        s += std::to_string(t) + " key 1d down\n";
        t += 5;
        s += keys(t, {"53"});
        s += std::to_string(t) + " key 1d up\n";
        t += 10;
        s += keys(t, typed);
    }
    s += click(t, button, 359);
    t += 200; // its closing and the menu's animations
    return s;
}

// The briefing's second page (the next-page arrow at (477, 327)): the first
// section fills more than the first page of the missions the map offers
// first, so what INFO reveals shows there.
constexpr int kNextPageX = 477, kNextPageY = 327;

// From the menu at `t`: F2 opens the world map, Enter takes the briefing it
// offers, and the next-page arrow turns to its second page.
std::string to_briefing_page_two(int& t) {
    std::string s = keys(t, {"3c"});
    t += 130; // the menu's closing, the map's opening
    s += keys(t, {"1c"});
    t += 130; // the map's closing, the briefing's opening
    s += click(t, kNextPageX, kNextPageY);
    t += 30;
    return s;
}

SaveGame read_save(const fs::path& file) {
    SaveGame g{};
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.size(), sizeof g) << file;
    if (bytes.size() == sizeof g) std::memcpy(&g, bytes.data(), sizeof g);
    return g;
}

std::vector<char> file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The briefing's text box with its page arrows, in pixels of the 320 x 200
// picture (the cash and the prices beside it change with every payment).
constexpr int kTextX0 = 10, kTextY0 = 43, kTextX1 = 249, kTextY1 = 171;

constexpr SLONG kNewGameCash = 250000;
constexpr SLONG kFirstInfo   = 2000; // the first INFO price of the map's first offer

// The shots and files of one play of the two runs.
struct Play {
    std::vector<fs::path> shots;
    fs::path three, four;
};

const char* const kShotNames[] = {"page_two_unbought", "page_two_bought", "mission", "menu",
                                  "page_two_loaded"};

void play_both_runs(const WorldCopy& world, Play& play) {
    const fs::path dir  = world.drive_c() / "kalv/save2";
    constexpr int kLoad = 96, kSave = 198;
    for (const char* name : kShotNames)
        play.shots.push_back(world.root() / (std::string(name) + ".png"));
    auto listing = [&] {
        std::set<std::string> names;
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir))
                names.insert(e.path().filename().string());
        return names;
    };
    // What drive C holds before (the world copy lays the mission road's save there).
    std::set<std::string> expected = listing();
    expected.insert("03.gam");

    int t             = 100;
    std::string first = keys(t, {"39"}); // the title
    t                 = 300;
    first += to_briefing_page_two(t);
    first += shot(t, play.shots[0]);
    first += click(t + 10, 560, 130); // INFO
    t += 30;
    first += std::to_string(t) + " mouse " + std::to_string(kNextPageX) + " " +
             std::to_string(kNextPageY) + "\n";
    first += shot(t + 10, play.shots[1]);
    t += 20;
    first += keys(t, {"1c"}); // the briefing: ACCEPT
    t += 130;
    first += keys(t, {"1c"}); // the team: ACCEPT
    t += 120;
    first += shot(t, play.shots[2]);
    // A tap of F10 drops the mission (its frames last 7 ticks); released at
    // once, it does not also leave the front end.
    t += 20;
    first += std::to_string(t) + " key 44 down\n" + std::to_string(t + 10) + " key 44 up\n";
    t += 250; // the screen-up and the menu's animations
    first += shot(t, play.shots[3]);
    t += 10;
    first += load_save(t, 3, {"1e", "26", "19", "23", "1e"}, kSave); // "alpha"
    first += keys(t, {"40"});                                        // F6: quit
    const ProgramRun one = run_world_program(world, "main", {"/s"}, first);
    ASSERT_EQ(one.exit_code, 0) << one.out;
    ASSERT_TRUE(fs::exists(dir / "03.gam"));
    EXPECT_EQ(listing(), expected) << "no temporary file stays";
    play.three = dir / "03.gam";

    t                  = 100;
    std::string second = keys(t, {"39"});
    t                  = 300;
    second += load_save(t, 3, {}, kLoad);
    second += load_save(t, 4, {"30", "12", "14", "1e"}, kSave); // "beta"
    second += to_briefing_page_two(t);
    second += shot(t, play.shots[4]);
    t += 10;
    second += keys(t, {"01"}); // the briefing: MENU
    t += 200;
    second += keys(t, {"40"});
    const ProgramRun two = run_world_program(world, "main", {"/s"}, second);
    ASSERT_EQ(two.exit_code, 0) << two.out;
    ASSERT_TRUE(fs::exists(dir / "04.gam"));
    play.four = dir / "04.gam";
}

TEST(SaveRun, ASaveOfOneRunLoadsInTheNextAndSavesAlike) {
    WorldCopy world{"saves"}, again{"saves-again"};
    ASSERT_EQ(world.make(), "");
    ASSERT_EQ(again.make(), "");
    Play play, replay;
    play_both_runs(world, play);
    if (HasFatalFailure()) return;

    PngRgb pic[std::size(kShotNames)];
    for (size_t i = 0; i < std::size(kShotNames); ++i)
        ASSERT_TRUE(pic[i].read(play.shots[i].string())) << kShotNames[i];
    // The mission in mode 12h, the front end back in 13h after the drop.
    EXPECT_EQ(pic[2].w, 640);
    EXPECT_EQ(pic[2].h, 480);
    EXPECT_EQ(pic[3].w, 320);
    EXPECT_EQ(pic[3].h, 200);
    // INFO revealed the second section on the second page; after the load the
    // same page shows it again, though nothing was paid in that run.
    EXPECT_GT(differing(pic[0], pic[1], kTextX0, kTextY0, kTextX1, kTextY1), 200);
    EXPECT_EQ(differing(pic[1], pic[4], kTextX0, kTextY0, kTextX1, kTextY1), 0);

    // 03.gam: the name typed, the cash after INFO less the fee, the one
    // section bought in the map's first offer's region.
    const SaveGame three = read_save(play.three);
    EXPECT_STREQ(std::string(three.name, kSaveNameLength).c_str(), "ALPHA");
    const SLONG before_fee = kNewGameCash - kFirstInfo;
    EXPECT_EQ(three.players[0].cash, before_fee - save_fee(before_fee));
    int regions_bought = 0;
    for (UBYTE n : three.players[0].briefing_bought) {
        EXPECT_LE(+n, 1);
        regions_bought += n;
    }
    EXPECT_EQ(regions_bought, 1);
    for (UBYTE n : three.players[0].enhancements_bought)
        EXPECT_EQ(+n, 0);

    // 04.gam: the same campaign but for its name and a second fee.
    const SaveGame four = read_save(play.four);
    EXPECT_STREQ(std::string(four.name, kSaveNameLength).c_str(), "BETA");
    const SLONG cash3 = three.players[0].cash;
    EXPECT_EQ(four.players[0].cash, cash3 - save_fee(cash3));
    SaveGame a = three, b = four;
    std::memset(a.name, 0, sizeof a.name);
    std::memset(b.name, 0, sizeof b.name);
    b.players[0].cash = a.players[0].cash;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);

    // Played again on another drive: the same pictures, the same files.
    play_both_runs(again, replay);
    if (HasFatalFailure()) return;
    for (size_t i = 0; i < std::size(kShotNames); ++i) {
        PngRgb other;
        ASSERT_TRUE(other.read(replay.shots[i].string())) << kShotNames[i];
        ASSERT_EQ(other.w, pic[i].w) << kShotNames[i];
        ASSERT_EQ(other.h, pic[i].h) << kShotNames[i];
        EXPECT_EQ(other.rgb, pic[i].rgb) << kShotNames[i];
    }
    EXPECT_EQ(file_bytes(replay.three), file_bytes(play.three));
    EXPECT_EQ(file_bytes(replay.four), file_bytes(play.four));
}

// A SAVE that fails (drive C holds a file where the save directory's parent
// should be) says so on the load/save screen itself, which stays up for a
// few seconds with the title as it was, as well as on standard output.
TEST(SaveRun, AFailedSaveIsShownOnTheScreenBeforeItCloses) {
    WorldCopy world{"save_fails"};
    ASSERT_EQ(world.make(), "");
    fs::remove_all(world.drive_c() / "kalv");
    std::ofstream(world.drive_c() / "kalv") << "not a directory";
    const fs::path before = world.root() / "before.png", during = world.root() / "during.png";
    int t              = 300;
    std::string script = "100 key 39 down\n110 key 39 up\n" + keys(t, {"3d"});
    script += click(450, 300, 135) + shot(500, before) + click(520, 198, 359) + shot(600, during) +
              "1100 key 44 down\n";
    const ProgramRun r = run_world_program(world, "main", {"/s"}, script);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_NE(r.out.find("Not saved: c:/kalv/save2 does not exist\n"), std::string::npos) << r.out;
    PngRgb a, b;
    ASSERT_TRUE(a.read(before.string()));
    ASSERT_TRUE(b.read(during.string()));
    EXPECT_EQ(differing(a, b, 0, 0, 320, 30), 0);      // still the load/save screen
    EXPECT_GT(differing(a, b, 40, 92, 280, 122), 300); // the failure over the slots
}

} // namespace
