// The forged game music as the sequencer plays it: the calm and the tense
// tracks loop for good and sound different, the end-of-mission tracks (won,
// lost) are a few seconds long and stop by themselves, since a lost mission
// waits for its track to stop.
#include "host/xmidi.h"
#include "mission/situation_music.h"
#include "tools/forge/music.h"

#include <gtest/gtest.h>

namespace {

struct Silent final : XmidiOutput {
    void note_on(int, int, int) override {}
    void note_off(int, int) override {}
    void program(int, int) override {}
    void controller(int, int, int) override {}
};

constexpr long kTicksPerSecond = 120;

// Sequencer ticks until track `track` of the forged file ends, or `limit`.
long ticks_to_end(const Bytes& file, int track, long limit) {
    XmidiSequence s;
    if (!xmidi_sequence(file.data(), file.size(), track, s)) return -1;
    XmidiPlayer player(s.events);
    Silent out;
    for (long t = 0; t < limit; ++t)
        if (!player.tick(out)) return t;
    return limit;
}

TEST(ForgedMusic, SituationTracksLoopAndEndTracksStopWithinSeconds) {
    const Bytes file  = xmi_write(game_music());
    const long minute = 60 * kTicksPerSecond;
    struct Case {
        int track;
        long min_ticks, max_ticks;
    };
    const Case cases[] = {
        {TRACK_CALM, 10 * minute, 10 * minute},  // never ends
        {TRACK_TENSE, 10 * minute, 10 * minute}, // never ends
        {TRACK_LOST, 2 * kTicksPerSecond, 8 * kTicksPerSecond},
        {TRACK_WON, 2 * kTicksPerSecond, 8 * kTicksPerSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        const long t = ticks_to_end(file, c.track, 10 * minute);
        EXPECT_GE(t, c.min_ticks);
        EXPECT_LE(t, c.max_ticks);
    }
}

TEST(ForgedMusic, CalmAndTenseTracksAreDifferentMusic) {
    const Bytes file = xmi_write(game_music());
    XmidiSequence calm, tense;
    ASSERT_TRUE(xmidi_sequence(file.data(), file.size(), TRACK_CALM, calm));
    ASSERT_TRUE(xmidi_sequence(file.data(), file.size(), TRACK_TENSE, tense));
    EXPECT_NE(calm.events, tense.events);
}

} // namespace
