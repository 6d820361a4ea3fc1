// The frame script's figures, and its timing measured on a headless machine:
// every caption stays up at least two seconds and the whole intro lasts under
// 150 seconds of the virtual clock.
#include "intro_fixture.h"

#include "tools/forge/sounds.h"

#include <map>
#include <set>

namespace {

using namespace intro_test;

using Rows = std::vector<std::pair<int, SLONG>>; // (frame, argument)

// Keeps the script's order and compares the letter exactly, so a row with a lower-case command
// would be found under no capital.
Rows rows_of(char command) {
    Rows rows;
    for (const intro::ScriptCue* c = intro::intro_cues; c->frame != -1; ++c)
        if (c->command == command) rows.push_back({c->frame, c->argument});
    return rows;
}

TEST(IntroScript, HoldsItsRowsInFrameOrderWithTheirFigures) {
    // kScriptRows leaves out the closing row, which therefore sits at exactly this index.
    EXPECT_EQ(intro::intro_cues[intro::kScriptRows].frame, -1);
    // Starting from 0 also rules out a negative frame, which could end the walk early. Equal
    // frames are allowed, as several cues may share one.
    int previous = 0;
    for (int i = 0; i < intro::kScriptRows; i++) {
        EXPECT_GE(intro::intro_cues[i].frame, previous) << "row " << i;
        EXPECT_LE(intro::intro_cues[i].frame, 998) << "row " << i;
        previous = intro::intro_cues[i].frame;
    }
    // The counts add up to 149. Comparing that sum with kScriptRows shows that no row carries a
    // letter missing from this map.
    const std::map<char, size_t> counts = {{'L', 15}, {'A', 26}, {'S', 68}, {'T', 36},
                                           {'E', 2},  {'M', 1},  {'X', 1}};
    size_t all                          = 0;
    for (const auto& [command, count] : counts) {
        EXPECT_EQ(rows_of(command).size(), count) << command;
        all += count;
    }
    EXPECT_EQ(all, size_t(intro::kScriptRows));

    EXPECT_EQ(rows_of('L'), (Rows{{0, 18},
                                  {1, 586418},
                                  {119, 317178},
                                  {217, 159254},
                                  {267, 283328},
                                  {316, 687236},
                                  {414, 142712},
                                  {439, 76042},
                                  {472, 516674},
                                  {627, 23980},
                                  {635, 78172},
                                  {786, 299214},
                                  {837, 66552},
                                  {869, 37496},
                                  {902, 333584}}));
    // A number puts a caption up and 0 takes it down. A caption may also follow another directly:
    // 6 at frame 138 gives way to 7 at 153 with no 0 row between them.
    EXPECT_EQ(rows_of('T'), (Rows{{15, 1},   {39, 0},  {44, 2},   {62, 0},  {67, 3},   {85, 0},
                                  {90, 4},   {117, 0}, {121, 5},  {135, 0}, {138, 6},  {153, 7},
                                  {165, 8},  {178, 0}, {180, 9},  {200, 0}, {231, 10}, {271, 0},
                                  {291, 11}, {333, 0}, {359, 12}, {406, 0}, {442, 13}, {467, 0},
                                  {473, 14}, {502, 0}, {548, 15}, {562, 0}, {569, 16}, {610, 0},
                                  {639, 17}, {673, 0}, {848, 18}, {892, 0}, {904, 19}, {960, 0}}));
    EXPECT_EQ(rows_of('E'), (Rows{{1, 0}, {637, 1}}));
    EXPECT_EQ(rows_of('M'), (Rows{{19, 0}}));
    EXPECT_EQ(rows_of('X'), (Rows{{929, 0}}));

    const Rows times = rows_of('A');
    EXPECT_EQ(times.front(), (std::pair<int, SLONG>{1, 1}));
    EXPECT_EQ(times.back(), (std::pair<int, SLONG>{997, 120}));
    for (const auto& [frame, hundredths] : times) {
        EXPECT_GE(hundredths, 1) << frame;
        EXPECT_LE(hundredths, 120) << frame;
    }

    const Rows samples = rows_of('S');
    EXPECT_EQ(samples.front(), (std::pair<int, SLONG>{1, 18}));
    // Argument 0 stops the sample, one frame before the E row at 637 changes the bank.
    EXPECT_TRUE(std::count(samples.begin(), samples.end(), std::pair<int, SLONG>{636, 0}));
    std::set<SLONG> used;
    for (const auto& [frame, sample] : samples) {
        // The stop row's 0 is no sample number and would fail the range check below.
        if (frame == 636) continue;
        EXPECT_GE(sample, 1) << frame;
        EXPECT_LE(sample, 18) << frame;
        used.insert(sample);
    }
    // With every number within 1 to 18, a set of 18 means that each sample is used at least once.
    EXPECT_EQ(used.size(), 18u);

    // Frame 1: the load, the bank, the frame time and the sample, in that order.
    std::string frame_1;
    // The separate test for -1 is needed because the closing row also satisfies frame <= 1.
    // Stopping after frame 1 relies on the rows being in frame order.
    for (const intro::ScriptCue* c = intro::intro_cues; c->frame <= 1 && c->frame != -1; ++c)
        if (c->frame == 1) frame_1 += c->command;
    EXPECT_EQ(frame_1, "LEAS");
}

// Every sample start is noted with its frame and the time of day.
std::vector<std::pair<int, ULONG>> starts; // (frame, hundredths)
// Reads the frame and the clock before passing the call on, so the note carries the moment at
// which the cue ran.
ULONG noting_routine(UWORD routine, ULONG operand, const ULONG* args, int count) {
    if (routine == kFnDigitalStartSample)
        starts.push_back({intro::FlicFrame, dos_time_hundredths()});
    return sound_test::fake_routine(routine, operand, args, count);
}

TEST_F(IntroTest, CaptionsStayUpTwoSecondsAndTheIntroEndsWithinItsTime) {
    // The script's E rows load these banks at frames 1 and 637, so the files must exist although
    // the driver is a fake.
    for (const char* stem : {"data/isnds-0", "data/isnds-1"}) {
        const SampleBank bank = forge_sample_bank(stem);
        write(std::string(stem) + ".dat", bank.data);
        write(std::string(stem) + ".tab", bank.table);
    }
    host_register_driver_module(sound_test::kFakeModule, noting_routine);
    digital_driver    = RegisterDriver(sound_test::make_fake_image(
           sound_test::all_functions(), sound_test::fake_descriptor(kDriverDigital)));
    // Set by hand because no sound set-up runs here. At 0 the S cues would reach no driver and
    // nothing would be noted.
    effects_available = 1;
    // The script as it is, with a sample at every caption cue and at the end
    // to note the time by.
    std::vector<intro::ScriptCue> script;
    for (const intro::ScriptCue* c = intro::intro_cues; c->frame != -1; ++c) {
        script.push_back(*c);
        // Added for the 0 rows too, since a caption's end must be timed as well. The first T row
        // is at frame 15, after the bank was loaded at frame 1, so sample 1 is there to start.
        if (c->command == 'T') script.push_back({c->frame, 'S', 1});
    }
    script.push_back({998, 'S', 1});
    script.push_back({-1, 0, 0});
    starts.clear();
    const ULONG start = dos_time_hundredths();
    intro::PlayFlic(true, true, script.data());
    // Must hold before the times are used: at.at throws for a frame that was never noted.
    ASSERT_EQ(intro::FlicFrame, 998);
    std::map<int, ULONG> at;
    // emplace keeps the first note of a frame and ignores later ones, such as a sample of the
    // script's own beside the added one.
    for (const auto& [frame, time] : starts)
        at.emplace(frame, time);
    const Rows captions = rows_of('T');
    // Each caption is measured up to the next T row, whether that clears it or shows another. The
    // last row is a 0, so stopping one short loses no caption.
    for (size_t i = 0; i + 1 < captions.size(); i++) {
        if (captions[i].second == 0) continue;
        const int on = captions[i].first, off = captions[i + 1].first;
        EXPECT_GE(at.at(off) - at.at(on), 200u) << "caption " << captions[i].second;
    }
    // Times are in hundredths of a second: 240 is twice 120, and 15000 is the limit of 150
    // seconds.
    EXPECT_LT(at.at(998) - start + 240, 15000u); // the last two frames are 1.2 s each
    sample_table = sample_table_end = nullptr;
}

} // namespace
