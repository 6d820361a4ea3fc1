// The host side of the sound drivers: XMIDI images and the sequencer, the
// digital driver's sample checks and clock, and the mixer's timing.
#include "host/dpmi.h"
#include "host/machine.h"
#include "host/sound_digital.h"
#include "host/sound_drivers.h"
#include "host/sound_mixer.h"
#include "host/xmidi.h"
#include "tools/forge/music.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<UBYTE>;

// What the sequencer played, one line per event with its tick.
struct Recorder : XmidiOutput {
    // Set by the loop in play(), so every line logged during a call of the player carries the
    // number of that call.
    int tick = 0;
    std::vector<std::string> log;
    void note_on(int ch, int note, int) override { add("on", ch, note); }
    void note_off(int ch, int note) override { add("off", ch, note); }
    void program(int ch, int p) override { add("program", ch, p); }
    // The controller's number goes into the label: number 7 with value 100 on channel 0 at tick 3
    // reads "3 ctl7 0 100".
    void controller(int ch, int n, int v) override { add("ctl" + std::to_string(n), ch, v); }
    void add(const std::string& what, int ch, int v) {
        log.push_back(std::to_string(tick) + " " + what + " " + std::to_string(ch) + " " +
                      std::to_string(v));
    }
};

// Runs the player until it reports its end or the ticks are used up, then logs which of the two it
// was. The limit is what makes an endless loop testable.
std::vector<std::string> play(const Bytes& events, int ticks) {
    XmidiPlayer player(events);
    player.rewind();
    Recorder r;
    for (r.tick = 0; r.tick < ticks && player.tick(r); r.tick++) {
    }
    r.log.push_back(player.ended() ? "ended" : "playing");
    return r.log;
}

XmiSequence two_notes() {
    XmiSequence s;
    // The last field is the note's duration in ticks: note 60 starts at 0 and lasts 3, note 62
    // starts at 5 and lasts 1.
    s.events = {{0, 0xC1, 5, 0, 0}, {0, 0x91, 60, 100, 3}, {5, 0x91, 62, 90, 1}};
    s.length = 8;
    return s;
}

} // namespace

TEST(Xmidi, SequencesAndTheirTimbresAreFoundInTheImage) {
    // Covers both ways a timbre is named. Note 35 on the percussion channel (0x99) is listed as
    // patch 35 of bank 127; controller 114 sets bank 3, so the program change to 4 after it is
    // listed as patch 4 of bank 3.
    XmiSequence drums;
    drums.events = {
        {0, 0x99, 35, 100, 2}, {0, 0xB0, 114, 3, 0}, {0, 0xC0, 4, 0, 0}, {1, 0x90, 50, 1, 1}};
    drums.length = 4;
    Bytes image  = xmi_write({two_notes(), drums});
    XmidiSequence s;
    ASSERT_TRUE(xmidi_sequence(image.data(), image.size(), 1, s));
    ASSERT_EQ(s.timbres.size(), 2u);
    EXPECT_EQ(s.timbres[0].patch, 35);
    EXPECT_EQ(s.timbres[0].bank, 127);
    EXPECT_EQ(s.timbres[1].patch, 4);
    EXPECT_EQ(s.timbres[1].bank, 3);
    EXPECT_TRUE(xmidi_sequence(image.data(), image.size(), 0, s));
    EXPECT_FALSE(xmidi_sequence(image.data(), image.size(), 2, s));

    struct Case {
        const char* what;
        size_t size;
        size_t poke;
        UBYTE value;
    };
    // The two cut cases poke an 'F' where the image already has one, so the size is their sole
    // damage. Offset 4 is the high byte of the big-endian chunk length, and 0x7F there claims
    // about two thousand million bytes.
    const Case damaged[] = {
        {"cut inside the header", 10, 0, 'F'},
        {"cut inside the first sequence", image.size() / 2, 0, 'F'},
        {"not an IFF form", image.size(), 0, 'X'},
        {"not a directory", image.size(), 8, 'Y'},
        {"a chunk longer than the image", image.size(), 4, 0x7F},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.what);
        // A fresh copy each time, so damage does not add up. The size passed below is the case's
        // own, and the reader must keep to it although the buffer goes on.
        Bytes b   = image;
        b[c.poke] = c.value;
        EXPECT_FALSE(xmidi_sequence(b.data(), c.size, 1, s));
    }
}

TEST(Xmidi, NotesEndAfterTheirDurationAndTheSequenceAfterItsLength) {
    XmidiSequence s;
    Bytes image = xmi_write({two_notes()});
    ASSERT_TRUE(xmidi_sequence(image.data(), image.size(), 0, s));
    EXPECT_EQ(play(s.events, 100),
              (std::vector<std::string>{"0 program 1 5", "0 on 1 60", "3 off 1 60", "5 on 1 62",
                                        "6 off 1 62", "ended"}));
}

