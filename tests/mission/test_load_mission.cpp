// Loading missions from a forged data set: every mission loads and its squad
// is deployed from the roster; the load-time preparation; and damaged game
// images and maps are refused with a message through the fatal exit, never a
// crash.
#include "frontend/campaign.h"
#include "frontend/load_tables.h"
#include "library/files.h"
#include "library/screen.h"
#include "library/sound.h"
#include "mission/anim.h"
#include "mission/items_carried.h"
#include "mission/map.h"
#include "mission/mission_files.h"
#include "tools/forge/anims.h"
#include "tools/forge/display_data.h"
#include "tools/forge/forge.h"
#include "tools/forge/missions.h"
#include "tools/forge/view_sprites.h"

#include "host/dos.h"
#include "host/dpmi.h"
#include "host/machine.h"
#include "tests/support/program_end.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Shared by the whole suite: SetUpTestSuite fills this directory once, the tests read from it, and
// TearDownTestSuite deletes it. A test that damages a shared file must therefore put it back.
fs::path forged_root;
std::string old_drive_c; // the host's drive C before the suite

// Forging is done once per suite, while the host, the display set and the mission globals are set
// up again for each test. Tests work inside the forged directory and either load a mission
// normally or pass the load to expect_refusal.
class LoadMission : public ::testing::Test {
  protected:
    // The mission's own files come from the forge; the display set, font and
    // sprites are small stand-ins of the right shapes. Some game files are
    // packed, as the forge stores them all.
    static void SetUpTestSuite() {
        forged_root = make_temp_dir("missions");
        ASSERT_FALSE(forged_root.empty());
        old_drive_c = host_settings().drive_c;
        ForgeContext ctx{forged_root.string()};
        // With pack set the file is stored packed, so the loader meets both forms under ordinary
        // names.
        auto put = [&](const std::string& name, const Bytes& bytes, bool pack = false) {
            ctx.write(Install::A, name, bytes, pack);
        };
        for (int n : forged_mission_numbers()) {
            char name[32];
            std::snprintf(name, sizeof name, "data/game%02d.dat", n);
            // Missions whose number ends in 3 are packed, such as 3 and 13, and so is map 2 below.
            // The tests that load them cover unpacking without asking for it.
            put(name, forge_game_image(n), n % 10 == 3);
        }
        for (int n = 1; n <= kForgedMaps; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "data/map%02d.dat", n);
            put(name, map_file_bytes(make_city(n)), n == 2);
            std::snprintf(name, sizeof name, "data/hpal%02d.dat", n);
            put(name, palette_file(n));
        }
        const auto kinds = forge_tile_kinds();
        put("data/col01.dat", Bytes(kinds.begin(), kinds.end()));
        put("data/hblk01.dat", forge_block_file());
        const AnimFiles anims = forge_animation_files();
        put("data/hfra-0.ani", anims.frames);
        put("data/hele-0.ani", anims.elements);
        put("data/hsta-0.ani", anims.starts);
        // The animations name the forged sprites; the pointer shapes are the
        // forged ones too.
        const SpriteFile sprites = forge_view_sprites();
        put("data/hspr-0-d.tab", sprites.table);
        put("data/hspr-0-d.dat", sprites.data);
        put("data/hfnt01.dat", Bytes(1024, 0));
        // Both display sets are written because one test switches from hires_display_files to
        // lowres_display_files.
        for (const char* set : {"h", "l"}) {
            put(std::string("data/") + set + "pointer.tab", forge_pointer_table());
            put(std::string("data/") + set + "pointer.dat", forge_pointer_data());
            put(std::string("data/") + set + "req.dat", Bytes(10240, 0));
            put(std::string("data/") + set + "pal01.dat", palette_file(1));
        }
        // SetUp gives this directory to the host as its drive C.
        fs::create_directories(forged_root / "c");
    }
    // A palette whose bytes tell its number.
    static Bytes palette_file(int n) { return Bytes(768, UBYTE(n * 7)); }
    // The host back on its drive C first: a later host_reset() would make
    // this suite's again.
    static void TearDownTestSuite() {
        host_reset(old_drive_c);
        fs::remove_all(forged_root);
    }

    // The order matters: the working directory comes first because the game opens its files by
    // relative names such as data/game01.dat, and the screen mode and display set must be in place
    // before a test loads a mission.
    void SetUp() override {
        old_cwd = fs::current_path();
        fs::current_path(forged_root / "kalvoren");
        host_reset((forged_root / "c").string());
        dos_reset();
        dpmi_reset();
        // Turns the fatal exit into a ProgramEnded exception, which expect_refusal catches.
        // Without it a refused load could not hand control back to the test.
        SetProgramEnd(throw_program_end);
        ScreenMode        = kScreenHires;
        effects_available = 0;
        network_game      = 0;
        LoadAllData(hires_display_files);
        clear_mission_state();
        new_game();
    }
    // Undoes SetUp, mission files before the display set. The working directory is restored here
    // so that the suite does not later delete the directory it is standing in.
    void TearDown() override {
        free_mission_files();
        FreeAllData(hires_display_files);
        // The load pointed these into the work block just freed.
        PanelBuffer = TileCache = nullptr;
        SetProgramEnd(nullptr);
        dos_reset();
        fs::current_path(old_cwd);
        // Files that single tests add. fs::remove only returns false when a test did not write
        // them.
        for (const char* name : {"data/gamx01.dat", "data/map77.dat"})
            fs::remove(forged_root / "kalvoren" / name);
    }

    // Runs a load that must end the program; returns what it printed.
    std::string expect_refusal(const std::function<void()>& load) {
        testing::internal::CaptureStdout();
        // A load that returns normally leaves -1 here, so a damaged file that is accepted fails
        // the check for exit code 1.
        int code = -1;
        try {
            load();
        } catch (const ProgramEnded& e) {
            code = e.code;
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 1) << out;
        // A refused load may stop with some files already in memory; freeing them lets the next
        // case start from nothing.
        free_mission_files();
        return out;
    }
    // Replaces or adds a game file, unpacked, in the directory the tests run in.
    void write(const std::string& name, const Bytes& bytes) {
        write_file(forged_root / "kalvoren" / name, bytes);
    }

    fs::path old_cwd;
};

