// Drawing into forge pictures and encoding them as sprites.
#include "tools/forge/pictures.h"

#include "tools/forge/glyphs.h"

// Draws simple shapes into a picture of colour indices and encodes finished pictures as sprite
// bytes. The shapes put down their pixels through set, and letters are built from boxes. A picture
// then goes through one of two encoders, planar or run-coded by rows, both of which treat kClear
// as transparent. SpriteFile gathers encoded pixels and keeps a table that locates each sprite in
// them.
void Picture::box(int x, int y, int w, int h, int c) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            set(x + i, y + j, c);
}

void Picture::frame(int x, int y, int w, int h, int c) {
    for (int i = 0; i < w; ++i)
        set(x + i, y, c), set(x + i, y + h - 1, c);
    for (int j = 0; j < h; ++j)
        set(x, y + j, c), set(x + w - 1, y + j, c);
}

void Picture::disc(int cx, int cy, int r, int c) {
    // The limit r * r + r is close to (r + 0.5) squared and rounds the edge outwards: radius 1
    // fills the whole 3 by 3 square, radius 2 a 5 by 5 one without its corners.
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r + r) set(cx + x, cy + y, c);
}

void Picture::ring(int cx, int cy, int r, int c) {
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            int d = x * x + y * y;
            // The inner limit is the disc's formula for r - 1, which leaves a line about one pixel
            // thick.
            if (d <= r * r + r && d >= (r - 1) * (r - 1) + (r - 1)) set(cx + x, cy + y, c);
        }
}

void Picture::art(int x, int y, const std::vector<std::string>& rows,
                  const std::vector<std::pair<char, int>>& key) {
    // Characters missing from the key leave the picture as it was; if one is listed twice, the
    // later colour wins.
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 0; i < rows[j].size(); ++i)
            for (const auto& [ch, colour] : key)
                if (rows[j][i] == ch) set(x + int(i), y + int(j), colour);
}

void Picture::letter(int x, int y, int c, int colour, int scale) {
    // Bit 10h is the leftmost of five columns. Unset bits draw nothing, so the ground shows
    // through.
    auto rows = glyph_rows(c);
    for (int r = 0; r < 9; ++r)
        for (int b = 0; b < 5; ++b)
            if (rows[size_t(r)] & (0x10 >> b))
                box(x + b * scale, y + r * scale, scale, scale, colour);
}

Bytes encode_planar(const Picture& p) {
    Bytes out;
    int groups = (p.width + 7) / 8;
    for (int y = 0; y < p.height; ++y)
        for (int g = 0; g < groups; ++g) {
            // Eight pixels take five bytes: a mask of the clear ones, then four colour planes,
            // lowest bit first. Colour 5 sets its bit in planes 0 and 2. Columns past the width
            // count as clear.
            uint8_t group[5] = {0, 0, 0, 0, 0};
            for (int k = 0; k < 8; ++k) {
                int x       = g * 8 + k;
                int c       = x < p.width ? p.at(x, y) : kClear;
                uint8_t bit = uint8_t(0x80 >> k);
                if (c == kClear) {
                    group[0] |= bit;
                    continue;
                }
                for (int plane = 0; plane < 4; ++plane)
                    if (c & (1 << plane)) group[1 + plane] |= bit;
            }
            out.insert(out.end(), group, group + 5);
        }
    return out;
}

Bytes encode_row_coded(const Picture& p) {
    Bytes out;
    for (int y = 0; y < p.height; ++y) {
        int x = 0;
        // Trailing clear pixels need no code: the row ends.
        int end = p.width;
        while (end > 0 && p.at(end - 1, y) == kClear)
            --end;
        while (x < end) {
            int n = 0;
            if (p.at(x, y) == kClear) {
                // Clear runs are stored as negative counts down to -128 and coloured ones as
                // positive counts up to 127, so that the byte's sign tells them apart. The row
                // clear, clear, 7, 7, clear becomes FEh 02h 07h 07h 00h.
                while (x + n < end && n < 128 && p.at(x + n, y) == kClear)
                    ++n;
                out.push_back(uint8_t(-n));
            } else {
                while (x + n < end && n < 127 && p.at(x + n, y) != kClear)
                    ++n;
                out.push_back(uint8_t(n));
                for (int i = 0; i < n; ++i)
                    out.push_back(uint8_t(p.at(x + i, y)));
            }
            x += n;
        }
        // A run has at least one pixel, so zero is free to mark the row's end; a wholly clear row
        // is this byte alone.
        out.push_back(0);
    }
    return out;
}

void put_le32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void SpriteFile::add(const Bytes& pixels, int width, int height) {
    // The offset must be taken before the pixels are appended. An entry has six bytes, and width
    // and height keep only their low byte, so neither may exceed 255.
    put_le32(table, uint32_t(data.size()));
    table.push_back(uint8_t(width));
    table.push_back(uint8_t(height));
    data.insert(data.end(), pixels.begin(), pixels.end());
}
