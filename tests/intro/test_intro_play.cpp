// The intro's playback through the stream window on the forged animation and
// on small damaged files: the whole script to frame 998 with every load used
// up, early ends inside the window, a key or a click ending it after the frame
// it came in, the rows of frame 1, and the limits a damaged file runs into.
#include "intro_fixture.h"

#include "host/keyboard.h"
#include "host/mouse.h"
#include "tools/forge/sounds.h"

#include <algorithm>

namespace {

using namespace intro_test;
using sound_test::fake;

constexpr int kFrames = 998;

// The bytes are stored low byte first. The top one is widened to ULONG before its shift, since
// 0x80 or more shifted by 24 would not fit an int. The index is not checked, so the caller must
// have four bytes left at `at`.
ULONG le32(const Bytes& b, size_t at) {
    return ULONG(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | ULONG(b[at + 3]) << 24;
}

// Where each frame chunk of the file starts, walking its sub-chunks as a
// player does (the frame's own size is not used).
std::vector<size_t> frame_starts(const Bytes& file) {
    std::vector<size_t> starts;
    // Frames begin right after the header chunk, whose own size says how long it is: with a
    // 12-byte header, frame 1 starts at offset 12. Entry n - 1 of the result therefore belongs to
    // frame n.
    size_t at = le32(file, 0) & 0xFFFF;
    while (at + 16 <= file.size()) {
        starts.push_back(at);
        const unsigned count = file[at + 6] | file[at + 7] << 8;
        // Steps over the 16-byte frame head. Each sub-chunk's size counts its own head, so adding
        // the sizes up lands on the next frame's head.
        at += 16;
        for (unsigned i = 0; i < count; i++)
            at += le32(file, at) & 0xFFFF;
    }
    return starts;
}

class IntroPlay : public IntroTest {
  protected:
    // The script needs a closing row with frame -1, since only a bare pointer is passed on and the
    // vector's length is lost.
    void play(const std::vector<intro::ScriptCue>& script) {
        intro::PlayFlic(true, true, script.data());
    }
};

TEST_F(IntroPlay, TheForgedIntroPlaysToItsLastFrameWithTheWindowUsedUp) {
    // The byte counts in the script's load rows are fixed numbers that must add up to this length.
    // A change to the forged animation means changing those rows too.
    ASSERT_EQ(forged_movie().size(), 3607858u);
    play(script_at_frame_time_zero());
    EXPECT_EQ(intro::FlicFrame, kFrames);
    // Equal positions mean that every byte the last load brought in was also read.
    EXPECT_EQ(intro::stream.position, intro::stream.length);
    EXPECT_EQ(intro::flic_width, 320);
    EXPECT_EQ(intro::flic_height, 200);
    EXPECT_EQ(screen(), decoded_frames(forged_movie(), kFrames).back());
}

// Each load brings in what the playback reads from its frame's body up to and
// including the head of the next load's frame (the first: the header chunk
// and frame 1's head; the last: to the end of the file).
TEST_F(IntroPlay, EveryLoadHoldsExactlyTheBytesReadUpToTheNextLoad) {
    const Bytes& file               = forged_movie();
    const std::vector<size_t> start = frame_starts(file);
    ASSERT_EQ(start.size(), size_t(kFrames));
    // A window starts 6 bytes into its frame, because the size and type at the front were already
    // read from the window before. With frame 1 at offset 12, its body would start at 18. Frame 0
    // stands for the start of the file.
    auto window_start = [&](int frame) { return frame == 0 ? 0 : start[size_t(frame - 1)] + 6; };
    std::vector<const intro::ScriptCue*> loads;
    for (const intro::ScriptCue* c = intro::intro_cues; c->frame != -1; ++c)
        if (c->command == 'L') loads.push_back(c);
    ASSERT_EQ(loads.size(), 15u);
    for (size_t i = 0; i < loads.size(); i++) {
        SCOPED_TRACE(int(loads[i]->frame));
        // The last load has no successor, so it must reach the end of the file. Any other load
        // ends where the next one's window starts, which leaves no gap and no overlap.
        const size_t end = i + 1 < loads.size() ? window_start(loads[i + 1]->frame) : file.size();
        EXPECT_EQ(end - window_start(loads[i]->frame), size_t(loads[i]->argument));
    }
}

TEST_F(IntroPlay, ACutFileOrALoadOffByOneEndsEarlyInsideTheWindow) {
    const Bytes& file = forged_movie();
    struct Case {
        const char* what;
        size_t cut;     // the file's length
        int load_frame; // the load whose count changes, -1 none
        int change;
    };
    const Case cases[] = {
        {"cut inside the header", 10, -1, 0},
        {"cut after frame 1's head", 18, -1, 0},
        {"cut in frame 1", 5000, -1, 0},
        {"cut in the fifth load", 1400000, -1, 0},
        {"cut in the last load", file.size() - 100000, -1, 0},
        {"first load one short", file.size(), 0, -1},
        {"load at 119 one long", file.size(), 119, 1},
        {"load at 316 one short", file.size(), 316, -1},
        {"load at 869 one short", file.size(), 869, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_movie(Bytes(file.begin(), file.begin() + long(c.cut)));
        std::vector<intro::ScriptCue> script = script_at_frame_time_zero();
        // The command is tested as well as the frame: the closing row also has frame -1, the value
        // that stands for "no load changed" in the cases.
        for (auto& cue : script)
            if (cue.command == 'L' && cue.frame == c.load_frame) cue.argument += c.change;
        play(script);
        // An early end shows only in the frame counter. The two checks after it hold the reading
        // inside the loaded bytes, and the loaded bytes inside the window.
        EXPECT_LT(intro::FlicFrame, kFrames);
        EXPECT_LE(intro::stream.position, intro::stream.length);
        EXPECT_LE(intro::stream.length, intro::kStreamWindow);
    }
}

// A sample cue at frame 500 stands for the moment: the sample's start makes
// the input arrive while frame 500 is on its way to the screen.
void (*at_sample_start)() = nullptr;
// Stands in for the fake driver's routine: it runs the hook when a sample starts, then passes the
// call on unchanged, so the fake driver still answers as in the other sound tests. The hook is a
// plain function pointer, so a lambda given to it cannot capture anything.
ULONG starting_routine(UWORD routine, ULONG operand, const ULONG* args, int count) {
    if (routine == kFnDigitalStartSample && at_sample_start) at_sample_start();
    return sound_test::fake_routine(routine, operand, args, count);
}

class IntroInput : public IntroPlay {
  protected:
    void SetUp() override {
        IntroPlay::SetUp();
        host_register_driver_module(sound_test::kFakeModule, starting_routine);
        digital_driver    = RegisterDriver(sound_test::make_fake_image(
               sound_test::all_functions(), sound_test::fake_descriptor(kDriverDigital)));
        effects_available = 1;
        // Four blank records are enough for a cue that plays sample 1. The table pointers below
        // point into this vector, so it must not be resized while they are in use.
        bank.assign(4, SampleRecord{});
        sample_table     = reinterpret_cast<UBYTE*>(bank.data());
        sample_table_end = reinterpret_cast<UBYTE*>(bank.data() + bank.size());
        intro::SetupKeyboard();
        intro::SetupMouse();
    }
    void TearDown() override {
        // The hook goes first so that no later sample start can feed input. The table pointers are
        // cleared before the base class tears down, as they may still point into `bank`, which the
        // arena does not own.
        at_sample_start = nullptr;
        intro::ResetKeyboard();
        intro::ResetMouse();
        sample_table = sample_table_end = nullptr;
        IntroPlay::TearDown();
    }
    // The loads of the script, frame time 0 up to frame 500, which is shown
    // and plays sample 1.
    static std::vector<intro::ScriptCue> script_with_cue_at_500() {
        // The frame time comes before the sample, so it is already set when the hook runs.
        std::vector<intro::ScriptCue> script = {{500, 'A', 1}, {500, 'S', 1}};
        for (const intro::ScriptCue* c = intro::intro_cues; c->frame != -1; ++c)
            if (c->command == 'L') script.push_back(*c);
        script.push_back({-1, 0, 0});
        // The closing row is left out of the sort, as its frame of -1 would move it to the front
        // and end the script at once. The sort is stable so that rows of one frame keep their
        // order, here 'A' before 'S'.
        std::stable_sort(script.begin(), script.end() - 1,
                         [](const auto& a, const auto& b) { return a.frame < b.frame; });
        return script;
    }
    std::vector<SampleRecord> bank;
};

TEST_F(IntroInput, AKeyPressOrALeftPressEndsThePlaybackAfterTheFrameItCameIn) {
    struct Case {
        const char* what;
        void (*input)();
        int last_frame;
    };
    const Case cases[] = {
        {"space pressed", [] { kbd_feed(0x39); }, 500},
        {"left press", [] { mouse_feed_button(0, true); }, 500},
        {"right press", [] { mouse_feed_button(1, true); }, kFrames},
        {"a release alone", [] { kbd_feed(0xB9); }, kFrames},
        {"the extended keys' fake shift", [] { kbd_feed(0xE0), kbd_feed(0x2A); }, kFrames},
    };
    const Bytes frame_500 = decoded_frames(forged_movie(), 500).back();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A press noted in the case before would otherwise still count in this run.
        intro::key_pressed = 0;
        at_sample_start    = c.input;
        play(script_with_cue_at_500());
        EXPECT_EQ(intro::FlicFrame, c.last_frame);
        // Video memory is compared only for the runs that stop at frame 500; the others play on
        // past that picture.
        if (c.last_frame == 500) {
            EXPECT_EQ(video_memory(), frame_500);
        }
        EXPECT_EQ(intro::KeyOn[0x2A], 0); // a fake shift holds no shift key down
        // Lets go of both buttons and the space bar (0xB9 is 0x39 with the release bit 0x80), so
        // the next case starts with nothing held.
        mouse_feed_button(0, false);
        mouse_feed_button(1, false);
        kbd_feed(0xB9);
    }
}

// Frame 1's rows (load, bank, frame time, sample) all run before the frame is
// decoded.
TEST_F(IntroInput, FrameOnesRowsAllRunBeforeItsDecode) {
    const SampleBank forged = forge_sample_bank("data/isnds-0");
    write("data/isnds-0.dat", forged.data);
    write("data/isnds-0.tab", forged.table);
    // Drops the blank bank from SetUp. A table pointer that is set when the sample starts can then
    // only come from the script's own bank row.
    sample_table = sample_table_end = nullptr;
    struct Seen {
        UWORD frame       = 0;
        UBYTE delay       = 0;
        ULONG window      = 0;
        bool screen_blank = false;
        bool bank_loaded  = false;
    };
    // Static because the hook cannot capture a local variable. It outlives the test, so it is
    // reset before use.
    static Seen seen;
    seen            = {};
    at_sample_start = [] {
        seen.frame  = intro::FlicFrame;
        seen.delay  = FlicFrameDelay;
        seen.window = intro::stream.length;
        seen.screen_blank =
            std::all_of(WScreen, WScreen + kMcgaSize, [](UBYTE p) { return p == 0; });
        seen.bank_loaded = sample_table != nullptr;
        // This key press ends the playback after frame 1, so the script needs no further loads.
        kbd_feed(0x1C);
    };
    std::vector<intro::ScriptCue> script(intro::intro_cues, intro::intro_cues + 5);
    script.push_back({-1, 0, 0});
    play(script);
    EXPECT_EQ(seen.frame, 1);
    EXPECT_EQ(seen.delay, 1);
    // The load has already run: this is the number of bytes in the window when the sample starts.
    EXPECT_EQ(seen.window, 586418u);
    EXPECT_TRUE(seen.screen_blank);
    EXPECT_TRUE(seen.bank_loaded);
    EXPECT_EQ(intro::FlicFrame, 1);
    EXPECT_EQ(screen(), decoded_frames(forged_movie(), 1).back());
}

// ---- Damaged files ----------------------------------------------------------

void put16(Bytes& b, unsigned v) {
    b.push_back(UBYTE(v)), b.push_back(UBYTE(v >> 8));
}
void put32(Bytes& b, ULONG v) {
    put16(b, v & 0xFFFF), put16(b, v >> 16);
}
// The size field counts the 6-byte head too: 10 bytes of data give 16, and empty data gives 6, the
// smallest sound size.
Bytes sub_chunk(unsigned type, const Bytes& data) {
    Bytes out;
    put32(out, ULONG(data.size() + 6));
    put16(out, type);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
// The 16-byte head holds the size, the type, the number of sub-chunks and 8 zero bytes. The size
// includes the head, so one sub-chunk of 16 bytes makes a frame of 32.
Bytes frame(const std::vector<Bytes>& subs) {
    Bytes body;
    for (const Bytes& s : subs)
        body.insert(body.end(), s.begin(), s.end());
    Bytes out;
    put32(out, ULONG(body.size() + 16));
    put16(out, kFlicFrameType);
    put16(out, unsigned(subs.size()));
    out.resize(16, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
// At least 12 bytes are written whatever `size` says. A size of 10 therefore gives a complete
// header in which only the size field is wrong.
Bytes header(unsigned size, unsigned frames, unsigned width, unsigned height) {
    Bytes out;
    put32(out, size);
    put16(out, kFlicHeaderType);
    put16(out, frames), put16(out, width), put16(out, height);
    out.resize(size < 12 ? 12 : size, 0);
    return out;
}
// A word delta that sets the two pixels at row y, column x.
Bytes pixel_pair(unsigned y, unsigned x) {
    Bytes d;
    put16(d, 1);
    // A negative word skips rows: 10 is written as 0xFFF6, which is -10 in 16 bits. Row 0 needs no
    // skip, so the word is left out.
    if (y) put16(d, 0x10000 - y);
    put16(d, 1);
    // One packet: the columns to skip, then a count of 1, meaning one word, which is two pixels of
    // colour 7.
    d.push_back(UBYTE(x)), d.push_back(1);
    d.push_back(7), d.push_back(7);
    return d;
}
// One packet with its skip and count, filled up with 9s. `bytes` is the length of the whole data,
// including these first four bytes, and is independent of `count`.
Bytes colours(unsigned skip, unsigned count, size_t bytes) {
    Bytes d;
    put16(d, 1);
    d.push_back(UBYTE(skip)), d.push_back(UBYTE(count));
    d.resize(bytes, 9);
    return d;
}

TEST_F(IntroPlay, SizesFromADamagedFileEndThePlaybackAsADryStreamDoes) {
    const Bytes good = frame({sub_chunk(kFlicWordDelta, pixel_pair(10, 10))});
    struct Case {
        const char* what;
        Bytes file;
        int frames_decoded; // FlicFrame at the end
    };
    // Every file is a header, one good frame, then the frame under test. A bad header stops at
    // frame 0; a bad second frame is still counted, so it ends at 2 like the sound file.
    const auto movie = [&](Bytes head, Bytes second) {
        head.insert(head.end(), good.begin(), good.end());
        head.insert(head.end(), second.begin(), second.end());
        return head;
    };
    const Case cases[] = {
        {"a sound file", movie(header(12, 2, 320, 200), good), 2},
        {"a header chunk under 12 bytes", movie(header(10, 2, 320, 200), good), 0},
        {"a picture larger than the screen", movie(header(12, 2, 320, 201), good), 0},
        {"a colour sub-chunk over 4,096 bytes",
         movie(header(12, 2, 320, 200), frame({sub_chunk(kFlicColours, colours(0, 0, 4097))})), 2},
        {"colours past colour 256",
         movie(header(12, 2, 320, 200), frame({sub_chunk(kFlicColours, colours(200, 100, 302))})),
         2},
        {"a delta below the picture",
         movie(header(12, 2, 320, 100), frame({sub_chunk(kFlicWordDelta, pixel_pair(150, 0))})), 2},
        {"a delta past the right edge",
         movie(header(12, 2, 16, 16), frame({sub_chunk(kFlicWordDelta, pixel_pair(3, 15))})), 2},
        {"a delta longer than the stream",
         movie(header(12, 2, 320, 200),
               [] {
                   // Bytes 16 and 17 are the low half of the sub-chunk's size, just behind the
                   // frame head. They become 0x7FFF, or 32767, in a file of 76 bytes.
                   Bytes f = frame({sub_chunk(kFlicWordDelta, pixel_pair(1, 0))});
                   f[16] = 0xFF, f[17] = 0x7F; // a size past the end
                   return f;
               }()),
         2},
        {"a sub-chunk size under its head",
         movie(header(12, 2, 320, 200),
               [] {
                   Bytes f = frame({sub_chunk(99, {})});
                   f[16]   = 3;
                   return f;
               }()),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_movie(c.file);
        std::memset(WScreen, 0, kMcgaSize);
        // Takes the 256 colours as 768 single levels: i = 301 is colour 100, component 1. None of
        // the files may change them, not even the one whose colours run past the end of the
        // palette.
        const Bytes dac_before = [] {
            Bytes d(768);
            for (int i = 0; i < 768; i++)
                d[size_t(i)] = vga_dac(i / 3, i % 3);
            return d;
        }();
        // With a frame time of 0 the frames would be decoded but not shown.
        FlicFrameDelay                             = 1;
        // A single load takes in the whole file, so an early end comes from the sizes inside the
        // file and not from a load count that is off.
        const std::vector<intro::ScriptCue> script = {{0, 'L', SLONG(c.file.size())}, {-1, 0, 0}};
        play(script);
        EXPECT_EQ(intro::FlicFrame, c.frames_decoded);
        EXPECT_LE(intro::stream.position, intro::stream.length);
        for (int i = 0; i < 768; i++)
            ASSERT_EQ(vga_dac(i / 3, i % 3), dac_before[size_t(i)]) << "colour " << i / 3;
    }
}

} // namespace
