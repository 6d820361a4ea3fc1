// The forged intro animation keeps the rules the captions rely on: the band
// rows are colour 0 in every picture, no byte run or colour change comes while
// a caption is up, colour 0 is black and the ink white, and what makes up the
// loads' byte counts is a small part of the file.
#include "intro_fixture.h"

#include "tools/forge/intro_flic.h"

namespace {

using namespace intro_test;

std::vector<bool> captioned_frames() {
    std::vector<bool> up(999, false);
    SLONG caption = 0;
    int frame     = 0;
    for (const intro::ScriptCue* c = intro::intro_cues; c->frame != -1; ++c) {
        for (; frame < c->frame; ++frame)
            up[size_t(frame)] = caption != 0;
        if (c->command == 'T') caption = c->argument;
    }
    for (; frame <= 998; ++frame)
        up[size_t(frame)] = caption != 0;
    return up;
}

// The sub-chunk types of every frame, walked from the file.
std::vector<std::vector<unsigned>> sub_chunk_types(const Bytes& file) {
    std::vector<std::vector<unsigned>> frames(1);
    size_t at = 12;
    while (at + 16 <= file.size()) {
        const unsigned count = file[at + 6] | file[at + 7] << 8;
        std::vector<unsigned> types;
        at += 16;
        for (unsigned i = 0; i < count; i++) {
            types.push_back(file[at + 4] | file[at + 5] << 8);
            at += file[at] | file[at + 1] << 8;
        }
        frames.push_back(types);
    }
    return frames;
}

TEST(IntroForged, TheAnimationKeepsTheBandThePaletteAndThePaddingRules) {
    const IntroMovie movie = forge_intro_movie();
    EXPECT_EQ(movie.file, forged_movie()); // the same bytes on every run
    EXPECT_LE(movie.padding * 10, movie.file.size());
    const std::vector<bool> up = captioned_frames();

    const auto types = sub_chunk_types(movie.file);
    ASSERT_EQ(types.size(), 999u);
    EXPECT_EQ(types[1], (std::vector<unsigned>{kFlicColours, kFlicByteRun}));
    for (int f = 2; f <= 998; f++) {
        if (!up[size_t(f)]) continue;
        for (unsigned t : types[size_t(f)])
            EXPECT_TRUE(t != kFlicColours && t != kFlicByteRun) << "frame " << f << " type " << t;
    }
    for (int f : movie.byte_run_frames)
        EXPECT_FALSE(up[size_t(f)]) << f;

    const std::vector<Bytes> pictures = decoded_frames(movie.file, 998);
    ASSERT_EQ(pictures.size(), 998u);
    for (size_t f = 0; f < pictures.size(); f++)
        for (size_t i = 180 * 320; i < 190 * 320; i++)
            ASSERT_EQ(pictures[f][i], 0) << "frame " << f + 1 << " pixel " << i;

    // Frame 1's palette: colour 0 black, colour 255 (the caption ink) white.
    const Bytes& file = movie.file;
    const size_t colours =
        12 + 16 + 6 + 2 + 2; // header, frame head, sub-chunk head, count, skip/count
    EXPECT_EQ(Bytes(file.begin() + long(colours), file.begin() + long(colours) + 3), Bytes(3, 0));
    EXPECT_EQ(Bytes(file.begin() + long(colours) + 765, file.begin() + long(colours) + 768),
              Bytes(3, 63));
}

} // namespace