// Checks the eight people slots from first on: the first four hold agents with the full starting
// outfit, the other four must be free.
void expect_squad_deployed(int first) {
    for (int i = 0; i < 8; ++i) {
        const PersonRecord& p = mission_state.people[first + i];
        SCOPED_TRACE(first + i);
        if (i >= 4) {
            EXPECT_EQ(p.type, THING_FREE);
            continue;
        }
        EXPECT_EQ(p.type, THING_PERSON);
        EXPECT_EQ(p.class_, kClassAgent);
        EXPECT_EQ(p.person_flags, kPersonSquad);
        EXPECT_EQ(p.state, PERSON_IDLE);
        EXPECT_EQ(p.health, 16);
        EXPECT_EQ(p.mods, kFullMods);
        EXPECT_EQ(p.base_speed, 64);
        EXPECT_EQ(p.brain.level, 128);
        // Carried items are counted from 1, so exactly one item makes index 1 valid below. A
        // failed assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(count_carried_items(&p), 1);
        const ItemRecord* gun = get_carried_item(&p, 1);
        EXPECT_EQ(gun->state, WEAPON_MINI_GUN);
        EXPECT_EQ(gun->health, 499);
        EXPECT_EQ(gun->carrier, handle_of(&p));
        EXPECT_TRUE(gun->flags & kItemHeld);
    }
}

// The missions are loaded one after another in the same process, so this also shows that nothing
// left from one mission spoils the next.
TEST_F(LoadMission, EveryForgedMissionLoadsAndDeploysTheSquad) {
    for (int n : forged_mission_numbers()) {
        SCOPED_TRACE(n);
        new_game();
        mission_number = UWORD(n);
        setup_players();
        // The digits in the name are only a pattern: the loader puts the mission number in their
        // place, so 13 opens data/game13.dat.
        load_mission("data/game01.dat", UWORD(n));
        char map_name[32];
        std::snprintf(map_name, sizeof map_name, "data/map%02d.dat", forged_map_number(n));
        EXPECT_STREQ(mission_files[kMissionMap].FName, map_name);
        ASSERT_NE(map_columns, nullptr);
        EXPECT_EQ(mission_number, n);
        EXPECT_GE(mission_state.view_bounds[1], 18);
        EXPECT_EQ(mission_state.mission_wind.speed, 16);
        EXPECT_EQ(mission_state.vehicles[0].health, 600); // the first parked car is of type 1
        // Deployment follows the load because it writes the squad into the people records that the
        // game image has just filled.
        deploy_team(0, 2);
        expect_squad_deployed(0);
        // The agents still stand on ground the map gives them.
        const PersonRecord& a = mission_state.people[0];
        EXPECT_EQ(find_surface_height(a.x, a.y, a.z), a.z);
        // Null means that no fault was found.
        EXPECT_EQ(check_game_image(), nullptr); // deployment keeps the cell lists sound
        free_mission_files();
        // The pointer must be cleared, not just its memory freed, because block_at relies on it to
        // tell that there is no map.
        EXPECT_EQ(map_columns, nullptr);
    }
}

