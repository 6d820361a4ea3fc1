// Forge step: the map blocks as they are drawn ("data/hblk01.dat"): 256 block
// records, then the 32 x 16 parts of each block's 64 x 48 picture. The
// pictures are simple shaded cubes: a top face and two side faces, roads with
// lane marks, paving with joints that show the grid of the cells, grass with
// tufts, water with ripples, and walls with windows under roofs with a vent.
#include "tools/forge/display_data.h"
#include "tools/forge/maps.h"
#include "tools/forge/pictures.h"

#include <cstdlib>
#include <optional>

namespace {

constexpr int kBlockWidth = 64, kBlockHeight = 48, kPartWidth = 32, kPartRows = 16;
constexpr size_t kRecordBytes = 24, kPartBytes = 320;

enum class Texture { Plain, Lanes, Ripples, Tufts, Joints, Roof, Rails };

struct Look {
    int top, left, right;
    Texture texture = Texture::Plain;
    int mark        = -1; // colour of the texture's marks
    bool windows    = false;
};

// Rails are a block one level up that draws nothing but two rails and their
// sleepers on its bottom face, the top of the ground below it. The view
// never draws blocks below 5, so the ground under them carries the rails
// on its own top as well.
constexpr Look kRails = {kClear, kClear, kClear, Texture::Rails, kDarkGrey};

std::optional<Look> look_of(int block) {
    switch (block) {
    case kBlockPavement: return Look{kLightGrey, kDarkGrey, kDarkGrey, Texture::Joints, kDarkGrey};
    case kBlockRoadWest:
    case kBlockRoadEast:
    case kBlockRoadSouth:
    case kBlockRoadNorth: return Look{kDarkGrey, kBlack, kBlack, Texture::Lanes, kWhite};
    case kBlockWater: return Look{kBlue, kDarkBlue, kDarkBlue, Texture::Ripples, kCyan};
    case kBlockCrossing: return Look{kDarkGrey, kBlack, kBlack, Texture::Plain};
    case kBlockMedian: return Look{kDarkGrey, kBlack, kBlack, Texture::Lanes, kYellow};
    case kBlockSignalBase: return Look{kDarkGrey, kBlack, kBlack, Texture::Lanes, kRed};
    case kBlockTrack: return kRails;
    case kBlockStopWest:
    case kBlockStopNorth: return Look{kLightGrey, kDarkGrey, kDarkGrey, Texture::Lanes, kYellow};
    case kBlockGrass:
    case kBlockRailGround: return Look{kGreen, kDarkGreen, kDarkGreen, Texture::Tufts, kDarkGreen};
    case kBlockFloor: return Look{kBrown, kDarkRed, kDarkRed, Texture::Joints, kDarkRed};
    default: break;
    }
    if (block >= kBlockWallFirst && block <= kBlockWallLast) {
        static constexpr int kWallTops[8] = {kLightGrey, kBrown,    kDarkCyan, kPurple,
                                             kDarkRed,   kDarkGrey, kCyan,     kMagenta};
        return Look{
            kWallTops[block - kBlockWallFirst], kDarkGrey, kBlack, Texture::Roof, kBlack, true};
    }
    return std::nullopt;
}

// Half-width of the top face's diamond at row y (0..31).
int diamond_span(int y) {
    return y < 16 ? y : 31 - y;
}

bool marked(Texture t, int x, int y, int block);

// The colour of a pixel of the top face: the face's own, or a mark of its
// texture.
int top_colour(const Look& look, int x, int y, int block) {
    // A vent in the middle of every roof: a dark box with a black rim.
    if (look.texture == Texture::Roof && y >= 13 && y <= 18 && x >= 27 && x <= 36)
        return y == 13 || y == 18 || x == 27 || x == 36 ? kBlack : kDarkGrey;
    return marked(look.texture, x, y, block) ? look.mark : look.top;
}

// Whether a pixel of the top face carries a mark of the texture.
bool marked(Texture t, int x, int y, int block) {
    const int span = diamond_span(y);
    switch (t) {
    case Texture::Plain: return false;
    // A line across the middle of roads.
    case Texture::Lanes: return (y == 15 || y == 16) && (x / 4) % 2 == 0;
    case Texture::Ripples: return y % 5 == 2 && (x + 3 * y) % 14 < 4;
    case Texture::Tufts: return (x * 7 + y * 13 + block) % 29 == 0;
    // The two upper edges of the diamond: tiled, they draw the cells' grid.
    case Texture::Joints: return y < 16 && (x <= 31 - 2 * span || x >= 32 + 2 * span);
    case Texture::Roof:
    case Texture::Rails: return false;
    }
    return false;
}

// The rails' picture on the bottom face (rows 16..47): world offsets u along
// +x and v along +y inside the cell, from the pixel; rails run along +x.
int rails_colour(int x, int y) {
    const int u = (y - 16) * 8 + (x - 32) * 4, v = (y - 16) * 8 - (x - 32) * 4;
    if (u < 0 || u >= 256 || v < 0 || v >= 256) return kClear;
    if (std::abs(v - 80) < 10 || std::abs(v - 176) < 10) return kLightGrey;
    if (v > 56 && v < 200 && u % 64 < 16) return kBrown;
    return kClear;
}

Picture block_picture(int block, const Look& look) {
    Picture p(kBlockWidth, kBlockHeight);
    if (look.texture == Texture::Rails) {
        for (int y = 16; y < kBlockHeight; ++y)
            for (int x = 0; x < kBlockWidth; ++x)
                p.set(x, y, rails_colour(x, y));
        return p;
    }
    for (int y = 0; y < kBlockHeight; ++y)
        for (int x = 0; x < kBlockWidth; ++x) {
            const bool top =
                y < 32 && x >= 30 - 2 * diamond_span(y) && x <= 33 + 2 * diamond_span(y);
            if (top) {
                const int rails = block == kBlockRailGround ? rails_colour(x, y + 16) : kClear;
                p.set(x, y, rails != kClear ? rails : top_colour(look, x, y, block));
                continue;
            }
            const int d2 = 47 - y;
            const bool side =
                (y >= 16 && y < 32) || (y >= 32 && x >= 30 - 2 * d2 && x <= 33 + 2 * d2);
            if (!side) continue;
            int colour = x < 32 ? look.left : look.right;
            if (look.windows && y >= 24 && y < 44 && x % 6 >= 2 && x % 6 < 4 && y % 8 < 4)
                colour = (x + y + block) % 3 ? kYellow : kCyan;
            p.set(x, y, colour);
        }
    return p;
}

// One 32 x 16 part: per row a mask (1 transparent, bit 7 of byte 0 is pixel 0)
// and four plane bit rows; empty when every pixel is transparent.
Bytes part_bytes(const Picture& p, int part) {
    const int x0 = (part / 3) * kPartWidth, y0 = (part % 3) * kPartRows;
    Bytes out;
    bool any = false;
    for (int y = y0; y < y0 + kPartRows; ++y) {
        uint8_t row[20] = {};
        for (int x = 0; x < kPartWidth; ++x) {
            const int c       = p.at(x0 + x, y);
            const uint8_t bit = uint8_t(0x80 >> (x % 8));
            if (c == kClear) {
                row[x / 8] |= bit;
                continue;
            }
            any = true;
            for (int plane = 0; plane < 4; ++plane)
                if (c & (1 << plane)) row[4 + 4 * plane + x / 8] |= bit;
        }
        out.insert(out.end(), row, row + 20);
    }
    return any ? out : Bytes{};
}

} // namespace

Bytes forge_block_file() {
    Bytes out(256 * kRecordBytes, 0);
    for (int block = 0; block < 256; ++block) {
        const auto look = look_of(block);
        if (!look) continue;
        const Picture picture = block_picture(block, *look);
        for (int part = 0; part < 6; ++part) {
            const Bytes bytes = part_bytes(picture, part);
            if (bytes.empty()) continue;
            const uint32_t offset = uint32_t(out.size());
            for (int i = 0; i < 4; ++i)
                out[size_t(block) * kRecordBytes + size_t(part) * 4 + size_t(i)] =
                    uint8_t(offset >> (8 * i));
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
    }
    return out;
}

FORGE_STEP(blocks, 310) {
    ctx.write_both("data/hblk01.dat", forge_block_file(), true);
}
