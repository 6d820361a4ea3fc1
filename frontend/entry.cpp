// Start-up and shut-down of the game program around the game loop. Shut-down
// undoes start-up in a fixed order, and a fatal error on the way takes the
// same road for whatever had been installed by then.
#include "frontend/entry.h"

#include "frontend/campaign.h"
#include "frontend/cheats.h"
#include "frontend/front_end.h"
#include "frontend/game_loop.h"
#include "frontend/load_tables.h"
#include "library/files.h"
#include "library/flic.h"
#include "library/input.h"
#include "library/music.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sound.h"
#include "library/sprite.h"
#include "mission/state.h"
#include "network/session.h"

#include "host/dos.h"
#include "host/dpmi.h"
#include "host/machine.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

#if KALV_SPANISH
constexpr const char* kIntroProgram = "vestel";
#else
constexpr const char* kIntroProgram = "intro";
#endif
constexpr const char* kMusicFile       = "data/kalgame.xmi";
constexpr const char* kMusicDriverFile = "data/gamefm.dll";
constexpr ULONG kFinalWaitTicks        = 72;

// What start-up has done so far; shut-down undoes exactly that.
struct StartedParts {
    bool video_mode_known = false;
    bool network          = false;
    bool display          = false;
    bool input            = false;
    bool sound            = false;
    bool timer            = false;
};

StartedParts started;
UBYTE start_video_mode   = 0;
LoadFiles* display_files = nullptr;

// ---- The network layer ------------------------------------------------------
// Without NetBIOS no network game is offered; edition B offers none at all.
void network_setup() {
    net_setup(&mission_state, sizeof mission_state);
}
void network_shutdown() {
    net_reset();
}

void run_intro(int argc, char** argv) {
    // Each argument goes to the intro unchanged, as an argument of its own, so
    // no length limit of a command text applies and nothing is re-split.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    dos_run(kIntroProgram, arguments, true);
}

void use_pointer_shapes() {
    auto* first = reinterpret_cast<Sprite*>(pointer_sprites);
    auto* end   = reinterpret_cast<Sprite*>(pointer_sprites_end);
    RelocatePointerSprites(first, end, ptr_to_lin(pointer_sprite_data));
    const int damaged = CheckSprites(first, end, pointer_sprite_data, pointer_sprite_data_end,
                                     SpriteCoding::Planar);
    if (!ReportSpriteTable(display_files[kDisplayPointers].FName,
                           display_files[kDisplayPointerData].FName, first, end, damaged,
                           "not drawn"))
        FatalExit(1);
    MouseSwap = 1;
    // The second shape is the ordinary pointer; a table without one leaves the
    // pointer undrawn rather than pointing past the table.
    const auto entries =
        static_cast<size_t>(pointer_sprites_end - pointer_sprites) / sizeof(Sprite);
    CurrentPointer = entries > 1 ? first + 1 : nullptr;
}

void start_sound() {
    started.sound = true;
    if (effects_available) effects_available = SetupDigitalSound(sound_irq, sound_dma, sound_io);
    if (music_available)
        music_available = SetupMusic(kMusicFile, kMusicDriverFile, sound_irq, sound_dma, sound_io);
}

void wait_about_a_second() {
    const ULONG from = game_ticks;
    while (game_ticks - from <= kFinalWaitTicks)
        host_idle();
}

void shut_down() {
    free_front_end_files();
    if (started.timer) ResetTimer();
    if (started.input) ResetInput();
    if (started.display) {
        FreeAllData(display_files);
        // The buffers carved out of the work block went with it.
        PanelBuffer = TileCache = FlicColourBuffer = FlicPalette = nullptr;
    }
    if (started.sound) {
        ResetMusic();
        ResetDigitalSound();
    }
    if (started.network) network_shutdown();
    if (started.video_mode_known) ResetScreen(start_video_mode);
    started = StartedParts{};
}

void start_up_to_options(int argc, char** argv) {
    start_video_mode         = GetVideoMode();
    started.video_mode_known = true;
    SetFatalCleanup(shut_down);
    run_intro(argc, argv);
    set_defaults();
    network_setup();
    started.network = true;
}

void start_up_after_options() {
    display_files   = ScreenMode == kScreenLowres ? lowres_display_files : hires_display_files;
    started.display = true; // a partly loaded set is freed on the way out too
    LoadAllData(display_files);
    use_pointer_shapes();
    started.input = true;
    SetupInput();
    start_sound();
    started.timer = true;
    SetupTimer();
}

} // namespace

void set_defaults() {
    language          = 0;
    ScreenMode        = kScreenHires;
    sound_irq         = 0;
    sound_dma         = 0;
    sound_io          = 0;
    effects_available = 1;
    music_available   = 1;
    chain_keys        = 0;
    std::snprintf(net_prefix, sizeof net_prefix, "%s", "KALVORENT");
    mission_number           = 1;
    mission_state.map_number = 1;
    network_game             = 0;
    game_ticks               = 0;
    all_missions_cheat       = 0;
    fast_clock_cheat         = 0;
    debug_keys_cheat         = 0;
    cheat_edition.cleared();
    // The front end starts on the title, as when the program is loaded.
    front_end_entry  = kEntryCold;
    menu_palette_due = 0;
}

int kalv_main(int argc, char** argv) {
    start_up_to_options(argc, argv);
    const char* bad            = nullptr;
    const OptionsResult result = read_options(argc, argv, &bad);
    if (result != OptionsResult::Run) {
        if (result == OptionsResult::Help) {
            ResetScreen(start_video_mode);
            print_help();
        } else {
            std::printf("Invalid option[%s].\n", bad);
        }
        SetFatalCleanup(nullptr);
        started = StartedParts{};
        return 1;
    }
    start_up_after_options();
    game_loop();
    wait_about_a_second();
    shut_down();
    SetFatalCleanup(nullptr);
    return 0;
}
