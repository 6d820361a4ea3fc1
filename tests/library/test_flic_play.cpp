// The cut-scene player on the forged animations, on a headless machine with a
// fake sound driver that notes the frame and the DOS time of every sample and
// music start: playing to the end, the built-in cue lists, frame pacing, the
// palette choice, aborting, and damaged or truncated files.
#include "library/flic.h"
#include "library/input.h"
#include "library/screen.h"

#include "host/keyboard.h"
#include "host/ports.h"
#include "host/video.h"
#include "test_sound_support.h"
#include "tools/forge/flics.h"

#include <map>

namespace {

using namespace sound_test;

constexpr ULONG kSampleBase   = 0x1000; // sample n's address in the fake bank
constexpr SLONG kSequenceBase = 0x500;  // track t's sequence handle
constexpr int kSamples        = 20;

struct Event {
    char kind; // 'S' sample started, 'M' music started
    int number;
    UWORD frame;
    ULONG time; // DOS time of day, hundredths
};
std::vector<Event> events;
// Run at the start of each sample cue's frame, before the frame is decoded.
void (*on_sample)(int sample) = nullptr;

ULONG recording_routine(UWORD routine, ULONG operand, const ULONG* args, int count) {
    if (routine == kFnDigitalSetSample && count > 1) {
        int sample = int(args[1] - kSampleBase);
        events.push_back({'S', sample, FlicFrame, dos_time_hundredths()});
        if (on_sample) on_sample(sample);
    }
    if (routine == kFnMusicStartSequence && count > 1)
        events.push_back({'M', int(args[1]) - kSequenceBase, FlicFrame, dos_time_hundredths()});
    return fake_routine(routine, operand, args, count);
}

const Bytes& scene_file(const std::string& name) {
    static std::map<std::string, Bytes> files;
    auto it = files.find(name);
    if (it == files.end()) it = files.emplace(name, flic_encode(flic_draw_scene(name))).first;
    return it->second;
}
const FlicMovie& scene_movie(const std::string& name) {
    static std::map<std::string, FlicMovie> movies;
    auto it = movies.find(name);
    if (it == movies.end()) it = movies.emplace(name, flic_draw_scene(name)).first;
    return it->second;
}

Bytes video_memory() {
    const UBYTE* v = lin_to_ptr(kVideoMemory);
    return Bytes(v, v + kMcgaSize);
}
Bytes dac() {
    Bytes d(768);
    for (int i = 0; i < 768; i++)
        d[size_t(i)] = vga_dac(i / 3, i % 3);
    return d;
}
Bytes screen() {
    return Bytes(WScreen, WScreen + kMcgaSize);
}

class FlicPlayTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        host_register_driver_module(kFakeModule, recording_routine);
        events.clear();
        on_sample = nullptr;

        block = static_cast<UBYTE*>(arena_alloc(kWorkBlockSize));
        std::memset(block, 0, kWorkBlockSize);
        WScreen          = block;
        TileCache        = block + 64000;
        FlicColourBuffer = block + 128000;
        FlicPalette      = block + 132096;
        ScreenMode       = kScreenMcga;
        bios_set_video_mode(0x13);
        PScreen = lin_to_ptr(kVideoMemory);

        digital_driver =
            RegisterDriver(make_fake_image(all_functions(), fake_descriptor(kDriverDigital)));
        music_driver =
            RegisterDriver(make_fake_image(all_functions(), fake_descriptor(kDriverXmidi)));
        ASSERT_GE(digital_driver, 0);
        ASSERT_GE(music_driver, 0);
        effects_available = music_available = 1;
        for (int t = 0; t < kMusicTracks; t++)
            music_sequences[t] = kSequenceBase + t;
        bank.assign(kSamples, SampleRecord{});
        for (int s = 0; s < kSamples; s++)
            bank[size_t(s)].address = kSampleBase + ULONG(s);
        sample_table     = reinterpret_cast<UBYTE*>(bank.data());
        sample_table_end = reinterpret_cast<UBYTE*>(bank.data() + bank.size());

