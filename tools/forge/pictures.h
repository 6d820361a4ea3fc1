// Small pictures for the forge and their two sprite encodings: masked planar
// groups (hi-res) and row codes (MCGA), plus the 6-byte sprite table entries.
#pragma once

#include "tools/forge/forge.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int kClear = -1; // a transparent pixel

struct Picture {
    int width = 0, height = 0;
    std::vector<int> pixels; // colour index or kClear, row after row

    Picture(int w, int h, int fill = kClear) : width(w), height(h), pixels(size_t(w * h), fill) {}
    int at(int x, int y) const { return pixels[size_t(y * width + x)]; }
    void set(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y * width + x)] = c;
    }
    void box(int x, int y, int w, int h, int c);
    void frame(int x, int y, int w, int h, int c);
    void disc(int cx, int cy, int r, int c);
    void ring(int cx, int cy, int r, int c);
    // Rows of art: '.' clear, any other character looked up in `key` (pairs of
    // character and colour, e.g. "X0o15").
    void art(int x, int y, const std::vector<std::string>& rows,
             const std::vector<std::pair<char, int>>& key);
    // A letter of the forge's font at (x, y), each pixel `scale` wide and high.
    void letter(int x, int y, int c, int colour, int scale = 1);
};

// Planar groups: per row ceil(width / 8) groups of mask + four plane bytes.
Bytes encode_planar(const Picture& p);
// Row codes: runs (1..127) of opaque bytes, skips (-1..-128), 0 ends a row.
Bytes encode_row_coded(const Picture& p);

// A sprite table under construction with its data file.
struct SpriteFile {
    Bytes table, data;
    void add(const Bytes& pixels, int width, int height); // one entry, data appended
};
void put_le32(Bytes& out, uint32_t v);
