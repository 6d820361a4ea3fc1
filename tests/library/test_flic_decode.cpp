// The FLC frame decoder on small hand-made chunks and on the forged cut
// scenes: what each sub-chunk writes, and that damaged data stops decoding
// without touching anything outside the picture.
#include "library/flic_decode.h"
#include "tests/support/flic_memory.h"
#include "tools/forge/flics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

using Data = std::vector<UBYTE>;

// FLC numbers are stored low byte first, so 0xF1FA goes out as FA F1.
void put16(Data& d, unsigned v) {
    d.push_back(UBYTE(v));
    d.push_back(UBYTE(v >> 8));
}
void put32(Data& d, unsigned long v) {
    put16(d, unsigned(v & 0xFFFF));
    put16(d, unsigned(v >> 16));
}
// Each value is cut to 8 bits. Negative counts are written as their byte, such as 0xFE for -2.
Data bytes(std::initializer_list<int> list) {
    Data d;
    for (int v : list)
        d.push_back(UBYTE(v));
    return d;
}

// A picture of w x h with guard bytes after it that no decoder may touch.
struct Picture {
    static constexpr UBYTE kGuard = 0xEE;
    UWORD w, h;
    Data pixels;
    // The pixels start at 0, so in the expected pictures a 0 marks a place the decoder skipped.
    Picture(UWORD width, UWORD height) : w(width), h(height), pixels(width * height + 64, 0) {
        std::memset(pixels.data() + w * h, kGuard, 64);
    }
    bool guard_intact() const {
        for (size_t i = size_t(w) * h; i < pixels.size(); i++)
            if (pixels[i] != kGuard) return false;
        return true;
    }
    // The guard is left out, so the result can be compared with a plain list of pixels.
    Data rows() const { return Data(pixels.begin(), pixels.begin() + w * h); }
};

// The byte-run test uses this type as well, with pictures of 8 x 2. A failing case leaves expect
// empty, since decoding may have written some pixels before it stopped.
struct DeltaCase {
    const char* what;
    Data data;
    bool ok;
    Data expect; // the 8 x 3 picture afterwards, when ok
};