        Inkey      = 0x80;
        LeftButton = 0;
        FlicFrame  = 0;
    }
    void TearDown() override {
        on_sample    = nullptr;
        sample_table = sample_table_end = nullptr;
        WScreen = TileCache = PScreen = FlicColourBuffer = FlicPalette = nullptr;
        FlicFileName                                                   = nullptr;
        arena_free(block);
        SoundTest::TearDown();
    }

    // Writes the scene into the install directory and names it for the player.
    void use_scene(const std::string& name) { use_file(name, scene_file(name)); }
    void use_file(const std::string& name, const Bytes& bytes) {
        write(name, bytes);
        file_name    = name;
        FlicFileName = file_name.c_str();
    }

    std::vector<Event> of_kind(char kind) const {
        std::vector<Event> v;
        for (const auto& e : events)
            if (e.kind == kind) v.push_back(e);
        return v;
    }

    UBYTE* block = nullptr;
    std::vector<SampleRecord> bank;
    std::string file_name;
};

TEST_F(FlicPlayTest, EveryForgedScenePlaysToItsLastFrameAndPalette) {
    for (const auto& scene : flic_scenes()) {
        SCOPED_TRACE(scene.name);
        const FlicMovie& movie = scene_movie(scene.name);
        std::memset(FlicPalette, 0, 768);
        use_scene(scene.name);
        FlicFrameDelay = 1;
        PlayFlic(0, 1, flic_cues_none);
        EXPECT_EQ(FlicFrame, movie.pictures.size());
        EXPECT_EQ(screen(), movie.pictures.back());
        EXPECT_EQ(video_memory(), movie.pictures.back());
        EXPECT_EQ(Bytes(FlicPalette, FlicPalette + 768), movie.palettes.back());
        EXPECT_EQ(dac(), movie.palettes.back());
        EXPECT_TRUE(vga_refresh_on());
    }
    EXPECT_TRUE(events.empty());
}

