// The launcher's six screens at the world's top: data/title.dat,
// language.dat, soundof.dat, soundio.dat, soundc.dat and select.dat. Each is a
// 320 x 200 picture followed by its 768-byte palette (6-bit components), the
// same palette in all; the title is stored plain, the others packed.
//
// The launcher shows a choice by redrawing its box through a light table that
// darkens (to 148/256) or brightens (by 23/256), so every box and its letters
// are in mid tones of the ramps, where both tables move every colour.
#include "tools/forge/forge.h"
#include "tools/forge/glyphs.h"
#include "tools/forge/pictures.h"

#include <cstring>

namespace {

constexpr int kWidth = 320, kHeight = 200;

// The palette: 0 black; 1..63 a grey ramp; 64 black again; 65..127 blue,
// 128..190 red, 192..254 green ramps of rising brightness; 191 and 255 spare.
constexpr int kBlack = 0;
int grey(int level) {
    return level;
} // 1..63
int blue(int level) {
    return 64 + level;
} // 1..63
int red(int level) {
    return 127 + level;
} // 1..63
int green(int level) {
    return 191 + level;
} // 1..63

Bytes make_palette() {
    Bytes pal(768, 0);
    auto set = [&pal](int c, int r, int g, int b) {
        pal[size_t(3 * c)]     = uint8_t(r);
        pal[size_t(3 * c + 1)] = uint8_t(g);
        pal[size_t(3 * c + 2)] = uint8_t(b);
    };
    for (int g = 1; g < 64; ++g) {
        set(grey(g), g, g, g);
        set(blue(g), g * 2 / 5, g * 3 / 5, g);
        set(red(g), g, g * 2 / 5, g / 4);
        set(green(g), g / 4, g, g / 2);
    }
    set(191, 63, 63, 40);
    set(255, 40, 63, 63);
    return pal;
}

// Colours of the screens.
const int kBackground = grey(10);
const int kHeading    = grey(44);
const int kInk        = grey(52);
const int kBoxA       = blue(34);
const int kBoxB       = red(34);
const int kBoxC       = green(30);
const int kLabel      = grey(30);
const int kStrip      = blue(26);

struct Screen {
    Picture picture{kWidth, kHeight, kBackground};

