// run_front_end: loads the front end's files, plays the title or the return
// animation, runs the screen machine until the player quits or a mission is
// to be played, and says so on the way out.
#include "frontend/front_end.h"

#include "frontend/campaign.h"
#include "frontend/front_end_edition.h"
#include "frontend/load_tables.h"
#include "frontend/mission_clock.h"
#include "frontend/screens.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "library/files.h"
#include "library/flic.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sound.h"
#include "mission/statistics.h"
#include "network/session.h"

#include "host/dpmi.h"
#include "host/video.h"

#include <cstring>

namespace {

constexpr UBYTE kKeyF10         = 0x44;
constexpr int kPointerSprite    = 63;
constexpr ULONG kBackgroundAt   = 64000;
constexpr ULONG kFlicColoursAt  = 128000;
constexpr ULONG kFlicPaletteAt  = 132096;
constexpr UBYTE kScreenDelay    = 5;
constexpr UBYTE kTitleDelay     = 15;
constexpr SLONG kLeavingY       = 190;
constexpr SLONG kLeavingStep    = 16;
constexpr int kTextLoggingOut   = 147;
constexpr int kTextLoadingNet   = 148;
constexpr int kTextLoadingGame  = 149;
constexpr int kTextPleaseWait   = 51;
constexpr SLONG kMapOutSample   = 2;
constexpr SLONG kScreenUpSample = 1;
// Our own words, shown where the join's texts blinked when a network game is
// refused (the text table has none for it); the reason goes to stderr.
// Edition B has no network game.
[[maybe_unused]] constexpr const char* kRefusedText = "NETWORK GAME REFUSED";
[[maybe_unused]] constexpr ULONG kRefusalShown      = 3 * kTickHz;

// Sprites are stored at 320 x 200 sizes; the drawing works in 640 x 400 units.
void relocate_and_double(UBYTE* table, UBYTE* table_end, UBYTE* data) {
    if (table == nullptr || table_end == nullptr) return;
    RelocateDoubledSprites(reinterpret_cast<Sprite*>(table), reinterpret_cast<Sprite*>(table_end),
                           ptr_to_lin(data));
}

// A table is checked against its data file once it is doubled; damaged
// entries are said and left undrawn, and a table none of whose pictures lie in
// its data ends the program as a damaged file does.
void check_front_table(FrontEndFileEntry table, FrontEndFileEntry data) {
    const LoadFiles& t = front_end_files[table];
    const LoadFiles& d = front_end_files[data];
    auto* first        = reinterpret_cast<Sprite*>(*t.Start);
    auto* end          = reinterpret_cast<Sprite*>(*t.SEnd);
    const int damaged =
        CheckSprites(first, end, *d.Start, *d.Start + d.SLength, SpriteCoding::RowCoded);
    if (!ReportSpriteTable(t.FName, d.FName, first, end, damaged, "not drawn")) FatalExit(1);
}

// What this call of the front end loaded, so that a fatal error frees
// exactly that.
bool files_loaded   = false;
bool samples_loaded = false;

} // namespace

void load_front_end() {
    files_loaded = true; // a partly loaded table is freed on the way out too
    forget_brief_refusals();
    LoadAllData(front_end_files);
    load_front_end_samples();
    MouseSwap = 1;
    MouseOldW = 0;
    relocate_and_double(front_sprites, front_sprites_end, front_sprite_data);
    relocate_and_double(front_font, front_font_end, front_font_data);
    check_front_table(kFrontSpritesTable, kFrontSpritesData);
    check_front_table(kFrontFontTable, kFrontFontData);
    CurrentPointer = const_cast<Sprite*>(front_sprite_table().at(kPointerSprite));
}

