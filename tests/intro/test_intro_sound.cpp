// The intro's build of the sound layer on the real music driver and a fake
// digital one: sequences 0 to 9 registered, M restarting and ignoring numbers
// it cannot start, X keeping the number, samples past the bank silent, and a
// new bank loaded only after the old one's sample was stopped.
#include "intro_fixture.h"

#include "host/sound_drivers.h"
#include "host/sound_music.h"
#include "tools/forge/drivers.h"
#include "tools/forge/music.h"
#include "tools/forge/sounds.h"

namespace {

using namespace intro_test;
using sound_test::fake;

std::vector<std::pair<UWORD, ULONG>> music_calls; // (routine, sequence argument)
ULONG music_spy(UWORD routine, ULONG operand, const ULONG* args, int count) {
    music_calls.push_back({routine, count > 1 ? args[1] : 0});
    return music_driver_routine(routine, operand, args, count);
}
int music_calls_to(UWORD routine) {
    return int(std::count_if(music_calls.begin(), music_calls.end(),
                             [&](const auto& c) { return c.first == routine; }));
}

// A short phrase on the piano, one sequence of the file.
XmiSequence phrase() {
    XmiSequence s;
    s.events.push_back({0, 0xC0, 0, 0, 0});
    s.events.push_back({0, 0x90, 60, 100, 20});
    s.length = 40;
    return s;
}

class IntroSound : public IntroTest {
  protected:
    void SetUp() override {
        IntroTest::SetUp();
        host_register_driver_module(kModuleMusic, music_spy);
        music_calls.clear();
        write("data/gamefm.dll", forge_music_driver());
        write(std::string("data/sample.") + kTimbreSuffix, timbre_library_write(forge_timbres()));
    }
    void TearDown() override {
        ResetMusic();
        music_build = kGameMusic;
        host_register_driver_module(kModuleMusic, music_driver_routine);
        IntroTest::TearDown();
    }
    UBYTE start_music(int sequences) {
        write("data/test.xmi", xmi_write(std::vector<XmiSequence>(size_t(sequences), phrase())));
        music_available = intro::SetupMusic("data/test.xmi", "data/gamefm.dll", 0, 0, 0);
        return music_available;
    }
    void cue(char command, SLONG argument) {
        const intro::ScriptCue script[] = {{0, command, argument}, {-1, 0, 0}};
        intro::FlicFrame                = 0;
        intro::cue_position             = 0;
        intro::RunFlicCues(script);
    }
};

TEST_F(IntroSound, SequencesZeroToNineAreRegistered) {
    ASSERT_EQ(start_music(12), 1);
    EXPECT_EQ(music_calls_to(kFnMusicRegisterSequence), 10);
    for (int s = 0; s < kMusicSequenceSlots; s++)
        EXPECT_NE(music_sequences[s], -1) << s;
}

TEST_F(IntroSound, MusicCuesRestartStopAndIgnoreWhatTheyCannotStart) {
    ASSERT_EQ(start_music(4), 1);
    struct Step {
        char command;
        SLONG argument;
        int starts, stops; // calls made by the step
        SBYTE current;     // afterwards
    };
    const Step steps[] = {
        {'M', 2, 1, 0, 2},     {'m', 2, 1, 1, 2},   // the same one again: restarted
        {'M', 10, 0, 0, 2},    {'M', 255, 0, 0, 2}, // outside 0..9 (255 is -1)
        {'M', 0x103, 1, 1, 3},                      // the low byte counts
        {'M', 7, 0, 0, 3},                          // a sequence the file lacks
        {'X', 0, 0, 1, 3},     {'x', 0, 0, 1, 3},   // stopped, the number kept
        {'M', 1, 1, 1, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(1, s.command) + std::to_string(s.argument));
        music_calls.clear();
        cue(s.command, s.argument);
        EXPECT_EQ(music_calls_to(kFnMusicStartSequence), s.starts);
        EXPECT_EQ(music_calls_to(kFnMusicStopSequence), s.stops);
        EXPECT_EQ(current_track, s.current);
    }
}

TEST_F(IntroSound, SampleCuesPlayOnlyWhatTheBankHolds) {
    digital_driver    = RegisterDriver(sound_test::make_fake_image(
           sound_test::all_functions(), sound_test::fake_descriptor(kDriverDigital)));
    effects_available = 1;
    std::vector<SampleRecord> bank(3);
    sample_table     = reinterpret_cast<UBYTE*>(bank.data());
    sample_table_end = reinterpret_cast<UBYTE*>(bank.data() + bank.size());
    struct Step {
        SLONG argument;
        int starts, stops;
    };
    const Step steps[] = {{2, 1, 0}, {3, 0, 0}, {200, 0, 0}, {0x102, 1, 0}, {0, 0, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.argument);
        fake.calls.clear();
        cue('S', s.argument);
        EXPECT_EQ(fake.count(kFnDigitalStartSample), s.starts);
        EXPECT_EQ(fake.count(kFnDigitalStopSample), s.stops);
    }
    effects_available = 0;
    fake.calls.clear();
    cue('S', 0);
    cue('S', 1);
    EXPECT_TRUE(fake.calls.empty());
    sample_table = sample_table_end = nullptr;
}

// The sample of the old bank is stopped before its memory is given back, and
// the new bank is prepared after.
TEST_F(IntroSound, ABankIsReplacedOnlyAfterItsSampleStopped) {
    digital_driver    = RegisterDriver(sound_test::make_fake_image(
           sound_test::all_functions(), sound_test::fake_descriptor(kDriverDigital)));
    effects_available = 1;
    for (const char* stem : {"data/isnds-0", "data/isnds-1"}) {
        const SampleBank bank = forge_sample_bank(stem);
        write(std::string(stem) + ".dat", bank.data);
        write(std::string(stem) + ".tab", bank.table);
    }
    cue('E', 0);
    fake.calls.clear();
    cue('E', 1);
    ASSERT_FALSE(fake.calls.empty());
    EXPECT_EQ(fake.calls.front().routine, kFnDigitalStopSample);
    EXPECT_EQ(fake.count(kFnDigitalPrepareSample), 18);
    EXPECT_STREQ(intro::intro_sample_files[0].FName, "data/isnds-1.dat");
    EXPECT_NE(sample_table, nullptr);

    // Without digital sound the cue does nothing.
    intro::reset_sound();
    effects_available = 0;
    cue('E', 0);
    EXPECT_STREQ(intro::intro_sample_files[1].FName, "data/isnds-1.tab");
    EXPECT_EQ(sample_table, nullptr);
}

} // namespace