TEST(Xmidi, LoopsRepeatAndALoopWithoutTimeEnds) {
    // for 2 { note, 4 ticks } next, end
    Bytes twice = {0xB0, 116, 2, 0x90, 60, 100, 2, 4, 0xB0, 117, 127, 0xFF, 0x2F, 0};
    // Controller 116 opens the loop with its count and 117 closes it. A pass takes 4 ticks, so the
    // note that sounded from 0 to 2 sounds again from 4 to 6. Neither controller reaches the log.
    EXPECT_EQ(play(twice, 100), (std::vector<std::string>{"0 on 0 60", "2 off 0 60", "4 on 0 60",
                                                          "6 off 0 60", "ended"}));
    // A count of 0 repeats without end, so the 100 ticks run out first.
    Bytes forever = {0xB0, 116, 0, 0x90, 60, 100, 2, 4, 0xB0, 117, 127};
    EXPECT_EQ(play(forever, 100).back(), "playing");
    // No time passes inside this loop, so a player that followed it faithfully would never return
    // from its first tick. It has to give up and end.
    Bytes spinning = {0xB0, 116, 0, 0xB0, 117, 127};
    EXPECT_EQ(play(spinning, 5).back(), "ended");
    // The note must not sound at all, since its duration would have to be read from beyond the
    // data.
    Bytes cut = {0x90, 60, 100}; // the duration is missing
    EXPECT_EQ(play(cut, 5), (std::vector<std::string>{"ended"}));
}

namespace {

class HostSound : public ::testing::Test {
  protected:
    // The sound state is cleared before and after each test, so a sample left playing by one does
    // not reach the next.
    void SetUp() override {
        host_reset();
        sound_reset();
    }
    void TearDown() override { sound_reset(); }

    // A sample in the driver's format in the arena.
    ULONG sample(UWORD rate, ULONG length, const char* magic = "KS", UBYTE value = 228) {
        // An 8-byte header with the data right behind it: two letters, a 16-bit rate and a 32-bit
        // length, with no padding between them. The driver is given a linear address, not a
        // pointer.
        UBYTE* p = static_cast<UBYTE*>(arena_alloc(8 + length));
        DigitalSampleHeader h{{magic[0], magic[1]}, rate, length};
        std::memcpy(p, &h, 8);
        std::memset(p + 8, value, length);
        return ptr_to_lin(p);
    }
    // The arguments are taken by value, which gives the routine a writable array that lasts for
    // the call.
    ULONG call(UWORD routine, std::vector<ULONG> args) {
        return digital_driver_routine(routine, 0, args.data(), int(args.size()));
    }
};

} // namespace

TEST_F(HostSound, TheDigitalDriverPlaysOnlyValidSamplesForTheirLength) {
    struct Case {
        const char* what;
        ULONG address;
        ULONG status;
    };
    // The arena case starts 4 bytes before the end, so not even the 8-byte header fits.
    const Case cases[] = {
        {"a sample", sample(10000, 1000), kDigitalPlaying},
        {"another magic", sample(10000, 1000, "XX"), kDigitalFinished},
        {"a rate of 0", sample(0, 1000), kDigitalFinished},
        {"empty", sample(10000, 0), kDigitalFinished},
        {"past the arena", kArenaSize - 4, kDigitalFinished},
        {"no address", 0, kDigitalFinished},
    };
    EXPECT_EQ(call(124, {0}), kDigitalIdle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set the sample, start it, ask its status. The good sample comes first, so a refused one
        // must also not leave it reported as playing.
        call(123, {0, c.address, 0, c.address << 12, 0xFFFFFFFF});
        call(125, {0});
        EXPECT_EQ(call(124, {0}), c.status);
    }

    call(123, {0, sample(10000, 1000), 0, 0, 0xFFFFFFFF}); // 0.1 s
    call(125, {0});
    host_advance(kPitHz / 20);
    call(127, {0}); // paused half way: the clock stops for it
    host_advance(kPitHz);
    EXPECT_EQ(call(124, {0}), kDigitalPlaying);
    // Half of the 100 ms had played before the pause, and the second spent paused does not count.
    // 40 ms more makes 90, still playing; another 20 makes 110, past the end.
    call(128, {0});
    host_advance(kPitHz / 25);
    EXPECT_EQ(call(124, {0}), kDigitalPlaying);
    host_advance(kPitHz / 50);
    EXPECT_EQ(call(124, {0}), kDigitalFinished);

    call(125, {0}); // started again, then stopped
    call(126, {0});
    EXPECT_EQ(call(124, {0}), kDigitalFinished);
}

TEST_F(HostSound, AChangeTakesEffectAtItsMomentOfTheStreamWhateverTheChunk) {
    // Two values per frame, left and right, hence twice the 100 ms of frames asked for.
    std::vector<int16_t> buffer(2 * kMixRate / 10);
    host_advance(kPitHz / 10);
    mixer_source(buffer.data(), kMixRate / 10); // the stream reaches 100 ms
    for (int16_t v : buffer)
        ASSERT_EQ(v, 0);

    host_advance(kPitHz / 100);
    ULONG address = sample(11025, 5000);
    call(123, {0, address, 0, 0, 0xFFFFFFFF});
    call(125, {0}); // at 110 ms
    // With the 10 ms above, this brings the clock to 200 ms, level with the end of the next chunk.
    host_advance(kPitHz * 9 / 100);
    mixer_source(buffer.data(), kMixRate / 10); // 100 .. 200 ms
    size_t first = 0;
    while (first < buffer.size() && buffer[first] == 0)
        first++;
    // Halving turns the index into frames. The start at 110 ms lies 10 ms into this chunk, so
    // kMixRate / 100 frames of silence come first; a mixer that applied changes at chunk borders
    // would give 0.
    EXPECT_NEAR(double(first / 2), kMixRate / 100.0, 2.0);
    // 5000 samples at 11025 Hz last about 450 ms, so the sound still fills the end of the chunk.
    EXPECT_GT(buffer.back(), 0);
}
