// Loading a mission when its first command arrives, so that every machine of a
// network game does it at the same point: the game image into the block, the
// mission's files, and the preparation that makes the block ready to run.
#include "mission/mission_files.h"

#include "frontend/handover.h"
#include "frontend/load_tables.h"
#include "host/dpmi.h"
#include "host/video.h"
#include "library/files.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sound.h"
#include "library/sprite.h"
#include "library/utils.h"
#include "mission/ai.h"
#include "mission/anim.h"
#include "mission/command.h"
#include "mission/edition.h"
#include "mission/map.h"

#include <cstdio>
#include <cstring>

namespace {

// Room for the game image and for unpacking a packed one in place.
UBYTE image_buffer[sizeof(MissionState) + kAllocSlack];

// Edition B readies the hi-res map's columns and the sprites only when a map
// was loaded.
constexpr bool kMapReadiedOnlyWhenLoaded = kEditionB;

// A damaged file is treated like a missing one: reported, then the program
// ends through the load routines' fatal exit.
[[noreturn]] void refuse_file(const char* name, const char* why) {
    std::printf("%s is damaged: %s\n", name, why);
    FatalExit(1);
}

void set_two_digits(char* name, int at, UWORD value) {
    name[at]     = char('0' + value / 10);
    name[at + 1] = char('0' + value % 10);
}

void load_game_file(const char* name) {
    const SLONG length = LoadFileAt(name, image_buffer, sizeof image_buffer);
    if (length == kFileNotFound) {
        std::printf("%s not found\n", name);
        FatalExit(1);
    }
    if (const char* why = game_file_fault(length)) refuse_file(name, why);
    if (const char* why = load_game_image(image_buffer, ULONG(length))) refuse_file(name, why);
    if (mission_state.map_number == 0) mission_state.map_number = 1;
}

// Each file's own shape is checked by its row as it is loaded; here the files
// are checked against each other before anything follows their offsets.
void check_mission_files() {
    anim_starts_length = mission_files[kMissionAnimStarts].SLength;
    if (const char* why = check_animation_files())
        refuse_file(mission_files[kMissionAnimFrames].FName, why);
}

void relocate_mission_sprites() {
    auto* first = reinterpret_cast<Sprite*>(mission_sprites);
    auto* end   = reinterpret_cast<Sprite*>(mission_sprites_end);
    RelocateSprites(first, end, ptr_to_lin(mission_sprite_data));
    const int damaged = CheckSprites(first, end, mission_sprite_data, mission_sprite_data_end,
                                     SpriteCoding::Planar);
    if (!ReportSpriteTable(mission_files[kMissionSprites].FName,
                           mission_files[kMissionSpriteData].FName, first, end, damaged,
                           "not drawn"))
        FatalExit(1);
}

// The palette file goes into the display set's palette buffer; one that
// would not fit, or that is shorter than the palette read from it, is refused.
void load_mission_palette(UWORD mission) {
    char name[] = "data/hpal01.dat";
    set_two_digits(name, 9, network_game ? 1 : mission_palette(mission));
    const LoadFiles& entry =
        ScreenMode == kScreenLowres ? lowres_display_files[1] : hires_display_files[1];
    if (palette == nullptr) return;
    const SLONG length = LoadFileAt(name, palette, entry.SLength + kAllocSlack);
    if (length == kFileNotFound) {
        std::printf("%s not found\n", name);
        FatalExit(1);
    }
    if (length < 0 || ULONG(length) > entry.SLength)
        refuse_file(name, "the palette does not fit the palette buffer");
    if (ULONG(length) < kPaletteBytes) refuse_file(name, "a palette is 768 bytes long");
}

} // namespace

void load_mission(const char* name, UWORD n) {
    clear_mission_state();
    if (!mission_number_valid(n)) {
        std::printf("mission %u does not exist\n", unsigned(n));
        FatalExit(1);
    }
    mission_number = n;
    char game[32]  = {};
    std::snprintf(game, sizeof game, "%s", name);
    set_two_digits(game, 9, n);
    if (ScreenMode & kScreenHires) {
        PScreen     = lin_to_ptr(kVideoMemory) + kHiresScreenOffset;
        PanelBuffer = WScreen + kPanelBufferOffset;
        TileCache   = WScreen + kTileCacheOffset;
        load_game_file(game);
        set_two_digits(mission_files[kMissionMap].FName, 8, mission_state.map_number);
        LoadAllData(mission_files);
        check_mission_files();
        if (effects_available) {
            LoadAllData(mission_sample_files);
            ReportDamagedSamples(mission_sample_files);
            PrepareSampleBank();
        }
        MakeSolidTable();
        if (!kMapReadiedOnlyWhenLoaded || map_data != nullptr) {
            relocate_mission_sprites();
            setup_map_columns(map_data);
        }
    } else {
        load_game_file(game);
        LoadAllData(lowres_mission_files);
    }
    setup_mission();
}

void set_vehicle_health() {
    // The start health of each vehicle type's two live states.
    struct LiveHealth {
        UBYTE first_state;
        SWORD health;
    };
    static constexpr LiveHealth kLive[] = {{1, 600}, {5, 100}, {9, 80},   {13, 30},
                                           {17, 40}, {28, 10}, {36, 120}, {40, 115}};
    for (VehicleRecord& v : mission_state.vehicles) {
        if (v.type == THING_FREE) continue;
        for (const LiveHealth& l : kLive)
            if (v.state == l.first_state || v.state == l.first_state + 1) v.health = l.health;
    }
}

void clear_cell(int x, int y) {
    UWORD& head = cell_head(x, y);
    for (int n = 0; n < kListWalkLimit && head != 0; ++n) {
        Thing* t = thing_at(head);
        if (t == nullptr) break;
        free_thing(t); // the head moves on to the next thing
    }
}

void setup_mission() {
    MissionState& m = mission_state;
    if (!network_game) setup_ai_players();
    set_vehicle_health();
    SetVideoMode(kBiosPlanar);
    ClearScreen(0);
    load_mission_palette(mission_number);
    if (WScreen != nullptr) {
        FillBuffer(WScreen, 0, kWorkScreenSize);
        SetPalette(WScreen); // every colour dark until the loop sets the palette
    }
    if (pointer_sprites != nullptr &&
        pointer_sprites_end - pointer_sprites >= 2 * SLONG(sizeof(Sprite)))
        CurrentPointer = reinterpret_cast<Sprite*>(pointer_sprites) + 1;
    LeftButton  = 0;
    RightButton = 0;
    frame_ticks = 0;
    set_end_pointers();
    ClearSoundRequests();
    set_wind_start();
    if (m.view_bounds[1] < 18) m.view_bounds[1] = 18;
    edition_hooks.mission_set_up();
}

void free_mission_files() {
    FreeAllData(mission_files);
    FreeAllData(lowres_mission_files);
    // The map's column addresses pointed into the freed block.
    map_columns        = nullptr;
    anim_starts_length = 0;
    if (effects_available) {
        StopSound();
        FreeAllData(mission_sample_files);
    }
}