TEST_F(LoadMission, MissionThirteenReadsMapOneAndPaletteFour) {
    load_mission("data/game01.dat", 13);
    EXPECT_STREQ(mission_files[kMissionMap].FName, "data/map01.dat");
    // Palette 4 is filled with 4 * 7 = 28 and palette 1 with 7, so the first byte tells which file
    // was read and the last one that it was read to its end.
    EXPECT_EQ(palette[0], palette_file(4)[0]);
    EXPECT_EQ(palette[767], palette_file(4)[767]);
    EXPECT_EQ(mission_palette(50), 1); // mission 50 does not read past the table
}

TEST_F(LoadMission, TheLowResolutionMissionLoadsOnlyItsGameFile) {
    // The fixture has already loaded the high-resolution set, which has to go before the mode
    // changes.
    FreeAllData(hires_display_files);
    ScreenMode = kScreenLowres;
    LoadAllData(lowres_display_files);
    load_mission("data/game01.dat", 3);
    EXPECT_EQ(mission_state.map_number, forged_map_number(3));
    // In this mode the map and animation pointers stay null, so code that runs after such a load
    // has to cope without them.
    EXPECT_EQ(map_data, nullptr);
    EXPECT_EQ(anim_frames, nullptr);
    EXPECT_EQ(block_at(0x2000, 0x2000, 64), 0); // no map: nothing blocks
    EXPECT_EQ(mission_state.mission_wind.speed, 16);
    FreeAllData(lowres_display_files);
    ScreenMode = kScreenHires;
    // TearDown frees hires_display_files, so that set has to be loaded again before the test ends.
    LoadAllData(hires_display_files);
}

TEST_F(LoadMission, MissionEightClearsItsBarrierCells) {
    load_mission("data/game01.dat", 8);
    EXPECT_EQ(cell_head(89, 65), 0);
    EXPECT_EQ(cell_head(82, 57), 0);
    // Mission 26 clears its one cell; its image loaded under another
    // mission number keeps the barrier there.
    write("data/gamx25.dat", forge_game_image(26));
    // Number 25 turns this name into data/gamx25.dat, the copy of mission 26's image written
    // above.
    load_mission("data/gamx01.dat", 25);
    // The cell is occupied in the image itself, which proves that the zero below comes from
    // loading under number 26 and not from the forged data.
    EXPECT_NE(cell_head(5, 71), 0);
    load_mission("data/game01.dat", 26);
    EXPECT_EQ(cell_head(5, 71), 0);
}

// Changes the first item in use to the air raid kind inside the image, then loads it and looks at
// the same slot.
TEST_F(LoadMission, AirRaidItemsBecomeUzisAtLoad) {
    Bytes image = forge_game_image(1);
    // A game image has the layout of MissionState, so setting a field through this pointer edits
    // the bytes that will be written to the file.
    auto* m     = reinterpret_cast<MissionState*>(image.data());
    int changed = -1;
    for (int i = 0; i < kItemCount; ++i)
        if (m->items[i].type == THING_ITEM) {
            m->items[i].state = WEAPON_AIR_RAID_COM;
            changed           = i;
            break;
        }
    // Stops the test if the forged image has no item in use; otherwise the index -1 would be used
    // below.
    ASSERT_GE(changed, 0);
    write("data/gamx01.dat", image);
    load_mission("data/gamx01.dat", 1);
    EXPECT_EQ(mission_state.items[changed].state, WEAPON_UZI);
}

