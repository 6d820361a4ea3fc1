// Digital sound effects: the request scheduler's choice among the requests of
// a frame, samples played at once, bank preparation and the start-up of the
// digital driver; and a headless run whose audio file holds what was played.
#include "test_sound_support.h"

#include "host/machine_detail.h"
#include "host/sound_digital.h"
#include "tools/forge/drivers.h"
#include "tools/forge/music.h"
#include "tools/forge/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <utility>

using namespace sound_test;

namespace {

// Sample number -> sample priority and flag. The driver sees a record by its
// address, 1000 + the sample number.
struct BankEntry {
    UBYTE priority, flag;
};
// The index is the sample number. Samples 1, 2 and 5 share priority 2, and only 5 has its flag
// set, which gives the scheduler's tie cases. Sample 3 ranks highest with 4, sample 6 lowest with
// 1, and sample 4 has priority 0, which the scheduler drops.
const BankEntry kBank[]    = {{0, 0}, {2, 0}, {2, 0}, {4, 0}, {0, 0}, {2, 1}, {1, 0}};
// The count is 7 because it includes record 0, so the playable numbers are 1 to 6 and 7 is the
// first one outside the bank.
constexpr int kBankSamples = sizeof kBank / sizeof kBank[0];

class Sound : public SoundTest {
  protected:
    // The base set-up must run first: it resets the sound layer and puts the driver handle and
    // table pointers back to empty, which would undo the work below.
    void SetUp() override {
        SoundTest::SetUp();
        digital_driver =
            RegisterDriver(make_fake_image(all_functions(), fake_descriptor(kDriverDigital)));
        InitDriver(digital_driver, 0, 0, 0, 0);
        effects_available = 1;
        sample_table      = MyAlloc(kBankSamples * sizeof(SampleRecord));
        sample_table_end  = sample_table + kBankSamples * sizeof(SampleRecord);
        for (int s = 0; s < kBankSamples; s++) {
            SampleRecord r{};
            r.address        = ULONG(1000 + s);
            r.driver_address = ULONG(s);
            r.priority       = kBank[s].priority;
            r.flag           = kBank[s].flag;
            std::memcpy(sample_table + s * sizeof r, &r, sizeof r);
        }
        // Registering and starting the driver were recorded too. Dropping those calls lets the
        // tests count from zero and index the call list directly.
        fake.calls.clear();
    }
    // The sample the driver was last given and started (0: none since clear).
    int started() const {
        // Argument 1 of the set-sample call is the record's address, so 1003 gives sample 3. A
        // sample that was set but not started counts as none.
        const FakeCall* set = fake.last(kFnDigitalSetSample);
        if (!set || fake.count(kFnDigitalStartSample) == 0) return 0;
        return int(set->args[1]) - 1000;
    }
};

} // namespace

