// The intro's run from start to end: options, mouse, font and stream window,
// the four blocks, sound and music, keyboard and video mode, the playback, and
// the tear-down in the opposite order. A fatal load error on the way undoes the
// handlers and drivers installed so far; the video mode is left for the game
// to set.
#include "intro/intro.h"

#include "library/files.h"
#include "library/flic.h"
#include "library/music.h"
#include "library/screen.h"
#include "library/sound.h"

#include "host/video.h"

namespace intro {

namespace {

constexpr const char* kAnimation   = "data/intro.dat";
constexpr const char* kMusicFile   = "data/intro.xmi";
constexpr const char* kMusicDriver = "data/gamefm.dll";
constexpr UBYTE kFirstFrameDelay   = 5; // hundredths of a second
constexpr UWORD kMcgaMode          = 0x13;

struct Block {
    UBYTE** where;
    ULONG size;
};
UBYTE* colour_buffer  = nullptr;
UBYTE* palette        = nullptr;
const Block kBlocks[] = {
    {&work_screen, kWorkScreen},
    {&chunk_buffer, kChunkBuffer},
    {&colour_buffer, 4096},
    {&palette, 4096},
};

// What start-up has installed; the shut-down and the fatal path undo exactly
// that.
struct Installed {
    bool mouse    = false;
    bool keyboard = false;
    bool sound    = false;
};
Installed installed;

void stop_sound() {
    if (!installed.sound) return;
    installed.sound = false;
    ResetMusic(); // "BYE FOLKS" to every driver when music ran
    reset_sound();
}

void undo_start_up() {
    if (installed.keyboard) ResetKeyboard();
    installed.keyboard = false;
    stop_sound();
    if (installed.mouse) ResetMouse();
    installed.mouse = false;
}

bool take_blocks() {
    for (size_t i = 0; i < std::size(kBlocks); ++i) {
        *kBlocks[i].where = MyAlloc(kBlocks[i].size);
        if (*kBlocks[i].where != nullptr) continue;
        while (i-- > 0) {
            MyFree(*kBlocks[i].where, kBlocks[i].size);
            *kBlocks[i].where = nullptr;
        }
        return false;
    }
    return true;
}

void free_blocks() {
    for (size_t i = std::size(kBlocks); i-- > 0;) {
        MyFree(*kBlocks[i].where, kBlocks[i].size);
        *kBlocks[i].where = nullptr;
    }
}

void play() {
    WScreen          = work_screen;
    FlicColourBuffer = colour_buffer;
    FlicPalette      = palette;
    FlicFrameDelay   = kFirstFrameDelay;
    FlicFileName     = kAnimation;
    PlayFlic(true, true, intro_cues);
    WScreen = nullptr;
}

} // namespace

int intro_main(int argc, char** argv) {
    installed         = Installed{};
    language          = 0;
    effects_available = 1;
    music_available   = 1;
    effects_on        = 1;
    key_pressed       = 0;
    read_options(argc, argv);
    SetFatalCleanup(undo_start_up);
    installed.mouse = true;
    SetupMouse();
    intro::LoadAllData(intro_files);
    prepare_caption_font();
    if (take_blocks()) {
        installed.sound = true;
        setup_sound();
        if (music_available)
            music_available = SetupMusic(kMusicFile, kMusicDriver, sound_irq, sound_dma, sound_io);
        SetupKeyboard();
        installed.keyboard = true;
        bios_set_video_mode(kMcgaMode);
        play();
        ResetKeyboard();
        installed.keyboard = false;
        stop_sound();
        free_blocks();
    }
    ResetMouse();
    installed.mouse = false;
    SetFatalCleanup(nullptr);
    return 0;
}

} // namespace intro