// Two tables: the first sends damaged images through the whole load and expects the message and
// exit, the second checks the exact edges of value ranges on the image check alone.
TEST_F(LoadMission, DamagedGameImagesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"one byte too long", [](Bytes& b) { b.push_back(0); }},
        {"one byte too short", [](Bytes& b) { b.pop_back(); }},
        {"a cell head outside the things",
         [](Bytes& b) { reinterpret_cast<MissionState*>(b.data())->cell_heads[300] = 0xFFF0; }},
        {"a cyclic cell list",
         [](Bytes& b) {
             auto* m           = reinterpret_cast<MissionState*>(b.data());
             // The first person's link names that same person, so a walk along the cell list would
             // never end.
             m->people[0].next = person_handle(0);
         }},
        {"a leader off a record boundary",
         [](Bytes& b) { reinterpret_cast<MissionState*>(b.data())->people[70].leader = 0x0005; }},
        {"an order offset outside the area",
         [](Bytes& b) {
             reinterpret_cast<MissionState*>(b.data())->people[70].first_order = 16384;
         }},
        {"an order offset off an entry",
         [](Bytes& b) { reinterpret_cast<MissionState*>(b.data())->orders[1].next = 13; }},
        {"an item of an unknown kind",
         [](Bytes& b) {
             for (ItemRecord& i : reinterpret_cast<MissionState*>(b.data())->items)
                 if (i.type == THING_ITEM) {
                     // Only slots in use are checked as items, so the first one of type THING_ITEM
                     // is given the bad kind.
                     i.state = 40;
                     break;
                 }
         }},
        {"an item slot of type 200 naming a carrier outside the things",
         [](Bytes& b) {
             ItemRecord& i = reinterpret_cast<MissionState*>(b.data())->items[kItemCount - 1];
             // Type 200 is not THING_ITEM, yet the item update treats types from 128 up as in use,
             // so the carrier of such a slot has to be checked as well.
             i.type        = 200;
             i.carrier     = 0xFFF0;
         }},
        {"too many computer players",
         [](Bytes& b) { reinterpret_cast<MissionState*>(b.data())->ai_settings.player_count = 9; }},
        {"a map number past two digits",
         [](Bytes& b) { reinterpret_cast<MissionState*>(b.data())->map_number = 150; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh image, so a refusal can only come from that one change.
        Bytes image = forge_game_image(1);
        c.damage(image);
        write("data/gamx01.dat", image);
        const std::string out = expect_refusal([] { load_mission("data/gamx01.dat", 1); });
        EXPECT_NE(out.find("data/gamx01.dat is damaged"), std::string::npos) << out;
    }

    // At each range's edge: the last value in range is taken, the next one refused.
    struct Bound {
        const char* what;
        std::function<void(MissionState&, int)> set;
        int first_past;
    };
    const Bound bounds[] = {
        {"an item's weapon kind",
         [](MissionState& m, int v) {
             for (ItemRecord& i : m.items)
                 if (i.type == THING_ITEM) {
                     i.state = UBYTE(v);
                     break;
                 }
         },
         kWeaponKinds},
        {"an effect's state",
         [](MissionState& m, int v) {
             // The slot is marked as in use first, so that its state counts.
             m.effects[0].type  = THING_EFFECT;
             m.effects[0].state = UBYTE(v);
         },
         72},
        {"a computer-player step's link",
         [](MissionState& m, int v) { m.ai_steps[5].next = UWORD(v); }, kAiStepCount},
        {"the computer players' difficulty",
         [](MissionState& m, int v) { m.ai_settings.difficulty = UBYTE(v); }, 4},
    };
    for (const Bound& c : bounds) {
        SCOPED_TRACE(c.what);
        for (const int value : {c.first_past - 1, c.first_past}) {
            Bytes image = forge_game_image(1);
            c.set(*reinterpret_cast<MissionState*>(image.data()), value);
            // load_game_image returns null when it accepts the image and a message when it does
            // not, so the result must be non-null exactly for first_past. Calling it directly
            // needs no file and does not end the program.
            EXPECT_EQ(load_game_image(image.data(), ULONG(image.size())) != nullptr,
                      value == c.first_past)
                << value;
        }
    }
}