// The four outcome lists fire their samples and music at the frames they
// name and leave the frame time they set; unknown commands are skipped.
TEST_F(FlicPlayTest, CueListsFireAtTheirFrames) {
    using Fired                    = std::vector<std::pair<int, int>>; // (frame, number)
    static const FlcCue odd_cues[] = {
        {1, 'X', 9}, {1, 's', 3}, {2, 'q', 1}, {3, 'a', 4}, {-1, 0, 0}};
    struct Case {
        const char* scene;
        const FlcCue* cues;
        Fired samples;
        Fired music;
        UBYTE delay_after;
    };
    const Case cases[] = {
        {"data/mendlose.dat",
         flic_cues_endlose,
         {{35, 13}, {41, 11}, {83, 4}, {108, 5}, {113, 6}},
         {},
         10},
        {"data/mgamewin.dat", flic_cues_gamewin, {{1, 7}, {6, 8}, {15, 9}}, {}, 120},
        {"data/mlosegam.dat", flic_cues_losegam, {{1, 12}, {40, 10}}, {}, 1},
        {"data/mendwin.dat", flic_cues_endwin, {{1, 3}}, {{1, 2}}, 10},
        {"data/mscrenup.dat", odd_cues, {{1, 3}}, {}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        events.clear();
        current_track = -1;
        use_scene(c.scene);
        FlicFrameDelay = 1;
        PlayFlic(0, 1, c.cues);
        Fired samples, music;
        for (const auto& e : of_kind('S'))
            samples.push_back({e.frame, e.number});
        for (const auto& e : of_kind('M'))
            music.push_back({e.frame, e.number});
        EXPECT_EQ(samples, c.samples);
        EXPECT_EQ(music, c.music);
        EXPECT_EQ(FlicFrameDelay, c.delay_after);
        EXPECT_EQ(FlicFrame, scene_movie(c.scene).pictures.size());
    }

    // Without digital sound the sample cues do nothing; the rest still runs.
    events.clear();
    effects_available = 0;
    current_track     = -1;
    use_scene("data/mendwin.dat");
    PlayFlic(0, 1, flic_cues_endwin);
    EXPECT_TRUE(of_kind('S').empty());
    EXPECT_EQ(FlicFrameDelay, 10);
}

// Starting at frame time 0, the lost-mission list decodes frames 1 to 34
// unseen and unpaced, then shows frames at 6 hundredths until frame 108 and
// at 10 from there on, each within one step of the DOS clock; also when the
// minute turns over during the playback.
TEST_F(FlicPlayTest, FramesFollowTheCueListsFrameTimes) {
    const int frames = int(scene_movie("data/mendlose.dat").pictures.size());
    std::vector<FlcCue> cues;
    for (int f = 1; f <= frames; f++) {
        for (const FlcCue* c = flic_cues_endlose; c->frame != -1; c++)
            if (c->frame == f && c->command == 'A') cues.push_back(*c);
        cues.push_back({SWORD(f), 'S', 1}); // a mark at the start of every frame
    }
    cues.push_back({-1, 0, 0});

    static Bytes seen_at_35;
    on_sample = [](int) {
        if (FlicFrame == 35) seen_at_35 = video_memory();
    };
    // Once from where the clock stands, once from 55 seconds into a minute.
    for (int start : {-1, 5500}) {
        SCOPED_TRACE(start);
        events.clear();
        if (start >= 0) {
            ULONG now = dos_time_hundredths() % 6000;
            host_advance(uint64_t((ULONG(start) + 6000 - now) % 6000) * kPitHz / 100);
        }
        std::memset(lin_to_ptr(kVideoMemory), 0xAB, kMcgaSize);
        use_scene("data/mendlose.dat");
        FlicFrameDelay = 0;
        PlayFlic(0, 1, cues.data());

        std::vector<Event> marks = of_kind('S');
        ASSERT_EQ(int(marks.size()), frames);
        auto interval = [&](int f) { // frame f's time on screen, hundredths
            return int((marks[size_t(f)].time + 6000 - marks[size_t(f - 1)].time) % 6000);
        };
        int unseen = int((marks[34].time + 6000 - marks[0].time) % 6000);
        EXPECT_LT(unseen, 11);
        EXPECT_EQ(seen_at_35, Bytes(kMcgaSize, 0xAB));
        for (int f = 35; f < frames; f++) {
            int delay = f < 108 ? 6 : 10;
            EXPECT_GE(interval(f), delay) << "frame " << f;
            EXPECT_LT(interval(f), delay + 6) << "frame " << f;
        }
    }
}

TEST_F(FlicPlayTest, AKeyOrAClickEndsAnAbortablePlaybackAfterItsFrame) {
    static int stop_at;
    static UBYTE by; // 0: key press, 1: key release, 2: left click
    static const FlcCue marks[] = {{10, 'S', 1}, {-1, 0, 0}};
    on_sample                   = [](int) {
        if (FlicFrame != stop_at) return;
        if (by == 2)
            LeftButton = 1;
        else
            kbd_feed(by == 0 ? 0x1C : 0x9C);
    };
    struct Case {
        const char* what;
        UBYTE by, abortable;
        int last_frame;
    };
    const int all      = int(scene_movie("data/mgamewin.dat").pictures.size());
    const Case cases[] = {
        {"a key pressed", 0, 1, 10},
        {"a key released", 1, 1, 10},
        {"a left click", 2, 1, 10},
        {"a key, not abortable", 0, 0, all},
        {"a click, not abortable", 2, 0, all},
    };
    SetupKeyboard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stop_at    = 10;
        by         = c.by;
        LeftButton = 0;
        use_scene("data/mgamewin.dat");
        FlicFrameDelay = 1;
        PlayFlic(c.abortable, 1, marks);
        EXPECT_EQ(FlicFrame, c.last_frame);
        EXPECT_EQ(screen(), scene_movie("data/mgamewin.dat").pictures[size_t(c.last_frame - 1)]);
        EXPECT_EQ(LeftButton, c.by == 2 ? 1 : 0); // the latch is left for the caller
    }
    ResetKeyboard();
}