namespace {

void use_front_layout() {
    if (ScreenMode != kScreenMcga) {
        saved_screen_mode = ScreenMode;
        ScreenMode        = kScreenMcga;
        SetVideoMode(kBiosMcga);
    }
    TileCache        = WScreen + kBackgroundAt;
    FlicColourBuffer = WScreen + kFlicColoursAt;
    FlicPalette      = WScreen + kFlicPaletteAt;
    PScreen          = lin_to_ptr(kVideoMemory);
    LeftButton       = 0;
    FlicFrameDelay   = kScreenDelay;
}

// Inkey holds the last byte from the keyboard: a make code (below 80h) once
// a key went down; 0 before any key.
bool any_key_or_click() {
    return LeftButton || MLeftButton || (Inkey != 0 && Inkey < 0x80);
}

void play_title() {
    FlicFrameDelay = kTitleDelay;
    FlicFileName   = "data/mtitle.dat";
    PlayFlic(1, 1, flic_cues_none);
    while (!any_key_or_click())
        WaitVbi();
    FlicFrameDelay = kScreenDelay;
}

// The animation the front end opens with; returns the first screen.
UBYTE play_entry() {
    if (front_end_entry == kEntryMenu) return SCREEN_MAIN_MENU;
    if (front_end_entry == kEntryCold) play_title();
    PlaySample(kScreenUpSample);
    FlicFileName = "data/mscrenup.dat";
    PlayFlic(0, 1, flic_cues_none);
    menu_palette_due = 1;
    if (front_end_entry != kEntryAfterMission) return SCREEN_MAIN_MENU;
    if (mission_flags & kMissionGameOver) {
        front_end_entry = kEntryMenu;
        return SCREEN_MAIN_MENU;
    }
    return SCREEN_DEBRIEF;
}

void print_leaving_text(int id, UBYTE target) {
    const char* text          = text_of(id);
    const SpriteTable sprites = front_sprite_table();
    const SLONG x             = (640 - line_width(text, sprites, kFontLeaving, kFrontSpacing)) / 2;
    print_text(text, x, kLeavingY, kLeavingStep, kFontLeaving, sprites, kFrontSpacing, 0, 0,
               target);
}

// A refused join leaves the player looking at the join's band: it says why
// there is no mission before the menu comes back.
void show_refusal() {
    if (net_refusal == nullptr) return;
    net_refusal = nullptr;
    std::memset(PScreen + kJoinBandOffset, 0, kJoinBandBytes);
    const SpriteTable sprites = front_sprite_table();
    const SLONG x = (640 - line_width(kRefusedText, sprites, kFontLeaving, kFrontSpacing)) / 2;
    print_text(kRefusedText, x, kLeavingY, kLeavingStep, kFontLeaving, sprites, kFrontSpacing, 0, 0,
               kToVideo);
    const ULONG start = game_ticks;
    while (game_ticks - start < kRefusalShown)
        WaitVbi();
}

UBYTE leave_front_end(UBYTE screen) {
    const UBYTE quit = screen == SCREEN_QUIT;
    MouseSwap        = 1;
    MouseOldW        = 0;
    if (quit) {
        print_leaving_text(kTextLoggingOut, kToWorkScreen);
        show_work_screen();
    } else if (network_game) {
        // The two texts alternate while the network join runs (the tick swaps
        // their band between video memory and the work screen).
        print_leaving_text(kTextLoadingNet, kToVideo);
        print_leaving_text(kTextPleaseWait, kToWorkScreen);
    } else {
        print_leaving_text(kTextLoadingGame, kToWorkScreen);
        show_work_screen();
    }
    free_front_end_files();
    ScreenMode = saved_screen_mode;
    return quit;
}

} // namespace

UBYTE run_world_map() {
    MouseSwap          = 0;
    const UBYTE result = FN_world_map();
    MouseSwap          = 1;
    PlaySample(kMapOutSample);
    FlicFileName = "data/mmapout.dat";
    PlayFlic(0, 0, flic_cues_none);
    store_work_screen();
    if (result == SCREEN_BRIEF || result == SCREEN_START_MISSION)
        load_mission_text(mission_text, mission_number);
    return result;
}

UBYTE run_brief() {
    network_game = 0;
    return FN_brief(mission_text, front_sprite_table());
}

void load_front_end_samples() {
    if (!effects_available || sample_data != nullptr) return;
    samples_loaded = true;
    LoadAllData(front_end_sample_files);
    ReportDamagedSamples(front_end_sample_files);
    PrepareSampleBank();
}

void free_front_end_files() {
    if (files_loaded) FreeAllData(front_end_files);
    if (samples_loaded) FreeAllData(front_end_sample_files);
    files_loaded = samples_loaded = false;
}

UBYTE run_front_end() {
    load_front_end();
    use_front_layout();
    show_refusal();
    UBYTE screen = play_entry();
    // A mission that ends anywhere but in the debriefing (a game over, F10)
    // still hands the time of day back in screen units.
    if (screen != SCREEN_DEBRIEF) clock_to_screen_units();
    LeftButton = 0;
    open_screen(screen);
    MouseSwap = 0;
    while (screen != SCREEN_QUIT && screen != SCREEN_START_MISSION) {
        // F10 makes this pass the last: it still restores the background, so
        // the leaving text stands on a clean screen, not on this frame's.
        if (KeyOn[kKeyF10]) screen = SCREEN_QUIT;
        const UBYTE previous = screen;
        restore_work_screen();
        if (screen != SCREEN_QUIT) {
            const ScreenRun run   = front_end_edition.runs[screen];
            const UBYTE result    = run != nullptr ? run() : UBYTE(SCREEN_MAIN_MENU);
            const ScreenStep step = next_screen(screen, result, network_game);
            network_game          = step.network_game;
            screen                = step.next;
            if (step.opening && screen != SCREEN_QUIT && screen != SCREEN_START_MISSION &&
                screen != previous)
                open_screen(screen);
        }
        FlicFrameDelay = kScreenDelay;
        if (screen != SCREEN_START_MISSION &&
            (screen != SCREEN_QUIT || front_end_edition.pointer_when_quitting))
            PlaceMouse();
        show_work_screen();
        RemoveMouse();
    }
    return leave_front_end(screen);
}
