// The launcher's state machine and its choice screens: the moves of each key,
// the modes that follow, what each screen draws, and how keys are taken.
#include "tests/launcher/launcher_fixture.h"

#include "launcher/language.h"

namespace {

using namespace launcher;

// --- Moves ----------------------------------------------------------------------

TEST(Moves, LanguageGridStopsAtItsEdges) {
    struct Case {
        UBYTE from, key, to;
    };
    const Case cases[] = {
        {3, kKeyUp, 1},   {3, kKeyLeft, 2}, {3, kKeyDown, 3},  {3, kKeyRight, 3}, {0, kKeyUp, 0},
        {0, kKeyLeft, 0}, {0, kKeyDown, 2}, {0, kKeyRight, 1}, {1, kKeyRight, 1}, {1, kKeyDown, 3},
        {2, kKeyLeft, 2}, {2, kKeyUp, 0},   {2, kKeyEnter, 2}, {1, kKeyEsc, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(language_after(c.from, c.key), c.to) << int(c.from) << " key " << int(c.key);
}

TEST(Moves, SoundCardRowsAndOptionsStopAtTheirEnds) {
    EXPECT_EQ(sound_row_after(0, kKeyUp), 0);
    EXPECT_EQ(sound_row_after(0, kKeyDown), 1);
    EXPECT_EQ(sound_row_after(2, kKeyDown), 2);
    EXPECT_EQ(sound_row_after(2, kKeyUp), 1);
    EXPECT_EQ(sound_row_after(1, kKeyLeft), 1);
    struct Case {
        int row;
        SWORD from;
        UBYTE key;
        SWORD to;
    };
    const Case cases[] = {
        {0, 3, kKeyRight, 4}, {0, 4, kKeyRight, 4}, {0, 0, kKeyLeft, 0}, {1, 2, kKeyRight, 2},
        {2, 1, kKeyRight, 1}, {2, 1, kKeyLeft, 0},  {2, 0, kKeyUp, 0},
    };
    for (const Case& c : cases) {
        Menu m            = kSoundMenuStart[c.row];
        m.ElementSelected = c.from;
        EXPECT_EQ(option_after(m, c.key), c.to) << c.row << " " << c.from;
    }
}

TEST(Moves, TwoWayScreensTakeLeftAndRight) {
    EXPECT_EQ(two_way_after(0, kKeyLeft, 1), 1); // no sound is Left
    EXPECT_EQ(two_way_after(1, kKeyRight, 1), 0);
    EXPECT_EQ(two_way_after(1, kKeyLeft, 0), 0); // accept, first directory
    EXPECT_EQ(two_way_after(0, kKeyRight, 0), 1);
    EXPECT_EQ(two_way_after(1, kKeyUp, 0), 1);
}

// --- Passes ------------------------------------------------------------------------

class Screens : public LauncherTest {
  protected:
    void SetUp() override {
        LauncherTest::SetUp();
        // Table 12 and 31 leave a mark that tells them apart from the picture.
        for (int c = 0; c < 256; ++c) {
            fade_tables[kDarker + c]   = 1;
            fade_tables[kBrighter + c] = 2;
        }
        std::memset(bscreen, 0, kPicturePixels);
    }
    // One pass of the mode's routine with `key` as the pass's key.
    void pass(UWORD m, UBYTE key) {
        mode  = m;
        Inkey = key;
        kModeRoutines[m]();
    }
    static UBYTE pixel(int x, int y) { return WScreen[y * 320 + x]; }
    // The mark of a box: every corner carries it, and just outside does not.
    static void expect_box(const Box& b, UBYTE mark, const char* what) {
        EXPECT_EQ(pixel(b.x1, b.y1), mark) << what;
        EXPECT_EQ(pixel(b.x2, b.y2), mark) << what;
        EXPECT_EQ(pixel(b.x1, b.y2), mark) << what;
        EXPECT_NE(pixel(b.x1 - 1, b.y1), mark) << what;
        EXPECT_NE(pixel(b.x2 + 1, b.y2), mark) << what;
    }
};

TEST_F(Screens, LanguageBrightensTheChoiceAndDarkensTheOthers) {
    language = 0;
    pass(kModeLanguage, kKeyDown);
    EXPECT_EQ(language, 2);
    EXPECT_EQ(mode, kModeLanguage);
    for (int l = 0; l < 4; ++l)
        expect_box(kLanguageBoxes[l], l == 2 ? 2 : 1, "language box");
    pass(kModeLanguage, kKeyEnter);
    EXPECT_EQ(mode, kModeInitSoundOf);
}

TEST_F(Screens, TwoWayScreensDarkenTheChoiceNotTaken) {
    struct Case {
        UWORD mode;
        UBYTE key;
        UBYTE* choice;
        UBYTE value;
        const Box* dark;
        const Box* plain;
    };
    const Case cases[] = {
        {kModeSoundOf, kKeyLeft, &no_sound, 1, &kNoSoundDarkened, &kSoundDarkened},
        {kModeSoundOf, kKeyRight, &no_sound, 0, &kSoundDarkened, &kNoSoundDarkened},
        {kModeSoundC, kKeyLeft, &confirm, 0, &kAcceptDarkened, &kAgainDarkened},
        {kModeSoundC, kKeyRight, &confirm, 1, &kAgainDarkened, &kAcceptDarkened},
        {kModeSelect, kKeyLeft, &selected, 0, &kFirstDarkened, &kSecondDarkened},
        {kModeSelect, kKeyRight, &selected, 1, &kSecondDarkened, &kFirstDarkened},
    };
    for (const Case& c : cases) {
        pass(c.mode, c.key);
        EXPECT_EQ(*c.choice, c.value) << c.mode;
        expect_box(*c.dark, 1, "darkened");
        EXPECT_EQ(pixel(c.plain->x1, c.plain->y1), 0) << c.mode;
        EXPECT_EQ(mode, c.mode);
    }
}

TEST_F(Screens, EnterLeadsToTheNextMode) {
    struct Case {
        UWORD mode;
        UBYTE* choice;
        UBYTE value;
        UWORD next;
    };
    UBYTE none         = 0;
    const Case cases[] = {
        {kModeTitle, &none, 0, kModeInitLang},
        {kModeSoundOf, &no_sound, 1, kModeWriteSetup}, // no sound skips the card
        {kModeSoundOf, &no_sound, 0, kModeInitSoundIo},
        {kModeSoundC, &confirm, 1, kModeInitSoundOf}, // again
        {kModeSoundC, &confirm, 0, kModeConfirm},
        {kModeSelect, &selected, 1, kModeRun},
    };
    for (const Case& c : cases) {
        *c.choice = c.value;
        pass(c.mode, kKeyEnter);
        EXPECT_EQ(mode, c.next) << c.mode << " with " << int(c.value);
    }
    pass(kModeConfirm, 0);
    EXPECT_EQ(mode, kModeWriteSetup);
}

TEST_F(Screens, SoundCardStoresTheChosenNumbers) {
    // IRQ 10, DMA 3, IO 240: Right on each row as far as it goes.
    for (UBYTE key : {kKeyRight, kKeyRight, kKeyDown, kKeyRight, kKeyDown, kKeyRight, kKeyRight})
        pass(kModeSoundIo, key);
    EXPECT_EQ(l_mode, 2);
    EXPECT_EQ(sound_menu[2].ElementSelected, 1); // "240" stays "240"
    pass(kModeSoundIo, kKeyEnter);
    EXPECT_EQ(mode, kModeInitSoundC);
    EXPECT_EQ(sound_irq, 10);
    EXPECT_EQ(sound_dma, 3);
    EXPECT_EQ(sound_io, 240);
}

TEST_F(Screens, SoundCardDarkensOtherLabelsAndStripsAndBrightensEachChoice) {
    pass(kModeSoundIo, kKeyDown); // editing DMA
    for (int row = 0; row < kSoundRows; ++row) {
        const SoundRowBoxes& b = kSoundRowBoxes[row];
        EXPECT_EQ(pixel(b.label.x1, b.label.y1), row == 1 ? 0 : 1) << row;
        EXPECT_EQ(pixel(b.label.x2, b.label.y2), row == 1 ? 0 : 1) << row;
        const SWORD* x = b.option_x[sound_menu[row].ElementSelected];
        expect_box({x[0], b.strip.y1, x[1], b.strip.y2}, 2, "chosen option");
        EXPECT_EQ(pixel(b.strip.x1, b.strip.y1), x[0] == b.strip.x1 ? 2 : 1) << row;
        EXPECT_EQ(pixel(b.strip.x2, b.strip.y2), x[1] == b.strip.x2 ? 2 : 1) << row;
    }
    // "7" of IRQ, "1" of DMA, "220" of IO at the start.
    EXPECT_EQ(pixel(183, 94), 2);
    EXPECT_EQ(pixel(159, 104), 2);
    EXPECT_EQ(pixel(126, 114), 2);
}

// --- Keys and the game loop -------------------------------------------------------------

TEST_F(Screens, EscInEveryModeEndsTheLauncherAndDeletesTheSetupFile) {
    write_pictures(
        {"title.dat", "language.dat", "soundof.dat", "soundio.dat", "soundc.dat", "select.dat"});
    for (UWORD m = 0; m < kModeExit; ++m) {
        std::filesystem::create_directories(setup_file().parent_path());
        write_file(setup_file(), std::string("main /c0 /s"));
        mode = m;
        type({kKeyEsc});
        EXPECT_FALSE(game_pass()) << m;
        EXPECT_EQ(mode, kModeExit) << m;
        EXPECT_FALSE(std::filesystem::exists(setup_file())) << m;
        EXPECT_EQ(bscreen, nullptr) << m; // the buffers are freed
        setup_game();
    }
}

TEST_F(Screens, OneKeyAPassAndAHeldKeyOncePerRepeat) {
    // The typematic repeat of a held Left: three make codes, one release.
    kbd_feed(kKeyLeft);
    kbd_feed(kKeyLeft);
    kbd_feed(kKeyLeft);
    kbd_feed(kKeyLeft | 0x80);
    host_advance(kPitHz / 100);
    mode = kModeSoundIo;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(game_pass());
    EXPECT_EQ(sound_menu[0].ElementSelected, 0); // from "7" by three
    EXPECT_EQ(Inkey, 0);
}

// Keys typed before and while a screen fades out are dropped; a key typed
// during its fade-in acts on the first pass.
TEST_F(Screens, KeysBeforeTheScreenAreDroppedKeysDuringTheFadeInAct) {
    write_pictures({"language.dat"});
    type({kKeyRight});
    std::vector<ScriptEvent> events;
    std::string error;
    // The fade-out takes 33 frames (about 34 ticks), the fade-in as many.
    ASSERT_TRUE(script_parse("10 key 50 down\n11 key 50 up\n50 key 4d down\n51 key 4d up\n", events,
                             error));
    script_start(events);
    mode = kModeInitLang;
    EXPECT_TRUE(game_pass());
    EXPECT_EQ(mode, kModeLanguage);
    EXPECT_EQ(language, 0);
    EXPECT_TRUE(game_pass());
    EXPECT_EQ(language, 1); // Right, typed during the fade-in; Down before it was dropped
    script_stop();
}

} // namespace