    void text(int x, int y, const char* s, int colour, int scale = 1) {
        for (; *s; ++s, x += 6 * scale)
            picture.letter(x, y - 2 * scale, static_cast<unsigned char>(*s), colour, scale);
    }
    static int text_width(const char* s, int scale = 1) {
        return int(std::strlen(s)) * 6 * scale - scale;
    }
    // A word in the narrow letters, each pixel two rows high: 3 x 10.
    void narrow_text(int x, int y, const char* s, int colour) {
        for (; *s; ++s) {
            NarrowGlyph g{};
            if (!narrow_drawing(static_cast<unsigned char>(*s), g)) continue;
            for (int r = 1; r < 6; ++r)
                for (int c = 0; c < g.width; ++c)
                    if (g.rows[size_t(r)] & (1 << (g.width - 1 - c)))
                        picture.box(x + c, y + 2 * (r - 1), 1, 2, colour);
            x += g.width + 1;
        }
    }
    static int narrow_width(const char* s) {
        int w = -1;
        for (; *s; ++s) {
            NarrowGlyph g{};
            w += (narrow_drawing(static_cast<unsigned char>(*s), g) ? g.width : 0) + 1;
        }
        return w;
    }
    // A filled box (corners inclusive) with a word centred in it, in the
    // narrow letters where the full ones would leave it no margin.
    void labelled(int x1, int y1, int x2, int y2, int fill, const char* word) {
        constexpr int kMargin = 3;
        picture.box(x1, y1, x2 - x1 + 1, y2 - y1 + 1, fill);
        const int room = x2 - x1 + 1;
        if (text_width(word) + 2 * kMargin <= room) {
            text(x1 + (room - text_width(word)) / 2, y1 + (y2 - y1 + 1 - 7) / 2, word, kInk);
            return;
        }
        narrow_text(x1 + (room - narrow_width(word)) / 2, y1 + (y2 - y1 + 1 - 10) / 2, word, kInk);
    }
    void heading(const char* s) {
        text((kWidth - text_width(s, 2)) / 2, 24, s, kHeading, 2);
        picture.frame(40, 12, kWidth - 80, kHeight - 24, grey(24));
    }
    Bytes bytes() const {
        Bytes out(size_t(kWidth * kHeight));
        for (size_t i = 0; i < out.size(); ++i) {
            const int c = picture.pixels[i];
            out[i]      = uint8_t(c == kClear ? kBlack : c);
        }
        const Bytes pal = make_palette();
        out.insert(out.end(), pal.begin(), pal.end());
        return out;
    }
};

Bytes title_screen() {
    Screen s;
    s.heading("KALVORENT");
    s.picture.box(60, 80, 200, 30, kBoxA);
    s.text((kWidth - Screen::text_width("SETUP")) / 2, 92, "SETUP", kInk);
    s.text((kWidth - Screen::text_width("PRESS ENTER")) / 2, 160, "PRESS ENTER", kLabel);
    return s.bytes();
}

Bytes language_screen() {
    Screen s;
    s.heading("LANGUAGE");
    s.labelled(73, 67, 152, 107, kBoxA, "ENGLISH");
    s.labelled(160, 67, 238, 107, kBoxA, "FRANCAIS");
    s.labelled(73, 113, 152, 153, kBoxA, "ITALIANO");
    s.labelled(160, 113, 238, 153, kBoxA, "ESPANOL");
    return s.bytes();
}

Bytes sound_of_screen() {
    Screen s;
    s.heading("SOUND");
    s.labelled(98, 98, 145, 120, kBoxB, "OFF");
    s.labelled(165, 98, 212, 120, kBoxC, "ON");
    return s.bytes();
}

Bytes sound_io_screen() {
    Screen s;
    s.heading("SOUND CARD");
    struct Row {
        int y;
        const char* name;
        std::vector<std::pair<int, int>> x;
        std::vector<const char*> options;
    };
    const Row rows[] = {
        {94,
         "IRQ",
         {{126, 142}, {145, 160}, {163, 180}, {183, 199}, {202, 221}},
         {"2", "3", "5", "7", "10"}},
        {104, "DMA", {{126, 156}, {159, 188}, {191, 221}}, {"0", "1", "3"}},
        {114, "IO", {{126, 172}, {175, 221}}, {"220", "240"}},
    };
    for (const Row& r : rows) {
        s.labelled(91, r.y, 123, r.y + 8, kLabel, r.name);
        s.picture.box(126, r.y, 96, 9, kStrip);
        for (size_t i = 0; i < r.x.size(); ++i)
            s.labelled(r.x[i].first, r.y, r.x[i].second, r.y + 8, kBoxA, r.options[i]);
    }
    return s.bytes();
}

Bytes sound_c_screen() {
    Screen s;
    s.heading("SOUND CARD");
    s.labelled(110, 95, 145, 123, kBoxC, "ACCEPT");
    s.labelled(166, 95, 201, 123, kBoxB, "AGAIN");
    return s.bytes();
}

Bytes select_screen() {
    Screen s;
    s.heading("PLAY");
    s.labelled(85, 62, 151, 153, kBoxA, "KALVOREN");
    s.labelled(159, 62, 225, 153, kBoxB, "DATADISK");
    return s.bytes();
}

} // namespace

FORGE_STEP(launcher_screens, 800) {
    ctx.write(Install::Launcher, "data/title.dat", title_screen());
    ctx.write(Install::Launcher, "data/language.dat", language_screen(), true);
    ctx.write(Install::Launcher, "data/soundof.dat", sound_of_screen(), true);
    ctx.write(Install::Launcher, "data/soundio.dat", sound_io_screen(), true);
    ctx.write(Install::Launcher, "data/soundc.dat", sound_c_screen(), true);
    ctx.write(Install::Launcher, "data/select.dat", select_screen(), true);
}
