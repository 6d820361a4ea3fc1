// The world map's region masks ("data/mmapblk.dat"): 50 masks of 64 x 44
// bytes, one byte a pixel of the 320 x 200 picture, each placed at its
// region's mask box. Every pixel of the map goes to the region with the
// nearest anchor whose box holds it, within a radius (beyond lies the sea),
// so no pixel is in two masks and each anchor is in its own. Nothing reaches
// the panel below row 155 or the left edge; the boxes at the right edge keep
// land past column 320, where the screen clips them.
#include "tools/forge/forge.h"

#include "frontend/regions.h"

namespace {

constexpr int kFirstColumn  = 6;   // columns 0..5 stay sea
constexpr int kLastRow      = 154; // the panel starts below
constexpr int kReach        = 16;  // pixels from an anchor that are land
constexpr int kPictureWidth = 320;

int anchor_x(int r) {
    return (region_info[r].mask_x + region_info[r].anchor_x) / 2;
}
int anchor_y(int r) {
    return (region_info[r].mask_y + region_info[r].anchor_y) / 2;
}

// The region that owns pixel (x, y) of the map, -1 for sea.
int owner_of(int x, int y) {
    if (x < kFirstColumn || y > kLastRow) return -1;
    int best = -1, best_d = kReach * kReach + 1;
    for (int r = 0; r < kRegionCount; ++r) {
        const int left = region_info[r].mask_x / 2, top = region_info[r].mask_y / 2;
        if (x < left || x >= left + kRegionMaskWidth || y < top || y >= top + kRegionMaskHeight)
            continue;
        int dx       = x - anchor_x(r);
        const int dy = y - anchor_y(r);
        // The far-east coast runs on past the picture's edge.
        if (dx > 0 && left + kRegionMaskWidth > kPictureWidth) dx /= 4;
        const int d = dx * dx + dy * dy;
        if (d < best_d) {
            best   = r;
            best_d = d;
        }
    }
    return best;
}

} // namespace

Bytes forge_region_masks() {
    Bytes masks(size_t(kRegionCount * kRegionMaskBytes), 0);
    for (int r = 0; r < kRegionCount; ++r) {
        const int left = region_info[r].mask_x / 2, top = region_info[r].mask_y / 2;
        for (int row = 0; row < kRegionMaskHeight; ++row)
            for (int column = 0; column < kRegionMaskWidth; ++column)
                if (owner_of(left + column, top + row) == r)
                    masks[size_t(r * kRegionMaskBytes + row * kRegionMaskWidth + column)] = 1;
    }
    return masks;
}

FORGE_STEP(region_masks, 125) {
    ctx.write_both("data/mmapblk.dat", forge_region_masks(), true);
}
