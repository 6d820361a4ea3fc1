// The forge's cut scenes: each screen's opening and closing animation, the
// title, the screen-up animation and the four outcome scenes, for both
// editions. Openings end on the screen's own layout (flics_layouts.cpp),
// which becomes its background; closings fold the same layout away.
#include "tools/forge/flics.h"

#include "tools/forge/display_data.h"

#include <algorithm>
#include <stdexcept>

namespace {

enum class Kind { Open, Close, Title, Rise, Ending }; // Ending: the outcome scenes
using Hue = LayoutHue;
using L   = ScreenLayout;

struct SceneSpec {
    FlicScene scene;
    Kind kind;
    int frames;
    unsigned speed_ms;
    Hue hue;          // the scene's colour ramp
    L layout;         // the screen of an opening or closing (L{} elsewhere, unread)
    const char* text; // the caption of the title and the outcome scenes
};

constexpr uint8_t kCycle = 240; // eight colours that the title rotates
constexpr uint8_t kLight = 255; // white

// Frame counts: the outcome scenes hold at least as many frames as their cue
// lists name (samples up to frame 113 of the lost mission, the long last
// frame time from frame 84 of the won one).
const SceneSpec kScenes[] = {
    {{"data/multiopt.dat", true, true}, Kind::Open, 12, 50, Hue::Blue, L::MainMenu, nullptr},
    {{"data/mconfup.dat", true, true}, Kind::Open, 12, 50, Hue::Amber, L::Company, nullptr},
    {{"data/mmap.dat", true, true}, Kind::Open, 12, 50, Hue::Green, L::WorldMap, nullptr},
    {{"data/mlosa.dat", true, true}, Kind::Open, 12, 50, Hue::Cyan, L::LoadSave, nullptr},
    {{"data/mmulti.dat", true, true}, Kind::Open, 12, 50, Hue::Purple, L::Multiplayer, nullptr},
    {{"data/mselect.dat", true, true}, Kind::Open, 12, 50, Hue::Red, L::Team, nullptr},
    {{"data/mdebrief.dat", true, true}, Kind::Open, 12, 50, Hue::Cyan, L::Debrief, nullptr},
    {{"data/mbrief.dat", true, true}, Kind::Open, 12, 50, Hue::Blue, L::Briefing, nullptr},
    {{"data/moption.dat", true, true}, Kind::Open, 12, 50, Hue::Blue, L::MainMenu, nullptr},
    {{"data/mresrch.dat", true, true}, Kind::Open, 12, 50, Hue::Green, L::Research, nullptr},
    {{"data/mconfout.dat", true, true}, Kind::Close, 10, 50, Hue::Amber, L::Company, nullptr},
    {{"data/mlosaout.dat", true, true}, Kind::Close, 10, 50, Hue::Cyan, L::LoadSave, nullptr},
    {{"data/mselout.dat", true, true}, Kind::Close, 10, 50, Hue::Red, L::Team, nullptr},
    {{"data/mdeout.dat", true, true}, Kind::Close, 10, 50, Hue::Cyan, L::Debrief, nullptr},
    {{"data/mbrieout.dat", true, true}, Kind::Close, 10, 50, Hue::Blue, L::Briefing, nullptr},
    {{"data/mresout.dat", true, true}, Kind::Close, 10, 50, Hue::Green, L::Research, nullptr},
    {{"data/mmultout.dat", true, true}, Kind::Close, 10, 50, Hue::Purple, L::Multiplayer, nullptr},
    {{"data/mmapout.dat", true, true}, Kind::Close, 10, 50, Hue::Green, L::WorldMap, nullptr},
    {{"data/multiout.dat", true, true}, Kind::Close, 10, 50, Hue::Blue, L::MainMenu, nullptr},
    {{"data/moptout.dat", false, true}, Kind::Close, 10, 50, Hue::Blue, L::MainMenu, nullptr},
    {{"data/mtitle.dat", true, true}, Kind::Title, 24, 150, Hue::Amber, L{}, "KALVORENT"},
    {{"data/mscrenup.dat", true, true}, Kind::Rise, 16, 50, Hue::Blue, L{}, nullptr},
    {{"data/mgamewin.dat", true, true}, Kind::Ending, 85, 100, Hue::Green, L{}, "MISSION COMPLETE"},
    {{"data/mendwin.dat", true, true}, Kind::Ending, 30, 100, Hue::Amber, L{}, "CAMPAIGN WON"},
    {{"data/mendlose.dat", true, true}, Kind::Ending, 120, 100, Hue::Red, L{}, "MISSION FAILED"},
    {{"data/mlosegam.dat", true, true}, Kind::Ending, 60, 100, Hue::Purple, L{}, "GAME OVER"},
};

// The eight colours the title rotates through its striped bands.
constexpr uint8_t kCycleColours[8][3] = {{8, 16, 40},  {12, 24, 48}, {16, 32, 56}, {24, 40, 63},
                                         {32, 48, 63}, {24, 40, 63}, {16, 32, 56}, {12, 24, 48}};
// Each hue as eighths of full brightness for red, green and blue.
constexpr int kHue[6][3] = {{2, 4, 8}, {8, 1, 1}, {1, 8, 2}, {8, 6, 1}, {1, 7, 8}, {6, 1, 8}};

void put_colour(Bytes& pal, int i, int r, int g, int b) {
    pal[3 * i]     = uint8_t(std::clamp(r, 0, 63));
    pal[3 * i + 1] = uint8_t(std::clamp(g, 0, 63));
    pal[3 * i + 2] = uint8_t(std::clamp(b, 0, 63));
}

// The cut scenes' own palette in DAC values: sixteen basic colours, a grey
// ramp, a ramp of 32 steps for each hue from colour 32 on, a light ramp, the
// cycling colours and white.
Bytes scene_palette(int cycle_phase) {
    Bytes pal(768, 0);
    static const int basic[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                     {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                     {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                     {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 16; i++)
        put_colour(pal, i, basic[i][0], basic[i][1], basic[i][2]);
    for (int i = 0; i < 16; i++)
        put_colour(pal, 16 + i, i * 63 / 15, i * 63 / 15, i * 63 / 15);
    for (int h = 0; h < 6; h++)
        for (int k = 0; k < 32; k++) {
            int v = k * 63 / 31;
            put_colour(pal, 32 + 32 * h + k, v * kHue[h][0] / 8, v * kHue[h][1] / 8,
                       v * kHue[h][2] / 8);
        }
    for (int i = 0; i < 16; i++)
        put_colour(pal, 224 + i, 32 + 2 * i, 30 + 2 * i, 24 + 2 * i);
    for (int i = 0; i < 8; i++) {
        const uint8_t* c = kCycleColours[(i + cycle_phase) % 8];
        put_colour(pal, kCycle + i, c[0], c[1], c[2]);
    }
    for (int i = 248; i < 256; i++)
        put_colour(pal, i, 40 + 3 * (i - 248), 40 + 3 * (i - 248), 63);
    put_colour(pal, kLight, 63, 63, 63);
    return pal;
}

// The screen animations are shown with the menu palette in the DAC, since
// their last frame becomes the background of a screen drawn in it; the other
// scenes bring their own palette.
bool in_menu_palette(const SceneSpec& s) {
    return s.kind == Kind::Open || s.kind == Kind::Close;
}

// Level 0 (black) to 31 (brightest) of a hue in the scenes' palette.
uint8_t own_shade(Hue hue, int level) {
    return uint8_t(32 + 32 * int(hue) + level);
}
uint8_t shade(const SceneSpec& s, int level) {
    return own_shade(s.hue, level);
}

// A screen animation at `step` of `steps` (0 black): a box opening from the
// centre over a faint grid in the first two thirds, then the screen's layout,
// its panels growing out of their middles until the last step shows the
// layout whole.
void draw_screen(FlicCanvas& c, int step, int steps, const SceneSpec& s) {
    if (step == 0) return;
    const LayoutTones& tones = flic_layout_tones(s.hue);
    if (3 * step > 2 * steps) {
        flic_draw_layout(c, s.layout, tones, 256 * (3 * step - 2 * steps) / steps);
        return;
    }
    for (int x = 0; x < kFlicWidth; x += 32)
        c.fill_rect(x, 0, x, kFlicHeight - 1, tones.grid);
    for (int y = 0; y < kFlicHeight; y += 25)
        c.fill_rect(0, y, kFlicWidth - 1, y, tones.grid);
    const int hw = 160 * 3 * step / (2 * steps), hh = 100 * 3 * step / (2 * steps);
    c.fill_rect(160 - hw, 100 - hh, 159 + hw, 99 + hh, tones.back);
    c.frame_rect(160 - hw, 100 - hh, 159 + hw, 99 + hh, tones.light);
}

void draw_title(FlicCanvas& c, int f, const SceneSpec& s) {
    for (int y = 0; y < kFlicHeight; y++) {
        if (y >= 36 && y < 164) continue;
        for (int x = 0; x < kFlicWidth; x++)
            c.pixels[size_t(y) * kFlicWidth + x] = uint8_t(kCycle + (x + y) / 6 % 8);
    }
    const std::string text = s.text;
    int final_x            = (kFlicWidth - flic_text_width(text, 4)) / 2;
    int x                  = final_x - (11 - std::min(f, 11)) * 30;
    c.text(x + 2, 74, text, 4, shade(s, 6));
    c.text(x, 72, text, 4, shade(s, 31));
    if (f >= 12) {
        int w = std::min(106, (f - 11) * 12);
        c.fill_rect(160 - w, 108, 159 + w, 111, shade(s, 24));
    }
    c.fill_circle(20 + 12 * f, 134, 6, own_shade(Hue::Cyan, 28));
}

void draw_rise(FlicCanvas& c, int f, const SceneSpec& s) {
    int top = kFlicHeight - kFlicHeight * (f + 1) / s.frames;
    for (int y = top; y < kFlicHeight; y++)
        c.fill_rect(0, y, kFlicWidth - 1, y, shade(s, 4 + y / 8 % 8 * 3));
    c.fill_rect(0, top, kFlicWidth - 1, top, kLight);
}

// An outcome scene: a sky of bands over a skyline, a moving disc, the caption
// spelled out letter by letter, and a one-frame flash halfway.
void draw_outcome(FlicCanvas& c, int f, const SceneSpec& s) {
    if (f == s.frames / 2) {
        c.fill_rect(0, 0, kFlicWidth - 1, kFlicHeight - 1, shade(s, 30));
        return;
    }
    for (int y = 0; y < 160; y++)
        c.fill_rect(0, y, kFlicWidth - 1, y, shade(s, y * 20 / 160));
    c.fill_rect(0, 160, kFlicWidth - 1, kFlicHeight - 1, shade(s, 2));
    static const int towers[][3] = {{10, 40, 110},   {56, 90, 126},   {104, 150, 96},
                                    {170, 200, 118}, {216, 260, 104}, {272, 310, 122}};
    for (const auto& t : towers)
        c.fill_rect(t[0], t[2], t[1], 159, 8);
    c.fill_circle(20 + f * 7 % 280, 140, 10, shade(s, 31));
    const std::string text = s.text;
    int first              = s.frames / 5;
    if (f >= first) {
        size_t shown = std::min(text.size(), size_t((f - first) / 2 + 1));
        int x        = (kFlicWidth - flic_text_width(text, 3)) / 2;
        c.text(x + 2, 42, text.substr(0, shown), 3, 0);
        c.text(x, 40, text.substr(0, shown), 3, shade(s, 28));
    }
}

const SceneSpec& spec(const std::string& name) {
    for (const auto& s : kScenes)
        if (name == s.scene.name) return s;
    throw std::runtime_error("flic: no scene " + name);
}

} // namespace

const std::vector<FlicScene>& flic_scenes() {
    static const std::vector<FlicScene> scenes = [] {
        std::vector<FlicScene> v;
        for (const auto& s : kScenes)
            v.push_back(s.scene);
        return v;
    }();
    return scenes;
}

FlicMovie flic_draw_scene(const std::string& name) {
    const SceneSpec& s = spec(name);
    FlicMovie movie;
    movie.speed_ms = s.speed_ms;
    for (int f = 0; f < s.frames; f++) {
        FlicCanvas c;
        switch (s.kind) {
        case Kind::Open: draw_screen(c, f + 1, s.frames, s); break;
        case Kind::Close: draw_screen(c, s.frames - 1 - f, s.frames, s); break;
        case Kind::Title: draw_title(c, f, s); break;
        case Kind::Rise: draw_rise(c, f, s); break;
        case Kind::Ending: draw_outcome(c, f, s); break;
        }
        movie.pictures.push_back(std::move(c.pixels));
        movie.palettes.push_back(in_menu_palette(s)
                                     ? forge_menu_palette()
                                     : scene_palette(s.kind == Kind::Title ? f % 8 : 0));
    }
    return movie;
}

FORGE_STEP(flics, 500) {
    for (const auto& s : flic_scenes()) {
        Bytes file = flic_encode(flic_draw_scene(s.name));
        if (s.edition_a) ctx.write(Install::A, s.name, file);
        if (s.edition_b) ctx.write(Install::B, s.name, file);
    }
}
