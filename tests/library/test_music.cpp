// Music: the start-up registers the sequences of the music file with exactly
// the timbres they ask for, and the game switches one track at a time.
#include "test_sound_support.h"

#include "tools/forge/drivers.h"
#include "tools/forge/music.h"

#include "host/sound_music.h"

#include <set>
#include <utility>

using namespace sound_test;

namespace {

// The real music driver with every call noted on the way.
std::vector<FakeCall> music_calls;
// The arguments are copied because the tests look at them after the call has returned. The call
// then goes on to the real driver, so sequences really play while being counted.
ULONG spy(UWORD routine, ULONG operand, const ULONG* args, int count) {
    music_calls.push_back({routine, std::vector<ULONG>(args, args + count)});
    return music_driver_routine(routine, operand, args, count);
}
int calls_to(UWORD routine) {
    int n = 0;
    for (const auto& c : music_calls)
        n += c.routine == routine;
    return n;
}

// A sequence that plays the given timbres (program changes on channel 0,
// notes on the drum channel for bank 127), `ticks` long.
XmiSequence playing(std::vector<std::pair<UBYTE, UBYTE>> timbres, uint32_t ticks) {
    // For the drum bank the patch number is the note itself, played on channel 9. Other timbres
    // need controller 114 to choose the bank before the program change, or the patch would be
    // taken from the bank chosen earlier.
    XmiSequence s;
    uint32_t t = 0;
    for (auto [bank, patch] : timbres) {
        if (bank == kDrumBank) {
            s.events.push_back({t, 0x99, patch, 100, 10});
        } else {
            s.events.push_back({t, 0xB0, 114, bank, 0});
            s.events.push_back({t, 0xC0, patch, 0, 0});
            s.events.push_back({t, 0x90, 60, 100, 10});
        }
        t += 12;
    }
    // The length is never shorter than the events: two timbres take 24 ticks, so a request for 60
    // gives 60, while a request for 10 would still give 24.
    s.length = std::max(t, ticks);
    return s;
}

using Timbres = std::set<std::pair<UBYTE, UBYTE>>; // bank, patch

class Music : public SoundTest {
  protected:
    // The spy must be registered before a test calls start(), since that is when the driver is
    // loaded and first called. The call list is a global, so it is emptied for each test.
    void SetUp() override {
        SoundTest::SetUp();
        music_calls.clear();
        host_register_driver_module(kModuleMusic, spy);
        write("data/gamefm.dll", forge_music_driver());
        write(std::string("data/sample.") + kTimbreSuffix, timbre_library_write(forge_timbres()));
    }
    void TearDown() override {
        // The registration is global too, so the real routine is put back for tests that do not
        // use this fixture.
        host_register_driver_module(kModuleMusic, music_driver_routine);
        SoundTest::TearDown();
    }
    UBYTE start(const std::vector<XmiSequence>& sequences) {
        write("data/test.xmi", xmi_write(sequences));
        music_available = SetupMusic("data/test.xmi", "data/gamefm.dll", 0, 0, 0);
        return music_available;
    }
    // The second and third arguments of an install call are bank and patch. A set hides repeated
    // installs, so a test that cares about them must count the calls as well.
    Timbres installed() const {
        Timbres t;
        for (const auto& c : music_calls)
            if (c.routine == kFnMusicInstallTimbre) t.insert({UBYTE(c.args[1]), UBYTE(c.args[2])});
        return t;
    }
};

} // namespace

TEST_F(Music, ThreeSequencesRegisterWithExactlyTheTimbresTheyRequest) {
    // The sequences make six requests, but bank 0 patch 1 is wanted by two of them, so five
    // distinct timbres remain.
    ASSERT_EQ(start({playing({{0, 0}, {0, 1}}, 60), playing({{0, 1}, {0, 2}, {kDrumBank, 35}}, 60),
                     playing({{0, 5}}, 60)}),
              1);
    EXPECT_EQ(music_sequences[0], 0);
    EXPECT_EQ(music_sequences[1], 1);
    EXPECT_EQ(music_sequences[2], 2);
    for (int track = 3; track < kMusicTracks; track++)
        EXPECT_EQ(music_sequences[track], -1);
    EXPECT_EQ(installed(), (Timbres{{0, 0}, {0, 1}, {0, 2}, {kDrumBank, 35}, {0, 5}}));
    EXPECT_EQ(calls_to(kFnMusicInstallTimbre), 5);    // each once
    EXPECT_EQ(calls_to(kFnMusicRegisterSequence), 4); // the fourth finds no sequence
    EXPECT_EQ(current_track, -1);
}

