// The launcher's state machine, its screens' entry, and the modes that read
// and write the setup file and start the game.
#include "launcher/game.h"

#include "launcher/data.h"
#include "launcher/language.h"
#include "launcher/pchost.h"
#include "launcher/support.h"

#include "host/dos.h"
#include "library/files.h"
#include "library/screen.h"

#include <cstdio>
#include <cstring>

namespace launcher {

UWORD mode     = kModeSetup;
UBYTE language = 0;
UBYTE no_sound = 0;
Menu sound_menu[kSoundRows];
UBYTE l_mode     = 0;
UBYTE sound_irq  = 0;
UBYTE sound_dma  = 0;
UBYTE sound_io   = 0;
UBYTE confirm    = 0;
UBYTE selected   = 0;
UBYTE auto_setup = 0;
char exe_string[kExeStringSize];

UBYTE* bscreen     = nullptr;
UBYTE* bpalette    = nullptr;
UBYTE* fade_tables = nullptr;
UBYTE* frompalette = nullptr;
UBYTE* topalette   = nullptr;

LoadFiles mcgafiles[] = {
    {"*BSCREEN", &bscreen, nullptr, kBscreenBytes, 0, 0},
    {"*", &fade_tables, nullptr, kLightTables* kLightTableSize, 0, 0},
    {"*BPAL", &frompalette, nullptr, kPaletteBytes, 0, 0},
    {"*BPAL", &topalette, nullptr, kPaletteBytes, 0, 0},
    {},
};

namespace {

// A picture screen: its file, whether the work screen is shown once before
// the fade-in (after a retrace for the select screen), and its pass.
struct PictureScreen {
    const char* picture;
    bool show_first;
    bool wait_first;
    ModeRoutine pass;
};

constexpr PictureScreen kTitleScreen    = {"data/title.dat", true, false, FN_title};
constexpr PictureScreen kLanguageScreen = {"data/language.dat", true, false, FN_language};
constexpr PictureScreen kSoundOfScreen  = {"data/soundof.dat", false, false, FN_sound_of};
constexpr PictureScreen kSoundIoScreen  = {"data/soundio.dat", false, false, FN_sound_io};
constexpr PictureScreen kSoundCScreen   = {"data/soundc.dat", false, false, FN_sound_c};
constexpr PictureScreen kSelectScreen   = {"data/select.dat", true, true, FN_select};

// Entering a picture screen, in this order: the picture loaded, the palette
// faded out, the work screen shown (some screens), the keys typed so far
// dropped, the next mode, one pass drawn and the palette faded in. Keys typed
// during the fade-in act on the first pass.
void enter_screen(const PictureScreen& screen) {
    load_picture(screen.picture);
    fade_out();
    if (screen.show_first) {
        if (screen.wait_first) WaitVbi();
        SwapScreensMCGA();
    }
    do
        DosKeyboard();
    while (Inkey != 0);
    Inkey = 0;
    ++mode;
    screen.pass();
    fade_in();
}

// The launcher cannot go on: the screen set back, the program ended.
[[noreturn]] void give_up() {
    reset_host();
    ResetScreen();
    FatalExit(1);
}

} // namespace

const ModeRoutine kModeRoutines[kModes] = {
    FN_init_setup,  FN_init_title,    FN_title,    FN_init_language, FN_language, FN_init_sound_of,
    FN_sound_of,    FN_init_sound_io, FN_sound_io, FN_init_sound_c,  FN_sound_c,  FN_confirm,
    FN_write_setup, FN_init_select,   FN_select,   FN_run,           FN_exit,
};

void reset_state() {
    mode     = kModeSetup;
    language = no_sound = l_mode = confirm = selected = auto_setup = 0;
    sound_irq = sound_dma = sound_io = 0;
    std::memcpy(sound_menu, kSoundMenuStart, sizeof sound_menu);
    std::memset(exe_string, 0, sizeof exe_string);
}

void setup_game() {
    launcher::LoadAllData(mcgafiles);
    bpalette = bscreen + kPicturePixels;
}

void reset_game() {
    launcher::FreeAllData(mcgafiles);
    bpalette = nullptr;
}

void game(int /*state*/) {
    reset_state();
    setup_game();
    setup_light();
    mode = kModeSetup;
    while (game_pass()) {
    }
}

bool game_pass() {
    get_input();
    if (Inkey == kKeyEsc) mode = kModeExit;
    const UWORD now = mode;
    kModeRoutines[now]();
    return now != kModeRun && now != kModeExit;
}

void FN_init_setup() {
    auto_setup = 0;
    search_drive('C', "\\KALV", "SAVE");
    search_drive('C', "\\KALV", "SAVE2");
    const int handle = MyOpen(kSetupFile, kOpenRead);
    if (handle < 0) {
        mode = kModeInitTitle;
        return;
    }
    const SLONG got = MyRead(handle, exe_string, kExeStringSize - 1);
    MyClose(handle);
    exe_string[got < 0 ? 0 : got] = '\0';
    // The file's text is never run as it stands: it may only name one of the
    // game's programs, which judges the rest of the words itself.
    if (line_program(exe_string) < 0) {
        std::printf("%s does not start main or morla; asking again\n", kSetupFile);
        mode = kModeInitTitle;
        return;
    }
    auto_setup = 1;
    mode       = kModeInitSelect;
}

void FN_init_title() {
    enter_screen(kTitleScreen);
}
void FN_init_language() {
    enter_screen(kLanguageScreen);
}
void FN_init_sound_of() {
    enter_screen(kSoundOfScreen);
}
void FN_init_sound_io() {
    enter_screen(kSoundIoScreen);
}
void FN_init_sound_c() {
    enter_screen(kSoundCScreen);
}
void FN_init_select() {
    enter_screen(kSelectScreen);
}

void FN_confirm() {
    mode = kModeWriteSetup;
}

void FN_write_setup() {
    mode = kModeInitSelect;
    if (auto_setup) return;
    format_exe_string(language, no_sound, sound_irq, sound_dma, sound_io);
    const int handle = MyOpen(kSetupFile, kOpenCreate);
    if (handle < 0) return;
    const SLONG length  = static_cast<SLONG>(std::strlen(exe_string));
    const SLONG written = MyWrite(handle, exe_string, static_cast<ULONG>(length));
    MyClose(handle);
    // A cut line would be trusted by the next start: better none at all.
    if (written != length) dos_delete(kSetupFile);
}

void FN_run() {
    fade_out();
    reset_game();
    const char* directory = kInstallDirectories[selected ? 1 : 0];
    const std::string cd  = std::string("cd ") + directory;
    if (dos_command(cd.c_str()) != 0) {
        std::printf("cannot change to the directory %s\n", directory);
        give_up();
    }
    // Only main or morla of the chosen directory runs, never through a shell;
    // the other words reach it as its arguments, unchanged.
    std::vector<std::string> words = command_words(exe_string);
    const int program              = line_program(exe_string);
    const char* name               = program < 0 ? kGamePrograms[0] : kGamePrograms[program];
    if (!words.empty()) words.erase(words.begin());
    const int result = program < 0 ? -1 : dos_run(name, words, false);
    dos_command("cd ..");
    if (result == -1) {
        std::printf("cannot start %s in %s\n", name, directory);
        give_up();
    }
}

void FN_exit() {
    fade_out();
    dos_delete(kSetupFile);
    reset_game();
}

} // namespace launcher