// Each case fixes what is playing, files its requests and runs one pass. A second pass with no new
// requests then shows that nothing was carried over.
TEST_F(Sound, TheSchedulerStartsTheMostUrgentRequestOfAPass) {
    using Requests = std::vector<std::pair<int, UBYTE>>;
    struct Case {
        const char* what;
        UBYTE sample_priority, request_priority; // of the sample that plays
        bool finished;
        Requests requests;
        // The sample number expected to start, or 0 when the pass must start nothing.
        int plays;
        UBYTE new_sample_priority, new_request_priority;
    };
    // In the first case the requests 3, 5 and 4 for sample 1 leave 5, and the bank gives that
    // sample priority 2, so the current pair becomes 2 and 5. Sample priority is compared before
    // request priority: sample 3 wins with a request of 1 over two requests of 127, because its
    // own priority is 4 against 2. When a case starts nothing, the current pair stays as it was.
    const Case cases[] = {
        {"two requests for one sample keep the higher",
         0,
         0,
         false,
         {{1, 3}, {1, 5}, {1, 4}},
         1,
         2,
         5},
        {"a sample of priority 0 is dropped", 0, 0, false, {{4, 127}}, 0, 0, 0},
        {"a lower sample is dropped while a higher plays", 4, 127, false, {{1, 127}}, 0, 4, 127},
        {"equal samples with clear flags: the higher number",
         0,
         0,
         false,
         {{1, 9}, {2, 3}},
         2,
         2,
         3},
        {"a clear flag wins over the equal current sample", 2, 50, false, {{1, 10}}, 1, 2, 10},
        {"a set flag needs a higher request priority", 2, 50, false, {{5, 50}}, 0, 2, 50},
        {"a set flag with a higher request priority wins", 2, 50, false, {{5, 51}}, 5, 2, 51},
        {"a finished sample no longer outranks", 4, 127, true, {{6, 1}}, 6, 1, 1},
        {"the highest sample priority wins in any order",
         0,
         0,
         false,
         {{3, 1}, {1, 127}, {2, 127}},
         3,
         4,
         1},
        {"numbers outside the bank are ignored",
         0,
         0,
         false,
         {{7, 127}, {0, 127}, {300, 127}, {-1, 9}},
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fake driver, so without this started() could report the sample of
        // the case before.
        fake.calls.clear();
        ClearSoundRequests();
        current_sample_priority              = c.sample_priority;
        current_request_priority             = c.request_priority;
        // The answer stays in the map until it is replaced, so each status query during this pass
        // gets the same reply.
        fake.answers[kFnDigitalSampleStatus] = c.finished ? kSampleFinished : 2;
        for (auto [sample, priority] : c.requests)
            RequestSound(sample, priority);
        ServeSoundRequests();
        EXPECT_EQ(started(), c.plays);
        EXPECT_EQ(current_sample_priority, c.new_sample_priority);
        EXPECT_EQ(current_request_priority, c.new_request_priority);
        // A request lives for one pass only.
        for (const SoundRequest& r : sound_requests)
            EXPECT_EQ(r.pending, 0);
        // With the current sample reported as finished, it can no longer outrank a leftover
        // request, so a request that survived the first pass would show up here as a start.
        fake.answers[kFnDigitalSampleStatus] = kSampleFinished;
        fake.calls.clear();
        ServeSoundRequests();
        EXPECT_EQ(started(), 0);
    }
}

// Switching effects off holds requests back instead of discarding them: the pass leaves the
// pending mark set and does not even ask the driver for its status.
TEST_F(Sound, RequestsMadeWhileEffectsAreOffWaitForTheFirstPassAfter) {
    effects_on = 0;
    RequestSound(2, 9);
    ServeSoundRequests();
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(sound_requests[2].pending, 1);
    effects_on = 1;
    ServeSoundRequests();
    EXPECT_EQ(started(), 2);
}

TEST_F(Sound, PlaySampleAndTheOtherControlsFollowTheSwitches) {
    current_sample_priority = 4;
    PlaySample(3);
    EXPECT_EQ(started(), 3);
    // The arguments are the driver handle, the record's address, the data selector, the record's
    // driver address and all ones. For sample 3 the fixture stored 1003 and 3.
    EXPECT_EQ(
        fake.last(kFnDigitalSetSample)->args,
        (std::vector<ULONG>{ULONG(digital_driver), 1003, driver_data_selector, 3, 0xFFFFFFFFu}));
    EXPECT_EQ(current_sample_priority, 4); // the scheduler's state is not touched
    // Numbers 0 and 7 lie just outside the range 1 to 6, so the start count stays at the one from
    // sample 3.
    PlaySample(0);
    PlaySample(kBankSamples);
    EXPECT_EQ(fake.count(kFnDigitalStartSample), 1);

    PauseSound();
    ResumeSound();
    EXPECT_EQ(fake.count(kFnDigitalPauseSample), 1);
    EXPECT_EQ(fake.count(kFnDigitalResumeSample), 1);

    effects_on = 0; // the player's switch silences, but stopping still works
    fake.calls.clear();
    PlaySample(3);
    PauseSound();
    ResumeSound();
    EXPECT_TRUE(fake.calls.empty());
    StopSound();
    CancelSound();
    // One stop comes from each of the two calls, although effects are switched off. After both,
    // the priority of 4 set at the top has gone back to 0.
    EXPECT_EQ(fake.count(kFnDigitalStopSample), 2);
    EXPECT_EQ(current_sample_priority, 0);

    effects_available = 0; // no driver: nothing reaches it
    fake.calls.clear();
    StopSound();
    ResetDigitalSound();
    EXPECT_TRUE(fake.calls.empty());
}

// Before preparation a record's address is an offset from the start of the sample data.
// Preparation adds the linear address of that data and hands each real sample to the driver.
TEST_F(Sound, PreparingABankTurnsOffsetsIntoAddresses) {
    UBYTE* data = MyAlloc(64);
    sample_data = data;
    PrepareSampleBank();
    const ULONG base = ptr_to_lin(data);
    // This has to be an assertion that ends the test, because the loop below indexes the recorded
    // calls.
    ASSERT_EQ(fake.count(kFnDigitalPrepareSample), kBankSamples - 1); // record 0 is no sample
    for (int s = 1; s < kBankSamples; s++) {
        const SampleRecord r = *sample_record(s);
        EXPECT_EQ(ULONG(r.address), base + 1000 + s);
        // The driver address is computed afresh from the new linear address, shifted left by 12
        // bits. The value the fixture stored there does not enter into it.
        EXPECT_EQ(ULONG(r.driver_address), (base + 1000 + s) << 12);
        // The prepare calls come in sample order with no other driver call before or between them,
        // so sample 1 is call 0.
        EXPECT_EQ(fake.calls[size_t(s - 1)].args,
                  (std::vector<ULONG>{ULONG(digital_driver), base + 1000 + s, driver_data_selector,
                                      0xFFFFFFFFu}));
    }
    EXPECT_EQ(sample_record(0), nullptr);
}

TEST_F(Sound, DamagedSamplesOfALoadedBankAreReportedOnce) {
    // A 64-byte data file: a sample there is an 8-byte head and its sound.
    constexpr ULONG kDataLength = 64;
    struct Head {
        ULONG at;
        char magic;
        UWORD rate;
        ULONG length;
    };
    // A sample fits when offset + 8 + length is at most 64. The one at 24 would need 24 + 8 + 40 =
    // 72 bytes, while the one at 52 needs exactly 64.
    const Head heads[] = {{0, 'K', 11025, 4},   // whole
                          {12, 'X', 11025, 4},  // not the driver's format
                          {24, 'K', 11025, 40}, // sound past the end
                          {40, 'K', 100, 4},    // a rate the driver refuses
                          {52, 'K', 11025, 4}}; // ends exactly at the end
    struct Case {
        const char* what;
        ULONG offsets[kBankSamples - 1]; // samples 1..6
        const char* report;
    };
    // In the second case the offsets 12, 24, 40 and 60 each fail for a different reason, while 0
    // and 52 are whole, hence 4 of 6. Several samples may share one offset, and each damaged entry
    // is counted on its own. An offset of 64 leaves no room for a head at all.
    const Case cases[] = {
        {"all whole", {0, 0, 52, 0, 52, 0}, ""},
        {"each kind of damage",
         {0, 12, 24, 40, 52, 60}, // the last: only 4 bytes of its head
         "data/sound-d.tab: 4 of 6 entries damaged, not played\n"},
        {"a head at the very end",
         {0, 0, 0, 0, 0, kDataLength},
         "data/sound-d.tab: 1 of 6 entries damaged, not played\n"},
    };
    sample_data = MyAlloc(kDataLength);
    // Bytes that no head covers get a known value, so the result does not depend on what the
    // memory held before.
    std::memset(sample_data, 0, kDataLength);
    for (const Head& h : heads) {
        const DigitalSampleHeader head{{h.magic, 'S'}, h.rate, h.length};
        std::memcpy(sample_data + h.at, &head, sizeof head);
    }
    // The list is passed without a count, so the empty entry marks its end.
    LoadFiles bank[] = {{"data/sound-d.dat", &sample_data, nullptr, kDataLength, kLoadDosMemory, 0},
                        {"data/sound-d.tab", &sample_table, &sample_table_end, 0, 0, 0},
                        {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The check works on offsets, so it belongs before PrepareSampleBank, which replaces them
        // with addresses.
        for (int s = 1; s < kBankSamples; s++)
            sample_record(s)->address = c.offsets[s - 1];
        testing::internal::CaptureStderr();
        ReportDamagedSamples(bank);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    }
}

namespace {

// Unlike the Sound fixture, this one registers no driver, so SetupDigitalSound starts with the
// handle at -1.
class DigitalStartUp : public SoundTest {};

} // namespace

TEST_F(DigitalStartUp, OnlyAWorkingDigitalDriverStartsAndNothingIsPrinted) {
    Bytes good    = forge_digital_driver();
    Bytes damaged = good;
    damaged.resize(damaged.size() / 2);
    struct Case {
        const char* what;
        const Bytes* file;
        UBYTE result;
    };
    const Bytes music  = forge_music_driver();
    const Case cases[] = {
        {"no driver file", nullptr, 0},
        {"a damaged file", &damaged, 0},
        {"a driver of the other kind", &music, 0},
        {"the digital driver", &good, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the case before must go, or the case without a driver file would find one.
        std::filesystem::remove(dir.work() / "data/gamedg.dll");
        if (c.file) write("data/gamedg.dll", *c.file);
        digital_driver = -1;
        testing::internal::CaptureStdout();
        EXPECT_EQ(SetupDigitalSound(0, 0, 0), c.result);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(digital_driver >= 0, c.result == 1);
        // A refused driver must not stay behind as a running registry entry, so the count is 0
        // after a failure and 1 after a success.
        int initialised = 0;
        for (const DriverEntry& e : driver_registry)
            initialised += e.initialised;
        EXPECT_EQ(initialised, c.result);
        EXPECT_EQ(timer_clients, 0); // the digital driver has no service routine
    }
}

// The rate of 2000000 is above the limit of 1000000. This refusal prints a message, while the
// failures in the test above stay silent.
TEST_F(DigitalStartUp, ADriverAskingForItsServiceMoreThanAMillionTimesASecondIsRefusedByName) {
    write("data/gamedg.dll", with_service_rate(forge_digital_driver(), kDriverDigital, 2000000));
    testing::internal::CaptureStdout();
    EXPECT_EQ(SetupDigitalSound(0, 0, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "data/gamedg.dll is damaged: it asks for its service 2000000 times a second, "
              "more than 1000000\n");
    EXPECT_EQ(digital_driver, -1);
    EXPECT_EQ(timer_clients, 0);
}

// The forged digital driver, its routines answered by the fake driver.
Bytes digital_driver_calling_the_fake() {
    Bytes file = forge_digital_driver();
    // Markers are looked for at every byte offset, and the loop bound keeps a whole marker inside
    // the file. Only the module byte changes: the routine number and operand stay, so the fake can
    // tell the calls apart and still answer a describe call with the driver's own descriptor.
    for (size_t i = 0; i + sizeof(DriverMarker) <= file.size(); i++)
        if (std::memcmp(&file[i], kDriverMarkerMagic, 4) == 0)
            file[i + offsetof(DriverMarker, module)] = kFakeModule;
    return file;
}

TEST_F(DigitalStartUp, TheDriverIsDetectedAndStartedWithTheGivenOrItsOwnSettings) {
    struct Case {
        const char* what;
        // A setting of 0 means that the descriptor's default is used, and this is decided for each
        // setting separately.
        UWORD irq, dma, io;
        bool refused;        // the driver's header is not the one registration wants
        ULONG detected;      // what detection answers
        // The order here is io, irq, dma, as the driver receives them, while the settings above
        // are given as irq, dma, io.
        ULONG io_irq_dma[3]; // what detection and start-up are given
    };
    // In the third case only the io address is given, so the driver gets 0x260 together with the
    // default irq 7 and dma 1.
    const Case cases[] = {
        {"the descriptor's defaults", 0, 0, 0, false, 1, {0x220, 7, 1}},
        {"the player's settings", 5, 3, 0x240, false, 1, {0x240, 5, 3}},
        {"one setting given", 0, 0, 0x260, false, 1, {0x260, 7, 1}},
        {"hardware absent", 5, 1, 0x220, false, 0, {0x220, 5, 1}},
        {"registration refused", 0, 0, 0, true, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = digital_driver_calling_the_fake();
        if (c.refused) {
            const UBYTE copy[] = {'C', 'o', 'p', 'y'};
            // Changing the first letter of the header's text is enough for registration to refuse
            // the image. The assertion guards the write that follows, since a failed search
            // returns the end of the file.
            auto at = std::search(file.begin(), file.end(), std::begin(copy), std::end(copy));
            ASSERT_NE(at, file.end());
            *at = 'K';
        }
        write("data/gamedg.dll", file);
        // This drops the calls and scripted answers of the case before. The fake routine itself
        // stays registered with the host.
        fake                    = {};
        fake.answers[kFnDetect] = c.detected;
        digital_driver          = -1;
        const bool starts       = !c.refused && c.detected;
        testing::internal::CaptureStdout();
        EXPECT_EQ(SetupDigitalSound(c.irq, c.dma, c.io), starts);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(digital_driver >= 0, starts);
        const FakeCall* detect = fake.last(kFnDetect);
        // Detection runs only after registration has succeeded. The assertion also protects the
        // use of the pointer below.
        ASSERT_EQ(detect != nullptr, !c.refused);
        if (c.refused) continue;
        // Handle, io, irq, dma, then the descriptor's parameter.
        const std::vector<ULONG> given = {c.io_irq_dma[0], c.io_irq_dma[1], c.io_irq_dma[2], 0};
        // The first argument is the handle chosen at registration, so it is left out of the
        // comparison.
        EXPECT_EQ(std::vector<ULONG>(detect->args.begin() + 1, detect->args.end()), given);
        const FakeCall* init = fake.last(kFnInit);
        // Start-up follows only when detection answers with something other than 0, and it gets
        // the same settings that detection was given.
        ASSERT_EQ(init != nullptr, starts);
        if (init) {
            EXPECT_EQ(std::vector<ULONG>(init->args.begin() + 1, init->args.end()), given);
        }
        // Several cases in a row start the driver, and each must still find exactly one running
        // entry, so a new set-up may not add to the one before.
        int initialised = 0;
        for (const DriverEntry& e : driver_registry)
            initialised += e.initialised;
        EXPECT_EQ(initialised, starts);
    }
}

// A headless run plays a sample and a track into the audio file: sound when
// the drivers run, silence when sound is switched off.
namespace {

// Here the forged drivers run themselves instead of the fake, and the result is judged by the
// sound that reaches the file.
class SoundRun : public SoundTest {
  protected:
    // The RMS level of the run's audio file.
    double run(bool sound) {
        write("data/gamedg.dll", forge_digital_driver());
        write("data/gamefm.dll", forge_music_driver());
        write("data/kalgame.xmi", xmi_write(game_music()));
        write(std::string("data/sample.") + kTimbreSuffix, timbre_library_write(forge_timbres()));
        SampleBank bank = forge_sample_bank("data/sound-d");
        write("data/sound-d.dat", bank.data);
        write("data/sound-d.tab", bank.table);

        std::string wav = (dir.root() / "run.wav").string();
        audio_out_configure("wav:" + wav);
        // With sound off neither driver is set up, yet the same playing calls are made below, so
        // they must cope with both being unavailable.
        effects_available = sound ? SetupDigitalSound(0, 0, 0) : 0;
        music_available   = sound ? SetupMusic("data/kalgame.xmi", "data/gamefm.dll", 0, 0, 0) : 0;
        EXPECT_EQ(effects_available, sound);
        EXPECT_EQ(music_available, sound);
        LoadFiles bank_files[] = {
            {"data/sound-d.dat", &sample_data, nullptr, 0, kLoadDosMemory, 0},
            {"data/sound-d.tab", &sample_table, &sample_table_end, 0, 0, 0},
            {},
        };
        if (effects_available) {
            LoadAllData(bank_files);
            // The records hold offsets until this call, so it must come after loading and before
            // the first sample is played.
            PrepareSampleBank();
        }
        PlayMusic(0);
        host_advance(kPitHz / 2);
        PlaySample(9);
        // The request stays pending while sample 9 has its second, and is considered only in the
        // pass below.
        RequestSound(23, 127);
        host_advance(kPitHz);
        ServeSoundRequests();
        host_advance(kPitHz);
        StopSound();
        ResetMusic();
        ResetDigitalSound();
        // The bank is released only after the driver was stopped and reset, because the driver had
        // been given addresses inside it.
        if (effects_available) FreeAllData(bank_files);
        audio_out_close();

        // Without a sound source the back end may write no file at all.
        std::ifstream f(wav, std::ios::binary);
        Bytes file((std::istreambuf_iterator<char>(f)), {});
        // A plain WAV header takes 44 bytes, so a file of that size or less holds no sound and
        // counts as silent.
        if (!sound && file.size() <= 44) return 0;
        EXPECT_GT(file.size(), 44u + 2 * 22050 * 4); // two and a half seconds
        // A failed expectation does not end the function. Without this return the unsigned
        // subtraction below would wrap around for a file shorter than 44 bytes.
        if (file.size() <= 44) return 0;
        double sum = 0;
        // Each value takes two bytes, and all channels go into one level: the values 300 and -300
        // give an RMS of 300.
        size_t n   = (file.size() - 44) / 2;
        for (size_t i = 0; i < n; i++) {
            int16_t v;
            std::memcpy(&v, &file[44 + 2 * i], 2);
            sum += double(v) * v;
        }
        return n ? std::sqrt(sum / double(n)) : 0;
    }
};

} // namespace

TEST_F(SoundRun, TheAudioFileHoldsTheSamplesAndTheMusic) {
    EXPECT_GT(run(true), 300.0);
}

TEST_F(SoundRun, WithSoundSwitchedOffTheAudioFileIsSilent) {
    // Comparing with exactly 0 is sound here, because silent values add nothing to the sum and a
    // single value other than 0 would lift the level above it.
    EXPECT_EQ(run(false), 0.0);
}
