// The forge's cut scenes: every FLC animation the front end plays, drawn from
// simple moving shapes, a tiny bitmap font and palette cycling, and written in
// the player's form (a 128-byte header chunk whose size counts its own bytes,
// colour sub-chunks of 6-bit DAC values, word-delta and byte-run frames).
#pragma once

#include "tools/forge/forge.h"

#include <string>
#include <vector>

constexpr int kFlicWidth  = 320;
constexpr int kFlicHeight = 200;

// An animation as drawn: every frame's picture (320 x 200 colour indices) and
// palette (768 bytes of 6-bit components).
struct FlicMovie {
    std::vector<Bytes> pictures;
    std::vector<Bytes> palettes;
    unsigned speed_ms = 50; // the header's frame time, for players that read it
};

// Encodes a movie: frame 1 carries the whole palette and a byte-run picture;
// each later frame carries the colours that changed and whichever of a word
// delta or a byte run is shorter. Throws when a frame's data would not fit the
// player's 64,000-byte chunk buffer.
Bytes flic_encode(const FlicMovie& movie);

// The pieces of a file, for a writer that cuts its own frames (the intro):
// a sub-chunk with its 6-byte head (throws over 64,000 bytes of data); the
// colour packets of what differs from `before` (everything without it; empty
// when nothing does); a byte-run picture; a word delta against `old`; a frame
// chunk of sub-chunks.
Bytes flic_sub_chunk(unsigned type, const Bytes& data);
Bytes flic_colour_data(const Bytes& now, const Bytes* before);
Bytes flic_byte_run_data(const Bytes& pic);
Bytes flic_word_delta_data(const Bytes& pic, const Bytes& old);
Bytes flic_frame_chunk(const std::vector<Bytes>& subs);

// The cut scenes by file name, as the programs open them ("data/mtitle.dat").
struct FlicScene {
    const char* name;
    bool edition_a; // written into edition A's install directory
    bool edition_b; // and into edition B's
};
const std::vector<FlicScene>& flic_scenes();
// Draws the named scene; throws for a name it does not know.
FlicMovie flic_draw_scene(const std::string& name);

// Drawing helpers of the scenes (a 320 x 200 picture of colour indices).
struct FlicCanvas {
    Bytes pixels = Bytes(kFlicWidth * kFlicHeight, 0);
    void fill_rect(int x0, int y0, int x1, int y1, uint8_t colour); // inclusive, clipped
    void frame_rect(int x0, int y0, int x1, int y1, uint8_t colour);
    void fill_circle(int cx, int cy, int r, uint8_t colour);
    // Upper-case text in the 5 x 7 font, each dot scale x scale pixels, one
    // dot of space between letters; characters the font lacks draw nothing.
    void text(int x, int y, const std::string& s, int scale, uint8_t colour);
};
int flic_text_width(const std::string& s, int scale);

// The screens whose opening and closing animations show their layout, and
// the colour ramps the screens' animations are drawn in.
enum class ScreenLayout {
    MainMenu,
    Company,
    WorldMap,
    LoadSave,
    Multiplayer,
    Team,
    Debrief,
    Briefing,
    Research
};
enum class LayoutHue : uint8_t { Blue, Red, Green, Amber, Cyan, Purple };
// A screen's colours, as indices of the menu palette the screens are shown in.
struct LayoutTones {
    uint8_t back, grid, fill, edge, light;
};
const LayoutTones& flic_layout_tones(LayoutHue hue);
// Draws a screen's layout over the whole picture, its panels grown to `grown`
// 256ths of their size (256: the background the screen is drawn on).
void flic_draw_layout(FlicCanvas& c, ScreenLayout layout, const LayoutTones& tones, int grown);
