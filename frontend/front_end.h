// The front end between missions: a machine over 13 screen numbers. Each
// screen is a routine with its own frame loop that returns the number of the
// next screen (the main menu is one frame a pass, drawn by run_front_end).
// Around the screens the front end plays each screen's opening animation;
// every screen plays its own closing one.
#pragma once

#include "kalv/types.h"

enum FrontScreen : UBYTE {
    SCREEN_MAIN_MENU     = 0,
    SCREEN_CONFIGURE     = 1,
    SCREEN_WORLD_MAP     = 2,
    SCREEN_LOAD_SAVE     = 3,
    SCREEN_MULTI_GAME    = 4,
    SCREEN_RESTART       = 5,
    SCREEN_QUIT          = 6,
    SCREEN_TEAM          = 7,
    SCREEN_DEBRIEF       = 8,
    SCREEN_BRIEF         = 9,
    SCREEN_START_MISSION = 10,
    SCREEN_RESEARCH      = 11,
    SCREEN_MULTI_LEVEL   = 12,
};
constexpr int kFrontScreens = 13;

// How the next call starts: 3 cold start (title), 2 return without
// debriefing, 1 after a mission, 0 main menu.
constexpr UBYTE kEntryMenu = 0, kEntryAfterMission = 1, kEntryReturn = 2, kEntryCold = 3;
extern UBYTE front_end_entry;
// The next open_screen sets the menu palette first.
extern UBYTE menu_palette_due;
// ScreenMode from before the switch to the 320 x 200 mode.
extern UBYTE saved_screen_mode;

// Screen n's opening animation, by screen number ("never played" ones too).
extern const char* const opening_animations[kFrontScreens];

// 1 to quit, 0 to play the mission the screens prepared.
UBYTE run_front_end();
// Loads the front end's files and prepares its sprite tables, as each call of
// run_front_end does first (and the fuzz target of these files).
void load_front_end();
// Frees what the front end has loaded (its files, and its sample bank when it
// loaded one); the way out after a fatal error calls it too.
void free_front_end_files();
// The front end's sample bank, unless a bank is loaded; freed with the files.
void load_front_end_samples();

// ---- Screen plumbing ----------------------------------------------------------
void open_screen(UBYTE n);
void restore_work_screen(); // background buffer -> work screen
void store_work_screen();   // work screen -> background buffer
// Waits for the retrace, then copies the work screen to video memory; so
// every front-end frame loop is paced by the display.
void show_work_screen();
// The end of a screen: the pointer held off, sample 2 and the closing
// animation (not abortable, without its palette), kept as the background.
void play_closing_animation(const char* animation);
// The per-frame present: pointer in, picture out, pointer back.
void present_front_frame();

// ---- The machine as a table -----------------------------------------------------
// What follows a screen that returned `result`: the next screen, the network
// flag after it, and whether the next screen's opening animation plays.
struct ScreenStep {
    UBYTE next;
    UBYTE network_game;
    bool opening;
};
ScreenStep next_screen(UBYTE screen, UBYTE result, UBYTE network_game);

// ---- The main menu ------------------------------------------------------------
// One frame of the menu; the screen chosen, or 0 (the menu again).
UBYTE main_menu_frame();
// The highlighted row at logical y (1 from the top), 0 for none; a row that
// needs the network only with it.
UBYTE menu_entry_at(SLONG y, bool network_available);