TEST_F(Music, AMissingTimbreShutsTheMusicDriverDown) {
    // The first sequence's timbre exists, but bank 3 patch 9 is not in the library. One sequence
    // that cannot be completed fails the whole start-up, not just its own track.
    EXPECT_EQ(start({playing({{0, 0}}, 60), playing({{3, 9}}, 60)}), 0);
    EXPECT_EQ(calls_to(kFnShutdown), 1);
    EXPECT_EQ(timer_clients, 0); // its service slot is given back
    for (const DriverEntry& e : driver_registry)
        EXPECT_EQ(e.functions, 0u);
}

TEST_F(Music, StartUpFailsWithoutADriverOfTheRightKindOrAMusicFile) {
    // The music file is written here because this test calls SetupMusic directly to vary both
    // names, without start().
    write("data/test.xmi", xmi_write({playing({{0, 0}}, 60)}));
    write("data/digital.dll", forge_digital_driver());
    struct Case {
        const char* what;
        const char* music;
        const char* driver;
    };
    const Case cases[] = {
        {"no driver file", "data/test.xmi", "data/none.dll"},
        {"a digital driver", "data/test.xmi", "data/digital.dll"},
        {"no music file", "data/none.xmi", "data/gamefm.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These failures must print nothing, unlike the service-rate refusal, which names the
        // file.
        testing::internal::CaptureStdout();
        EXPECT_EQ(SetupMusic(c.music, c.driver, 0, 0, 0), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        for (const DriverEntry& e : driver_registry)
            EXPECT_EQ(e.functions, 0u);
        EXPECT_EQ(timer_clients, 0);
    }
}

// The timer services count whole microseconds: a faster service would get a
// period of 0 and stop the game tick and the BIOS clock.
TEST_F(Music, ADriverAskingForItsServiceMoreThanAMillionTimesASecondIsRefusedByName) {
    for (SLONG rate : {2000000, 0x7FFFFFFF}) {
        SCOPED_TRACE(rate);
        // This replaces the good driver that SetUp wrote under the same name, so start() picks up
        // the altered one.
        write("data/gamefm.dll", with_service_rate(forge_music_driver(), kDriverXmidi, rate));
        testing::internal::CaptureStdout();
        EXPECT_EQ(start({playing({{0, 0}}, 60)}), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "data/gamefm.dll is damaged: it asks for its service " + std::to_string(rate) +
                      " times a second, more than 1000000\n");
        for (const DriverEntry& e : driver_registry)
            EXPECT_EQ(e.functions, 0u);
        EXPECT_EQ(timer_clients, 0);
    }
    // An ordinary rate passed through the same patching still works, so the refusals above come
    // from the rate. The period becomes 1000000 / 140 = 7142 microseconds, rounded down.
    write("data/gamefm.dll", with_service_rate(forge_music_driver(), kDriverXmidi, 140));
    EXPECT_EQ(start({playing({{0, 0}}, 60)}), 1);
    EXPECT_EQ(pit_period, 1000000u / 140);
}

TEST_F(Music, OneTrackAtATime) {
    ASSERT_EQ(start({playing({{0, 0}}, 600), playing({{0, 1}}, 600)}), 1);
    // Calls made during start-up are dropped, so the counts below belong to the play functions
    // alone.
    music_calls.clear();
    PlayMusic(1);
    PlayMusic(1); // the current track is not restarted
    EXPECT_EQ(calls_to(kFnMusicStartSequence), 1);
    EXPECT_EQ(IsMusicPlaying(), 1);

    // Changing tracks stops the old sequence before the new one starts, hence exactly one stop
    // call.
    PlayMusic(0);
    EXPECT_EQ(calls_to(kFnMusicStopSequence), 1);
    EXPECT_EQ(current_track, 0);

    // A pause keeps the current track so that it can be resumed. StopMusic sets it to -1, and a
    // later ResumeMusic then has nothing to act on.
    PauseMusic();
    EXPECT_EQ(current_track, 0);
    EXPECT_EQ(IsMusicPlaying(), 0);
    ResumeMusic();
    EXPECT_EQ(IsMusicPlaying(), 1);

    StopMusic();
    EXPECT_EQ(current_track, -1);
    ResumeMusic();
    EXPECT_EQ(calls_to(kFnMusicResumeSequence), 1); // only the pause's

    PlayMusic(1);
    music_on   = 0;
    int before = calls_to(kFnMusicSequenceStatus);
    EXPECT_EQ(IsMusicPlaying(), 0);
    EXPECT_EQ(calls_to(kFnMusicSequenceStatus), before); // not asked
    PlayMusic(0);                                        // switched off: stops the music
    EXPECT_EQ(current_track, -1);
    music_on = 1;
    PlayMusic(0);
    EXPECT_EQ(IsMusicPlaying(), 1);
}

TEST_F(Music, ATrackPlaysOutOnTheServiceRoutine) {
    ASSERT_EQ(start({playing({{0, 0}, {0, 1}}, 120)}), 1); // one second
    PlayMusic(0);
    // Time advances in timer clock ticks, kPitHz to the second. Half a second at 120 services a
    // second gives about 60 calls, with 2 allowed for where the first falls.
    host_advance(kPitHz / 2);
    EXPECT_EQ(IsMusicPlaying(), 1);
    EXPECT_NEAR(calls_to(kFnService), 60, 2);
    // One and a half seconds have now passed, more than the sequence's one second.
    host_advance(kPitHz);
    EXPECT_EQ(IsMusicPlaying(), 0);
    EXPECT_EQ(current_track, 0); // stays current until the game chooses again

    ResetMusic();
    EXPECT_EQ(calls_to(kFnShutdown), 1);
    EXPECT_EQ(timer_clients, 0);
}

TEST_F(Music, TimbresComeFromTheLibraryIndex) {
    // Library entries give the patch first and then the bank, the reverse of the pairs passed to
    // playing() and of LoadTimbre's arguments.
    Bytes library      = timbre_library_write({{7, 3, Bytes{1, 2, 3}}, {8, 3, Bytes{4}}});
    Bytes broken       = timbre_library_write({{7, 3, Bytes{1, 2, 3}}});
    // An index entry is a patch byte, a bank byte and then the offset, so byte 2 is the offset's
    // low byte. 0xF0 makes it at least 240, far beyond this tiny file.
    broken[2]          = 0xF0; // the timbre's offset past the end
    Bytes short_length = timbre_library_write({{7, 3, Bytes{}}});
    short_length[short_length.size() - 2] = 1; // a length word below 2
    write("data/lib.tst", library);
    write("data/broken.tst", broken);
    write("data/short.tst", short_length);

    int lib  = dos_open("data/lib.tst", kOpenRead);
    UBYTE* t = LoadTimbre(lib, 3, 7);
    ASSERT_NE(t, nullptr);
    // The length word counts itself and stays in front of the returned block: three data bytes
    // give 5, 0 and then the data. The same total is passed to MyFree.
    EXPECT_EQ(Bytes(t, t + 5), (Bytes{5, 0, 1, 2, 3}));
    MyFree(t, 5);
    t = LoadTimbre(lib, 3, 8); // found after a rewind
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Bytes(t, t + 3), (Bytes{3, 0, 4}));
    MyFree(t, 3);
    // Bank and patch must both match: patch 9 is missing from bank 3, and patch 7 exists but not
    // in bank 4.
    EXPECT_EQ(LoadTimbre(lib, 3, 9), nullptr);
    EXPECT_EQ(LoadTimbre(lib, 4, 7), nullptr);
    dos_close(lib);

    EXPECT_EQ(LoadTimbre(-1, 3, 7), nullptr);
    // Both files do list bank 3 patch 7, so the null comes from the bad offset or length and not
    // from a failed search.
    for (const char* name : {"data/broken.tst", "data/short.tst"}) {
        SCOPED_TRACE(name);
        int h = dos_open(name, kOpenRead);
        EXPECT_EQ(LoadTimbre(h, 3, 7), nullptr);
        dos_close(h);
    }
}