// Every file of a mission that is empty, cut or garbage is named with what is
// wrong as it is loaded, and the load ends the program: nothing is drawn from
// past a file's end or without a word. Mission 1's palette is number 02.
TEST_F(LoadMission, EmptyCutOrGarbageMissionFilesAreNamedAsTheyAreLoaded) {
    // The first three change the length of the file. kGarbage keeps the length and sets each byte
    // to 0xA5, so only a check of the contents can catch it.
    enum Damage { kEmpty, kOneByte, kHalf, kGarbage };
    struct Case {
        const char* file;
        std::vector<Damage> damages;
        // This can differ from the damaged file: when data/hspr-0-d.dat is too short, it is the
        // table whose entries no longer fit, so the message names data/hspr-0-d.tab.
        const char* named; // the file the line names
    };
    const Case cases[] = {
        {"data/hpal02.dat", {kEmpty, kOneByte, kHalf}, "data/hpal02.dat"},
        {"data/col01.dat", {kEmpty, kOneByte, kHalf}, "data/col01.dat"},
        {"data/hblk01.dat", {kEmpty, kOneByte, kHalf, kGarbage}, "data/hblk01.dat"},
        {"data/hsta-0.ani", {kEmpty, kOneByte, kHalf}, "data/hsta-0.ani"},
        {"data/hspr-0-d.tab", {kEmpty, kOneByte, kHalf, kGarbage}, "data/hspr-0-d.tab"},
        {"data/hspr-0-d.dat", {kEmpty, kOneByte}, "data/hspr-0-d.tab"},
    };
    for (const Case& c : cases) {
        const fs::path path = forged_root / "kalvoren" / c.file;
        // The undamaged bytes, from which the shortened versions are cut and the file is restored
        // afterwards.
        const Bytes whole   = read_file_bytes(path);
        for (const Damage d : c.damages) {
            SCOPED_TRACE(testing::Message() << c.file << " damage " << int(d));
            Bytes bytes = d == kEmpty     ? Bytes{}
                          : d == kOneByte ? Bytes{whole[0]}
                          : d == kHalf    ? Bytes(whole.begin(), whole.begin() + whole.size() / 2)
                                          : Bytes(whole.size(), 0xA5);
            write(c.file, bytes);
            const std::string out = expect_refusal([] { load_mission("data/game01.dat", 1); });
            EXPECT_NE(out.find(std::string(c.named) + " is damaged: "), std::string::npos) << out;
        }
        // Without this the next case's load could stop at this file and name the wrong one.
        write(c.file, whole);
    }
    // The display set's pointer table and palette, read by every mission.
    for (const char* file : {"data/hpointer.tab", "data/hpal01.dat"}) {
        const fs::path path = forged_root / "kalvoren" / file;
        const Bytes whole   = read_file_bytes(path);
        for (const size_t length : {size_t(0), size_t(1), whole.size() / 2}) {
            SCOPED_TRACE(testing::Message() << file << " of " << length << " bytes");
            write(file, Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(length)));
            // These files belong to the display set, so LoadAllData has to refuse them before any
            // mission is loaded.
            const std::string out = expect_refusal([] { LoadAllData(hires_display_files); });
            EXPECT_NE(out.find(std::string(file) + " is damaged: "), std::string::npos) << out;
        }
        write(file, whole);
    }
    // The refused calls never finished loading the display set, and both the mission load below
    // and TearDown need it complete.
    LoadAllData(hires_display_files);
    load_mission("data/game01.dat", 1); // whole again: it loads
}

// Three different refusals: a damaged map reached through a sound game image, a mission file that
// is absent, and a mission number that is not valid at all.
TEST_F(LoadMission, DamagedMapsMissingFilesAndUnknownMissionsAreRefused) {
    Bytes image                                               = forge_game_image(1);
    // Number 77 sends the load to a map file of this test's own, so the forged maps stay whole for
    // the other tests.
    reinterpret_cast<MissionState*>(image.data())->map_number = 77;
    write("data/gamx01.dat", image);
    Bytes map        = map_file_bytes(make_city(1));
    const ULONG past = ULONG(map.size());
    // Overwrites the offset of column 1000, which lies after the 12 header bytes at 4 bytes a
    // column. An offset equal to the file's size leaves no room for the column.
    std::memcpy(map.data() + 12 + 4 * 1000, &past, 4);
    write("data/map77.dat", map);
    std::string out = expect_refusal([] { load_mission("data/gamx01.dat", 1); });
    EXPECT_NE(out.find("data/map77.dat is damaged"), std::string::npos) << out;

    // The image for mission 1 exists, but number 2 makes the loader look for data/gamx02.dat,
    // which was not written.
    out = expect_refusal([] { load_mission("data/gamx01.dat", 2); });
    EXPECT_NE(out.find("data/gamx02.dat not found"), std::string::npos) << out;

    // Covers both ends of the 16-bit range and numbers between them. An invalid number has its own
    // message, distinct from the one for a missing file.
    for (UWORD n : {0, 51, 89, 100, 65535}) {
        out = expect_refusal([n] { load_mission("data/game01.dat", n); });
        EXPECT_NE(out.find("does not exist"), std::string::npos) << n;
    }
}

} // namespace