TEST(FlicWordDelta, DecodesSkipsPacketsAndLastPixels) {
    // The data starts with a line count. Each line then has a packet count, and each packet a skip
    // in pixels and a signed count of two-pixel words: positive for literal words, negative for
    // one word repeated. In the first case, skip 1 and one word put 7 8 at pixels 1 and 2; skip 1
    // and 0xFE, which is -2, put 5 6 twice at pixels 4 to 7. A word of 0xFFFE in place of a packet
    // count skips two lines, and 0x8033 sets the line's last pixel to 0x33.
    const DeltaCase cases[] = {
        {"literal words and a repeated word on line 0",
         bytes({1, 0, 2, 0, 1, 1, 7, 8, 1, 0xFE, 5, 6}), true,
         bytes({0, 7, 8, 0, 5, 6, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"two lines skipped first", bytes({1, 0, 0xFE, 0xFF, 1, 0, 2, 1, 9, 9}), true,
         bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 0, 0, 0, 0})},
        {"last pixel of line 1 then its packets",
         bytes({2, 0, 0, 0, 0x33, 0x80, 1, 0, 0, 0xFF, 4, 4}), true,
         bytes({0, 0, 0, 0, 0, 0, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0x33, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"a line of no packets still counts", bytes({1, 0, 0, 0}), true, Data(24, 0)},
        {"literal words past the row's end", bytes({1, 0, 1, 0, 6, 2, 1, 2, 3, 4}), false, {}},
        {"repeated word past the row's end", bytes({1, 0, 1, 0, 4, 0xFD, 1, 2}), false, {}},
        {"packets below the last line", bytes({1, 0, 0xFD, 0xFF, 1, 0, 0, 1, 1, 2}), false, {}},
        {"last pixel below the last line", bytes({1, 0, 0xFD, 0xFF, 0x01, 0x80, 0, 0}), false, {}},
        {"more packets than data", bytes({1, 0, 3, 0, 0, 1, 1, 2}), false, {}},
        {"a literal cut short", bytes({1, 0, 1, 0, 0, 3, 1, 2}), false, {}},
        {"more lines than data", bytes({2, 0, 0, 0}), false, {}},
        {"no line count", bytes({1}), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Picture p(8, 3);
        EXPECT_EQ(flic_word_delta(c.data.data(), ULONG(c.data.size()), p.pixels.data(), p.w, p.h),
                  c.ok);
        // Checked for the failing cases too, as those are the ones that try to write beyond the
        // picture.
        EXPECT_TRUE(p.guard_intact());
        if (c.ok) {
            EXPECT_EQ(p.rows(), c.expect);
        }
    }
}

TEST(FlicByteRun, FillsEveryLineAndStopsAtOverfill) {
    // The signs are the other way round from the word delta: a positive count repeats one byte and
    // a negative one copies literals. The first line is 3 times 5, then 0xFB, which is -5, for
    // five literals, 8 pixels in all. Each line opens with a packet count that doesn't steer the
    // decoding: in the second case it is 0 and the line is still filled, so the width decides when
    // a line is done.
    const DeltaCase cases[] = {
        {"runs and literals", bytes({2, 3, 5, 0xFB, 1, 2, 3, 4, 5, 1, 8, 8}), true,
         bytes({5, 5, 5, 1, 2, 3, 4, 5, 8, 8, 8, 8, 8, 8, 8, 8})},
        {"a zero count takes its byte and writes nothing", bytes({0, 0, 9, 8, 7, 0, 8, 6}), true,
         bytes({7, 7, 7, 7, 7, 7, 7, 7, 6, 6, 6, 6, 6, 6, 6, 6})},
        {"a run that overfills the line", bytes({1, 9, 1}), false, {}},
        {"a literal that overfills the line", bytes({1, 4, 0, 0xFB, 1, 2, 3, 4, 5}), false, {}},
        {"the second line missing", bytes({1, 8, 1}), false, {}},
        {"a literal cut short", bytes({1, 0xF8, 1, 2}), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Picture p(8, 2);
        EXPECT_EQ(flic_byte_run(c.data.data(), ULONG(c.data.size()), p.pixels.data(), p.w, p.h),
                  c.ok);
        EXPECT_TRUE(p.guard_intact());
        if (c.ok) {
            EXPECT_EQ(p.rows(), c.expect);
        }
    }
}

TEST(FlicColours, PacketsSkipAndOverwriteWithinTheDac) {
    // Two packets. The first skips 1 and sets colour 1; the second skips 2 more from colour 2 and
    // sets colours 4 and 5, which are bytes 12 to 17 of the palette.
    Data two = bytes({2, 0, 1, 1, 10, 20, 30, 2, 2, 1, 2, 3, 4, 5, 6});
    // The data is checked as a whole before it is applied, so a bad packet late in the list can't
    // leave the palette half changed.
    ASSERT_TRUE(flic_colours_valid(two.data(), ULONG(two.size())));
    // The fill value 0xAA isn't in the packets, so colours that were skipped can be told from
    // colours that were written.
    Data pal(768, 0xAA);
    flic_apply_colours(two.data(), ULONG(two.size()), pal.data());
    EXPECT_EQ(Data(pal.begin(), pal.begin() + 18),
              bytes({0xAA, 0xAA, 0xAA, 10, 20, 30, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 1, 2, 3, 4,
                     5, 6}));

    // A count of 0 means all 256 colours.
    Data all = bytes({1, 0, 0, 0});
    for (int i = 0; i < 768; i++)
        all.push_back(UBYTE(i % 64));
    ASSERT_TRUE(flic_colours_valid(all.data(), ULONG(all.size())));
    flic_apply_colours(all.data(), ULONG(all.size()), pal.data());
    // The last byte of colour 255, 63, shows that the count of 0 reached the end of the palette.
    EXPECT_EQ(pal[767], 767 % 64);

    const Data bad[] = {
        bytes({1, 0, 255, 2, 1, 1, 1, 2, 2, 2}), // colours 255 and 256
        bytes({2, 0, 0, 0}),                     // 256 colours promised, none there
        bytes({1, 0, 0, 2, 1, 2, 3, 4}),         // the second colour cut short
        bytes({1}),
    };
    for (const auto& d : bad)
        EXPECT_FALSE(flic_colours_valid(d.data(), ULONG(d.size())));
}

// A little FLC file: a header chunk of `header_size` bytes, then frames.
struct FlcBuilder {
    Data file;
    explicit FlcBuilder(UWORD w = 8, UWORD h = 2, UWORD frames = 1, unsigned header_size = 128) {
        put32(file, header_size);
        put16(file, 0xAF12);
        put16(file, frames);
        put16(file, w);
        put16(file, h);
        // The fields written above take 12 bytes. With a smaller header_size they stay in the file
        // while the size field says less, which gives a header too short for its own fields.
        file.resize(header_size < 12 ? 12 : header_size, 0);
    }
    FlcBuilder& frame(std::initializer_list<std::pair<unsigned, Data>> subs) {
        // The size field covers just the 16 bytes of the frame's head: size, type, sub-chunk count
        // and 8 zeros. The sub-chunks follow it with sizes of their own.
        put32(file, 16);
        put16(file, 0xF1FA);
        put16(file, unsigned(subs.size()));
        file.resize(file.size() + 8, 0);
        for (const auto& [type, data] : subs) {
            // A sub-chunk's size counts its own 6-byte head, so no call of frame() can produce one
            // below 6.
            put32(file, data.size() + 6);
            put16(file, type);
            file.insert(file.end(), data.begin(), data.end());
        }
        return *this;
    }
};

// The status is the one that stopped the loop, so it is never kFlicOk; frames counts the frames
// fully decoded before that.
struct Decoded {
    FlicStatus status;
    int frames;
};

// Decodes every frame from memory into a picture of `capacity` bytes.
Decoded decode(const Data& file, Data& picture, ULONG capacity = 64, ULONG chunk = 1024) {
    FlicMemory mem{file.data(), file.size(), 0};
    Data chunk_buffer(chunk), colours(kFlicColourBytes);
    // The decoder works in the caller's buffers and is told the room for the picture and for a
    // chunk, which lets a test shrink either.
    FlicDecoder d = memory_flic_decoder(mem, picture.data(), capacity, chunk_buffer.data(), chunk,
                                        colours.data());
    int frames    = 0;
    for (;;) {
        FlicStatus s = flic_next_frame(d);
        if (s != kFlicOk) return {s, frames};
        s = flic_decode_frame(d);
        // A frame that fails part way is not counted, though it may have changed the picture.
        if (s != kFlicOk) return {s, frames};
        frames++;
    }
}

TEST(FlicFrames, SizesFromTheFileAreCheckedAgainstTheBuffers) {
    // Two lines of one run each, 8 times 3 and 8 times 4, just fill the builder's default picture
    // of 8 x 2.
    Data run    = bytes({1, 8, 3, 1, 8, 4});
    Data colour = bytes({1, 0, 0, 1, 1, 2, 3});
    struct Case {
        const char* what;
        Data file;
        FlicStatus status;
        int frames;
    };
    Data big_colours = colour;
    // The start is still a valid packet and the rest is padding, so the size, one byte over the
    // buffer, is the only reason to refuse it.
    big_colours.resize(kFlicColourBytes + 1, 0);
    Data chunk_too_big(1025, 0);
    FlcBuilder tiny_size;
    // Written out by hand because frame() can't make this: a 16-byte frame head announcing one
    // sub-chunk, then a sub-chunk that gives its size as 5, less than its own 6-byte head.
    tiny_size.file.insert(tiny_size.file.end(), {16, 0, 0, 0, 0xFA, 0xF1, 1, 0, 0, 0,  0,
                                                 0,  0, 0, 0, 0,    5,    0, 0, 0, 15, 0});
    Data truncated = FlcBuilder().frame({{15, run}}).frame({{15, run}}).file;
    // Each frame takes 16 + 6 + 6 = 28 bytes, so this cuts into the pixel data of the second and
    // leaves the first whole.
    truncated.resize(truncated.size() - 3);
    Data other_chunk = FlcBuilder().frame({{15, run}}).file;
    other_chunk.insert(other_chunk.end(), {6, 0, 0, 0, 0x00, 0xF1});
    // The 28 bytes copied are a complete good frame. It stands behind the foreign chunk, so a
    // decoder that skipped that chunk would count two frames and not one.
    other_chunk.insert(other_chunk.end(), truncated.begin() + 128, truncated.begin() + 128 + 28);

    // The builder's header says 1 frame throughout, yet the first case expects 2: decoding goes on
    // while frame chunks follow. The oversized picture needs 9 x 8 = 72 bytes against a capacity
    // of 64. Data that merely runs out ends with kFlicEnd, while sizes that contradict the buffers
    // give kFlicBad.
    const Case cases[] = {
        {"two good frames", FlcBuilder().frame({{4, colour}, {15, run}}).frame({{15, run}}).file,
         kFlicEnd, 2},
        {"an unknown sub-chunk is dropped", FlcBuilder().frame({{16, bytes({1, 2, 3})}}).file,
         kFlicEnd, 1},
        {"a picture larger than the buffer", FlcBuilder(9, 8).frame({{15, run}}).file, kFlicBad, 0},
        {"a header too short for its fields", FlcBuilder(8, 2, 1, 10).frame({{15, run}}).file,
         kFlicBad, 0},
        {"a sub-chunk larger than the chunk buffer", FlcBuilder().frame({{18, chunk_too_big}}).file,
         kFlicBad, 0},
        {"a sub-chunk smaller than its head", tiny_size.file, kFlicBad, 0},
        {"a colour sub-chunk larger than its buffer", FlcBuilder().frame({{4, big_colours}}).file,
         kFlicBad, 0},
        {"colours past 256",
         FlcBuilder().frame({{4, bytes({1, 0, 255, 2, 1, 1, 1, 2, 2, 2})}}).file, kFlicBad, 0},
        {"a byte run past the picture", FlcBuilder().frame({{15, bytes({1, 9, 3})}}).file, kFlicBad,
         0},
        {"a truncated second frame", truncated, kFlicEnd, 1},
        {"a chunk of another type ends the animation", other_chunk, kFlicEnd, 1},
        {"no header: frames draw nothing", Data(truncated.begin() + 128, truncated.end()), kFlicEnd,
         1},
        {"an empty file", Data(), kFlicEnd, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last 32 bytes lie beyond the capacity of 64 that decode passes by default, and must
        // keep their fill in every case.
        Data picture(64 + 32, 0xEE);
        Decoded r = decode(c.file, picture);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.frames, c.frames);
        for (size_t i = 64; i < picture.size(); i++)
            ASSERT_EQ(picture[i], 0xEE) << i;
    }
}

// Every forged cut scene decodes to the forge's own pictures and palettes,
// frame by frame.
TEST(FlicFrames, ForgedScenesDecodeToWhatTheForgeDrew) {
    for (const auto& scene : flic_scenes()) {
        SCOPED_TRACE(scene.name);
        FlicMovie movie = flic_draw_scene(scene.name);
        Bytes file      = flic_encode(movie);
        // FlicMemory points into the file's bytes, so the file must stay alive and unchanged until
        // the loop is done.
        FlicMemory mem{file.data(), file.size(), 0};
        // 64000 bytes hold one picture of 320 x 200. The picture and palette are kept from frame
        // to frame, because a delta frame changes only some of the pixels.
        Data picture(64000, 0), chunk(64000), colours(kFlicColourBytes), pal(768, 0);
        FlicDecoder d =
            memory_flic_decoder(mem, picture.data(), 64000, chunk.data(), 64000, colours.data());
        size_t f = 0;
        while (flic_next_frame(d) == kFlicOk) {
            ASSERT_EQ(flic_decode_frame(d), kFlicOk);
            // This must come before the comparisons below, which would otherwise index past the
            // end of the movie if the decoder gave too many frames.
            ASSERT_LT(f, movie.pictures.size());
            // The decoder only hands over the raw colour data and sets a flag; applying it and
            // clearing the flag are left to the caller. With the flag clear, a frame without
            // colours keeps the palette of the one before.
            if (d.colours_changed) flic_apply_colours(colours.data(), d.colours_used, pal.data());
            d.colours_changed = false;
            ASSERT_EQ(picture, movie.pictures[f]) << "frame " << f + 1;
            ASSERT_EQ(pal, movie.palettes[f]) << "frame " << f + 1;
            f++;
        }
        // The loop also stops on an error, so the count is what shows that the whole scene was
        // decoded.
        EXPECT_EQ(f, movie.pictures.size());
        EXPECT_EQ(d.frames, movie.pictures.size());
        // The decoder was given a capacity and no dimensions, so the width and height must have
        // come from the file's header.
        EXPECT_EQ(d.width, 320);
        EXPECT_EQ(d.height, 200);
    }
}

} // namespace