TEST_F(FlicPlayTest, WithoutItsPaletteTheDacAndPaletteBufferStayAlone) {
    Bytes before(768);
    for (int i = 0; i < 768; i++)
        before[size_t(i)] = UBYTE(i * 7 % 64);
    std::memcpy(FlicPalette, before.data(), 768);
    outp(0x3C8, 0);
    for (UBYTE v : before)
        outp(0x3C9, v);
    use_scene("data/mtitle.dat"); // a colour sub-chunk in every frame
    FlicFrameDelay = 1;
    PlayFlic(0, 0, flic_cues_none);
    EXPECT_EQ(screen(), scene_movie("data/mtitle.dat").pictures.back());
    EXPECT_EQ(dac(), before);
    EXPECT_EQ(Bytes(FlicPalette, FlicPalette + 768), before);
    EXPECT_TRUE(vga_refresh_on());
}

// Damaged and truncated files end the playback at the frame where they stop
// making sense, the frames before it shown; the header's frame count ends it
// as well.
TEST_F(FlicPlayTest, DamagedOrTruncatedFilesEndThePlaybackEarly) {
    const Bytes& good      = scene_file("data/mendlose.dat");
    const FlicMovie& movie = scene_movie("data/mendlose.dat");
    // Where frame n's chunk starts (n from 1).
    auto frame_at = [&](int n) {
        size_t pos = 128;
        for (int f = 1; f < n; f++)
            pos += size_t(good[pos] | good[pos + 1] << 8 | good[pos + 2] << 16);
        return pos;
    };
    Bytes truncated(good.begin(), good.begin() + long(frame_at(50) + 30));
    Bytes oversize              = good; // frame 50's first sub-chunk claims 65,000 bytes
    oversize[frame_at(50) + 16] = 0xE8;
    oversize[frame_at(50) + 17] = 0xFD;
    Bytes too_wide              = good; // a picture wider than the screen's bytes
    too_wide[8]                 = 0x80;
    too_wide[9]                 = 0x02;
    Bytes fewer                 = good; // the header counts 40 frames: the rest is not played
    fewer[6]                    = 40;
    fewer[7]                    = 0;
    Bytes ended                 = good; // a chunk of another type in place of frame 50
    ended[frame_at(50) + 4]     = 0x00;
    ended[frame_at(50) + 5]     = 0xF1;

    struct Case {
        const char* what;
        const Bytes* file;
        int frame;       // FlicFrame afterwards
        int shown_frame; // the picture in video memory, 0 for none
    };
    const Case cases[] = {
        {"cut short inside frame 50", &truncated, 50, 49},
        {"a sub-chunk larger than the chunk buffer", &oversize, 50, 49},
        {"a chunk of another type", &ended, 49, 49},
        {"fewer frames in the header than in the file", &fewer, 40, 40},
        {"a header larger than the screen", &too_wide, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(lin_to_ptr(kVideoMemory), 0xAB, kMcgaSize);
        use_file("data/broken.dat", *c.file);
        FlicFrameDelay = 1;
        PlayFlic(1, 1, flic_cues_none);
        EXPECT_EQ(FlicFrame, c.frame);
        EXPECT_EQ(video_memory(), c.shown_frame ? movie.pictures[size_t(c.shown_frame - 1)]
                                                : Bytes(kMcgaSize, 0xAB));
    }

    // A file that cannot be opened plays nothing and leaves the frame count.
    FlicFrame    = 7;
    FlicFileName = "data/nothere.dat";
    PlayFlic(1, 1, flic_cues_endwin);
    EXPECT_EQ(FlicFrame, 7);
    EXPECT_TRUE(events.empty());
}

} // namespace
