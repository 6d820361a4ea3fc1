// The display file sets of both resolutions (palette, pointer shapes, fixed
// font), the mission palettes and the front end's palette.
#include "tools/forge/display_data.h"
#include "tools/forge/glyphs.h"
#include "tools/forge/pictures.h"

#include <cstdio>

namespace {

struct Rgb {
    int r, g, b;
};
constexpr Rgb kStandard[16] = {{0, 0, 0},    {0, 0, 32},   {0, 32, 0},   {0, 32, 32},
                               {40, 0, 0},   {32, 0, 32},  {36, 24, 8},  {44, 44, 44},
                               {20, 20, 20}, {16, 24, 63}, {16, 63, 16}, {16, 63, 63},
                               {63, 16, 16}, {63, 16, 63}, {63, 63, 16}, {63, 63, 63}};

// Each mission palette tints the city's colours (2, 3, 6, 7, 8) its own way:
// day, warm, night, green haze, dusk.
constexpr Rgb kTint[5] = {{16, 16, 16}, {19, 16, 13}, {12, 13, 19}, {13, 18, 13}, {18, 13, 16}};

void put(Bytes& out, Rgb c) {
    auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 63 ? 63 : v); };
    out.push_back(clamp(c.r));
    out.push_back(clamp(c.g));
    out.push_back(clamp(c.b));
}

// Colours 16..255 of every palette: a grey ramp, a 6 x 6 x 6 colour cube and
// eight colours for the front end's frames and highlights.
void upper_colours(Bytes& out) {
    for (int i = 0; i < 16; ++i)
        put(out, {i * 63 / 15, i * 63 / 15, i * 63 / 15});
    for (int i = 0; i < 216; ++i)
        put(out, {i / 36 * 63 / 5, i / 6 % 6 * 63 / 5, i % 6 * 63 / 5});
    const Rgb ui[8] = {{4, 8, 20},  {10, 18, 36}, {24, 36, 56}, {63, 40, 8},
                       {63, 63, 0}, {20, 56, 56}, {48, 48, 48}, {63, 63, 63}};
    for (Rgb c : ui)
        put(out, c);
}

// Pointer art: 'X' black outline, 'o' fill, '+' accent colour.
const std::vector<std::string> kArrow = {
    "X...........", "XX..........", "XoX.........", "XooX........", "XoooX.......", "XooooX......",
    "XoooooX.....", "XooooooX....", "XoooooooX...", "XooooooooX..", "XoooooXXXXX.", "XooXooX.....",
    "XoX.XooX....", "XX..XooX....", "X....XooX...", ".....XooX...", "......XX....",
};

Picture pointer_shape(int n) {
    Picture p(32, 32);
    auto arrow = [&](int fill) { p.art(16, 16, kArrow, {{'X', kBlack}, {'o', fill}}); };
    switch (n) {
    case 2: // the map cross-hair, open at its centre
        for (int d = 3; d <= 9; ++d) {
            for (int s : {-1, 1}) {
                p.box(16 + s * d - 1, 15, 3, 3, kBlack);
                p.box(15, 16 + s * d - 1, 3, 3, kBlack);
            }
        }
        for (int d = 3; d <= 9; ++d)
            for (int s : {-1, 1})
                p.set(16 + s * d, 16, kWhite), p.set(16, 16 + s * d, kWhite);
        p.set(16, 16, kWhite);
        break;
    case 4: // an item to pick up: arrow and a small yellow box
        arrow(kWhite);
        p.box(25, 26, 6, 5, kBlack);
        p.box(26, 27, 4, 3, kYellow);
        break;
    case 5: // a target
        p.ring(16, 16, 8, kBlack);
        p.ring(16, 16, 7, kRed);
        p.box(15, 15, 3, 3, kBlack);
        p.set(16, 16, kRed);
        break;
    case 6: // a target in the line of fire
        p.ring(16, 16, 8, kBlack);
        p.ring(16, 16, 7, kYellow);
        for (int d = -10; d <= 10; ++d)
            p.set(16 + d, 16, kRed), p.set(16, 16 + d, kRed);
        break;
    case 3: arrow(kGreen); break;
    case 7: arrow(kCyan); break;
    default: arrow(kWhite); break;
    }
    return p;
}

constexpr int kPointers = 8, kPointerHead = 20;

// A fixed-font glyph: 12 rows of the four plane bytes, then 16 unread bytes.
void fixed_glyph(Bytes& out, int c, int ink, int paper) {
    auto rows = glyph_rows(c);
    for (int r = 0; r < 12; ++r) {
        // The letter's nine rows stand in rows 1..9, columns 1..5 of the cell.
        uint8_t ink_bits = (r >= 1 && r <= 9) ? uint8_t(rows[size_t(r - 1)] << 2) : 0;
        for (int plane = 0; plane < 4; ++plane) {
            uint8_t b = 0;
            if (ink & (1 << plane)) b |= ink_bits;
            if (paper & (1 << plane)) b |= uint8_t(~ink_bits);
            out.push_back(b);
        }
    }
    out.insert(out.end(), 16, 0);
}

} // namespace

Bytes forge_mission_palette(int number) {
    Bytes out;
    Rgb tint = kTint[(number - 1) % 5];
    for (int i = 0; i < 16; ++i) {
        Rgb c = kStandard[i];
        if (i == 2 || i == 3 || i == 6 || i == 7 || i == 8)
            c = {c.r * tint.r / 16, c.g * tint.g / 16, c.b * tint.b / 16};
        put(out, c);
    }
    upper_colours(out);
    return out;
}

Bytes forge_menu_palette() {
    Bytes out;
    for (Rgb c : kStandard)
        put(out, c);
    upper_colours(out);
    return out;
}

Picture forge_pointer_picture(int n) {
    return pointer_shape(n);
}

Bytes forge_pointer_table() {
    SpriteFile f;
    for (int n = 0; n < kPointers; ++n)
        f.add(Bytes(kPointerHead + 32 * 20), 32, 33);
    // Offsets only: the data come from forge_pointer_data in the same order.
    return f.table;
}

Bytes forge_pointer_data() {
    Bytes out;
    for (int n = 0; n < kPointers; ++n) {
        // The head: size and hot spot, for whoever looks at the file.
        Bytes head = {32, 32, 16, 16};
        head.resize(kPointerHead);
        out.insert(out.end(), head.begin(), head.end());
        Bytes pixels = encode_planar(pointer_shape(n));
        out.insert(out.end(), pixels.begin(), pixels.end());
    }
    return out;
}

Bytes forge_fixed_font() {
    constexpr int kInk[kFixedFontVariants] = {kWhite, kYellow, kRed, kGreen};
    Bytes out;
    for (int v = 0; v < kFixedFontVariants; ++v)
        for (int c = 32; c < 192; ++c)
            fixed_glyph(out, c, kInk[v], kBlack);
    return out;
}

FORGE_STEP(display, 100) {
    for (const char* set : {"h", "l"}) {
        std::string s = set;
        ctx.write_both("data/" + s + "pal01.dat", forge_mission_palette(1));
        ctx.write_both("data/" + s + "pointer.tab", forge_pointer_table());
        ctx.write_both("data/" + s + "pointer.dat", forge_pointer_data(), true);
        ctx.write_both("data/" + s + "req.dat", forge_fixed_font(), true);
    }
    for (int n = 2; n <= 5; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "data/hpal%02d.dat", n);
        ctx.write_both(name, forge_mission_palette(n));
    }
    ctx.write_both("data/mselect.pal", forge_menu_palette(), true);
}
