// The fixed font of the message lines, damaged or hostile, with any text: the
// input gives a position, a variant, a count and the text, and the rest is the
// font block as loaded (any length, so variants and glyphs may be cut short or
// missing). The text is drawn there and at the work screen's corners. The font
// and the work block sit between poisoned fences in the arena and the text in
// a heap block of its own, so the sanitizer reports any glyph read past the
// font, any write past the work block and any read past the text's end.
#include "fuzz/fenced_arena.h"

#include "host/machine.h"
#include "library/font.h"
#include "library/screen.h"
#include "tools/forge/display_data.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Input: x, y, variant, count (2 bytes each, little-endian), the text's
// length (1 byte), the text, then the font block.
constexpr size_t kHeader = 9;
// One variant more than the forged file holds, so a variant past the loaded
// ones is reached from a whole file too.
constexpr size_t kMaxFont = (kFixedFontVariants + 1) * kFixedFontVariant;

struct Input {
    UWORD x, y, variant, count;
    std::vector<char> text; // ended by a 0 byte, exactly as long as needed
    const uint8_t* font;
    size_t font_size;
};

UWORD le16(const uint8_t* p) {
    return UWORD(p[0] | p[1] << 8);
}

bool split(const uint8_t* d, size_t n, Input& in) {
    if (n < kHeader) return false;
    in.x = le16(d), in.y = le16(d + 2), in.variant = le16(d + 4), in.count = le16(d + 6);
    const size_t length = std::min<size_t>(d[8], n - kHeader);
    in.text.assign(d + kHeader, d + kHeader + length);
    in.text.push_back(0);
    in.font      = d + kHeader + length;
    in.font_size = std::min(n - kHeader - length, kMaxFont);
    return true;
}

struct Buffers {
    fuzz::FencedBlock work{kWorkBlockSize};
    fuzz::FencedBlock font{kMaxFont};
};

Buffers& power_on() {
    static Buffers* buffers = [] {
        host_reset();
        auto* b = new Buffers;
        WScreen = b->work.zeroed(kWorkBlockSize);
        return b;
    }();
    return *buffers;
}

struct At {
    UWORD x, y;
};

// The text where the input puts it, then at the corners and past the ends of
// the 640 x 400 space, with the input's variant and count and with no limit.
// At (128, 1989) the first character's last row in plane 3 would land on the
// first byte past the work block.
void draw(const Input& in) {
    const char* text = in.text.data();
    DrawFixedText(text, in.x, in.y, in.variant, in.count);
    for (At at : {At{0, 0}, At{632, 0}, At{0, 396}, At{639, 399}, At{640, 400}, At{128, 1989},
                  At{65535, 65535}}) {
        DrawFixedText(text, at.x, at.y, in.variant, in.count);
        DrawFixedText(text, at.x, at.y, in.variant, 0);
    }
    DrawFixedText(text, in.x, in.y, kFixedFontVariants - 1, 0);
}

// ---- Seeds -------------------------------------------------------------------

Bytes seed(UWORD x, UWORD y, UWORD variant, UWORD count, const std::string& text,
           const Bytes& font) {
    Bytes out;
    for (UWORD v : {x, y, variant, count})
        out.push_back(UBYTE(v)), out.push_back(UBYTE(v >> 8));
    out.push_back(UBYTE(text.size()));
    for (char c : text)
        out.push_back(UBYTE(c));
    out.insert(out.end(), font.begin(), font.end());
    return out;
}

// Every character of the font, a line break after each 32.
std::string every_character() {
    std::string s;
    for (int c = 32; c < 192; ++c) {
        s += char(c);
        if (c % 32 == 31) s += '\r';
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in;
    if (!split(data, size, in)) return 0;
    Buffers& b  = power_on();
    ScreenMode  = kScreenHires;
    ReqFont     = b.font.place(in.font, in.font_size);
    ReqFont_end = ReqFont + in.font_size;
    draw(in);
    ReqFont = ReqFont_end = nullptr;
    return 0;
}

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    const Bytes font = forge_fixed_font();
    const Bytes one_variant(font.begin(), font.begin() + kFixedFontVariant + 1000);
    return {
        seed(0, 0, 0, 0, "MISSION\rCOMPLETE", font),
        seed(600, 380, kFixedFontVariants - 1, 200, every_character(), font),
        seed(8, 24, 1, 3, "AB\rCD", font),
        seed(100, 100, 2, 0, "\x01\x0c\x0e\x1f\xc0\xff ok", font),
        seed(40, 40, kFixedFontVariants, 5, "past the file", font),
        seed(0, 8, 1, 0, "cut short", one_variant),
        seed(65535, 65535, 0, 0, "\r\r\r\rwrap", font),
    };
}
