// Forge step: the mission sprites as the view draws them. It builds on the
// first version's table (people, vehicles, items, effects of sprites 0..255)
// and extends it: people made of a torso, legs and a gun so that every body
// shows its direction, pose and weapon; the agents' torsos in the eight
// owner colours; vehicles that look along their direction; squad markers;
// doors, signals and props; items and effects. Rewrites the mission sprite
// files of both editions.
#include "tools/forge/view_sprites.h"

#include "tools/forge/display_data.h"
#include "tools/forge/panel_art.h"
#include "tools/forge/sprites_data.h"

#include <cstdlib>
#include <functional>

namespace {

constexpr const int (&kScreenDir)[8][2] = kDirectionOnScreen;
// (sin, cos) of the facings, in 1/1000.
constexpr int kWorldDir[8][2] = {{0, 1000},  {707, 707},   {1000, 0},  {707, -707},
                                 {0, -1000}, {-707, -707}, {-1000, 0}, {-707, 707}};

struct BodyLook {
    int coat, trim, hair, skin;
};
// Indexed by body number, and the sprite numbers count on this order: a guard (2) facing 5 is
// sprite 256 + 8 * 2 + 5 = 277.
constexpr BodyLook kBodies[kBodyKinds] = {
    {kGreen, kDarkGreen, kBrown, kYellow},   // civilian
    {kBlue, kWhite, kBlack, kYellow},        // police
    {kDarkRed, kRed, kBlack, kBrown},        // guard
    {kPurple, kMagenta, kBlack, kBrown},     // criminal
    {kDarkGrey, kLightGrey, kBlack, kBrown}, // agent (coat by owner)
};
constexpr int kCoats[kPlayerColours] = {kYellow,  kRed,  kBlue,  kGreen,
                                        kMagenta, kCyan, kWhite, kBrown};

// Asks f for the colour of each pixel; where f answers kClear nothing is set, so the pixel stays
// as the new Picture had it.
Picture drawn(int w, int h, const std::function<int(int, int)>& f) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = f(x, y);
            if (c != kClear) p.set(x, y, c);
        }
    return p;
}

// Sets length + 1 points from (x, y) along d. Integer division cuts toward zero, so 5 or -5 is
// added first to round tenths to the nearest pixel: for d 0 and i 5 the offset is (-45 - 5) / 10 =
// -5 across and (20 + 5) / 10 = 2 down.
void line(Picture& p, int x, int y, int d, int length, int colour) {
    for (int i = 0; i <= length; ++i)
        p.set(x + (kScreenDir[d][0] * i + (kScreenDir[d][0] > 0 ? 5 : -5)) / 10,
              y + (kScreenDir[d][1] * i + (kScreenDir[d][1] > 0 ? 5 : -5)) / 10, colour);
}

// Head and body, facing d: the arm shows the direction (behind the body when
// it points away from the viewer), the face is seen from the front.
Picture torso(const BodyLook& look, int d) {
    Picture p(kTorsoWidth, kTorsoHeight);
    // True for d 4, 5 and 6, the same directions as back below. The arm is then drawn first so
    // that the coat covers its start; otherwise it goes on last, over the coat.
    const bool away = kScreenDir[d][1] < 0;
    if (away) line(p, 8, 10, d, 5, look.skin);
    p.box(4, 8, 8, 9, look.coat);
    p.frame(4, 8, 8, 9, kBlack);
    p.box(5, 14, 6, 1, look.trim);
    const bool back = d >= 4 && d <= 6;
    p.disc(7, 4, 3, back ? look.hair : look.skin);
    p.box(5, 1, 5, 2, look.hair);
    if (!back) {
        // Eyes toward the side the person looks to.
        const int shift = kScreenDir[d][0] > 0 ? 1 : kScreenDir[d][0] < 0 ? -1 : 0;
        p.set(6 + shift, 4, kBlack);
        // Of the front views d 1 alone has no sideways part, so it shows two eyes, at x 6 and 8;
        // the others show one, at x 5 or 7.
        if (kScreenDir[d][0] == 0 || d == 1) p.set(8 + shift, 4, kBlack);
    }
    if (!away) line(p, 8, 10, d, 5, look.skin);
    return p;
}

Picture legs(int stride) {
    Picture p(16, kLegsHeight);
    // Left edges of the legs by stride: standing at 5 and 9, spread to 3 and 11, drawn together at
    // 6 and 8.
    static constexpr int kLeft[3] = {5, 3, 6}, kRight[3] = {9, 11, 8};
    p.box(kLeft[stride], 0, 2, 6, kDarkGrey);
    p.box(kRight[stride], 0, 2, 6, kDarkGrey);
    p.box(kLeft[stride] - (stride == 1), 6, 3, 1, kBlack);
    p.box(kRight[stride], 6, 3, 1, kBlack);
    return p;
}

Picture gun(int d) {
    Picture p(16, 8);
    line(p, 8, 4, d, 7, kDarkGrey);
    line(p, 8, 3, d, 4, kBlack);
    return p;
}

Picture lying(const BodyLook& look, int side, bool pool) {
    Picture p(16, 8);
    if (pool) {
        // A flat ellipse, painted before the body because the body must lie on top of it. Row 5 is
        // filled for x 0..15, rows 3 and 7 only for x 6..10.
        for (int y = 3; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                if ((x - 8) * (x - 8) + 4 * (y - 5) * (y - 5) * 4 <= 70) p.set(x, y, kDarkRed);
    }
    const int head = side ? 13 : 2;
    p.box(4, 2, 8, 4, look.coat);
    p.frame(4, 2, 8, 4, kBlack);
    p.disc(head, 4, 2, look.skin);
    p.box(side ? 0 : 12, 3, 4, 2, kDarkGrey);
    return p;
}

Picture remains() {
    return drawn(16, 8, [](int x, int y) -> int {
        const int dx = x - 8, dy = 2 * (y - 4);
        if (dx * dx + dy * dy > 40) return kClear;
        return int((x + y) % 3 == 0 ? kLightGrey : kDarkRed);
    });
}

// A box standing on the ground, seen from the view: its footprint (half
// lengths along and across its direction, world units), its height in pixels.
struct Solid {
    int along, across, height;
    // Palette colours. solid() picks the side colour by the half of the screen, left or right of
    // the ground centre, not by which wall is hit.
    int top, side_left, side_right;
    int shift = 0; // of the footprint's centre along the direction
};

// Is the ground point under sprite pixel (x, y) (relative to the ground
// centre) inside a footprint turned to (sin, cos)?
bool inside(int x, int y, int s, int c, const Solid& box) {
    // The inverse of the view's projection, at eight world units to a pixel: x = (wx - wy) / 8, y
    // = (wx + wy) / 16. One pixel right is (4, -4) in the world, one pixel down is (8, 8).
    const int wx = 4 * x + 8 * y, wy = 8 * y - 4 * x;
    // Distance along the direction, and in b across it; dividing by 1000 removes the scale of
    // kWorldDir. For d 1 and the pixel 8 below the centre, wx = wy = 64, so a = 128 * 707 / 1000 =
    // 90 and b = 0.
    const long a = (long(wx) * s + long(wy) * c) / 1000 - box.shift;
    const long b = (long(wx) * c - long(wy) * s) / 1000;
    return std::labs(a) <= box.along && std::labs(b) <= box.across;
}

// Paints the box by testing pixels instead of drawing faces. (gx, gy) is the ground centre in the
// picture and lift raises the box by that many pixels. Pixels outside the box are left alone and
// covered ones are overwritten, so callers must paint stacked boxes from the bottom up.
void solid(Picture& p, int gx, int gy, int s, int c, const Solid& box, int lift = 0) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int rx = x - gx, ry = y - gy;
            // A surface h pixels up appears h rows higher, so its ground point lies h rows further
            // down. With lift 7 and height 5, the pixel 12 rows above the centre tests the centre
            // itself.
            const int top = ry + lift + box.height;
            if (inside(rx, top, s, c, box)) {
                // The row below is not tested: the edge toward the viewer gets no outline, as the
                // side walls begin there.
                const bool rim = !inside(rx - 1, top, s, c, box) ||
                                 !inside(rx + 1, top, s, c, box) || !inside(rx, top - 1, s, c, box);
                p.set(x, y, rim ? kBlack : box.top);
                continue;
            }
            // Not on the top, so go up through the box's levels; if the footprint at one of them
            // covers this pixel, a side wall shows here.
            for (int z = lift; z < lift + box.height; ++z)
                if (inside(rx, ry + z, s, c, box)) {
                    p.set(x, y, rx < 0 ? box.side_left : box.side_right);
                    break;
                }
        }
}

constexpr int kVehicleColours[8] = {kLightGrey, kYellow, kCyan,    kBlue,
                                    kRed,       kGreen,  kMagenta, kBrown};

Picture vehicle(int type, int d, bool burnt) {
    Picture p(kVehicleWidth, kVehicleHeight);
    const int s = kWorldDir[d][0], c = kWorldDir[d][1];
    const int body = burnt ? kDarkGrey : kVehicleColours[type];
    const int dark = burnt ? kBlack : kDarkGrey;
    // The body is 7 pixels high, which is why the turret and the cabin start at lift 7. Its
    // footprint ends 140 units from the centre.
    solid(p, 32, kVehicleGroundY, s, c, {140, 64, 7, body, dark, kBlack});
    // The cabin sits toward the back; headlights mark the front.
    if (type == 0) // the heavy one: a turret
        solid(p, 32, kVehicleGroundY, s, c,
              {60, 40, 5, burnt ? kBlack : kDarkGrey, kBlack, kBlack, -30}, 7);
    else
        solid(p, 32, kVehicleGroundY, s, c,
              {50, 52, 5, burnt ? kBlack : kCyan, burnt ? kBlack : kDarkCyan, kBlack, -35}, 7);
    // Centred on 128, the lights cover 120..136 along the direction, just inside the body's front
    // end at 140. There is no depth test, so they must come after the body to show.
    if (!burnt) solid(p, 32, kVehicleGroundY, s, c, {8, 50, 1, kWhite, kYellow, kYellow, 128}, 4);
    return p;
}

Picture marker(int slot, bool bright) {
    Picture p(16, 16);
    p.box(2, 0, 11, 13, bright ? kWhite : kYellow);
    p.frame(2, 0, 11, 13, kBlack);
    p.letter(5, 2, '1' + slot, bright ? kRed : kBlack);
    for (int i = 0; i < 3; ++i)
        p.box(5 + i, 13 + i, 5 - 2 * i, 1, kBlack);
    return p;
}

// A slab in a wall opening, two levels high: along x (side 0) or along y.
Picture door(int phase, int side) {
    // Visible columns by phase. The slab shrinks toward its left edge at rx -16, so an open door
    // still shows columns -16..-13.
    static constexpr int kWidth[3] = {32, 16, 4};
    return drawn(32, 48, [&](int x, int y) -> int {
        const int rx = x - 16;
        if (rx >= -16 + kWidth[phase]) return kClear;
        // The foot line moves one row in two columns, dropping to the right for side 0 and to the
        // left for side 1. For side 0 it runs from row 32 to row 47, which leaves room for the 32
        // rows above it.
        const int ground = 40 + (side ? -rx : rx) / 2;
        if (y > ground || y < ground - 32) return kClear;
        if (y == ground - 32 || y == ground || rx == -16 || rx == -17 + kWidth[phase])
            return int(kBlack);
        return (rx + 16) % 8 == 7 ? int(kDarkRed) : int(kBrown);
    });
}

Picture signal(int phase) {
    Picture p(16, 40);
    p.box(7, 12, 2, 28, kDarkGrey);
    p.box(4, 0, 8, 13, kBlack);
    // Upper and lower lamp by phase; dark grey is an unlit lamp.
    static constexpr int kLamps[4][2] = {
        {kRed, kDarkGrey}, {kDarkGrey, kGreen}, {kYellow, kDarkGrey}, {kRed, kYellow}};
    p.disc(7, 3, 2, kLamps[phase][0]);
    p.disc(7, 9, 2, kLamps[phase][1]);
    return p;
}

Picture prop(int side, bool ruin) {
    Picture p(32, 32);
    const int d = side ? 2 : 0;
    if (ruin)
        solid(p, 16, 26, kWorldDir[d][0], kWorldDir[d][1], {90, 70, 3, kDarkGrey, kBlack, kBlack});
    else
        solid(p, 16, 26, kWorldDir[d][0], kWorldDir[d][1], {90, 70, 12, kBrown, kDarkRed, kBlack});
    return p;
}

Picture fence(int side, bool broken) {
    return drawn(32, 32, [&](int x, int y) -> int {
        const int rx = x - 16, ground = 26 + (side ? -rx : rx) / 2;
        // The ragged edge depends on x alone, so it comes out the same on each run: heights 3, 5,
        // 7, 4, 6, repeating every five columns.
        const int height = broken ? 3 + (x * 7) % 5 : 16;
        if (y > ground || y < ground - height) return kClear;
        if (y == ground - height || y == ground || rx == -16 || rx == 15) return int(kDarkGrey);
        return broken ? int(kLightGrey) : int(kCyan);
    });
}

Picture scenery(int n) {
    Picture p(32, 48);
    switch (n) {
    case 0: // tree
        p.box(14, 28, 4, 14, kBrown);
        p.disc(16, 18, 11, kDarkGreen);
        p.disc(13, 15, 6, kGreen);
        break;
    case 1: p.box(13, 36, 6, 6, kBrown), p.box(13, 36, 6, 1, kYellow); break; // stump
    case 2:                                                                   // bench
        solid(p, 16, 42, 1000, 0, {100, 30, 4, kBrown, kDarkRed, kBlack});
        break;
    default: // hydrant
        p.box(13, 30, 6, 12, kRed);
        p.box(11, 33, 10, 2, kRed);
        p.box(13, 30, 6, 1, kWhite);
        break;
    }
    return p;
}

Picture item(int kind) {
    Picture p(16, 8);
    // Kinds from 10 on borrow a vehicle colour: 13 % 8 = 5 gives green. Kind 12 takes its colour
    // this way too but has the long shape below, with a red disc on it.
    const int colour = kind >= 10 ? kVehicleColours[kind % 8] : kDarkGrey;
    if (kind >= 10 && kind != 12) {
        p.box(4, 2, 8, 5, colour);
        p.frame(4, 2, 8, 5, kBlack);
        return p;
    }
    p.box(2, 3, 10 + kind % 3, 2, colour);
    p.box(4, 5, 2, 2, kBlack);
    p.set(2 + 10 + kind % 3, 3, kWhite);
    if (kind == 12) p.disc(8, 4, 3, kRed);
    return p;
}

Picture explosion(int size) {
    static constexpr int kR[4] = {4, 7, 11, 15};
    // The radius stays below half the width, so the two larger sizes need 32 x 32. The discs go
    // from large to small because each covers the middle of the one before: size 3 has radii 15,
    // 10 and 5.
    const int w = size < 2 ? 16 : 32, r = kR[size];
    Picture p(w, w);
    p.disc(w / 2, w / 2, r, kRed);
    p.disc(w / 2, w / 2, r * 2 / 3, kYellow);
    p.disc(w / 2, w / 2, r / 3, kWhite);
    return p;
}

Picture small_effect(int n) {
    Picture p(16, 16);
    switch (n) {
    case 0: p.disc(8, 8, 6, kDarkGrey), p.disc(6, 6, 3, kLightGrey); break; // smoke
    case 1:                                                                 // flame
        for (int y = 2; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The flame widens downward: row 2 is a single red pixel, while row 15 has half =
                // 7 and covers x 2..14, yellow within x 6..10.
                const int half = (y - 2) / 2 + 1;
                if (std::abs(x - 8) < half)
                    p.set(x, y, std::abs(x - 8) < half / 2 ? kYellow : kRed);
            }
        break;
    case 2: p.box(7, 7, 2, 2, kYellow); break;                              // bullet
    case 3: p.disc(8, 8, 2, kCyan); break;                                  // beam
    case 4: p.box(5, 9, 2, 2, kDarkGrey), p.box(9, 6, 2, 2, kBrown); break; // debris
    case 5: p.ring(8, 8, 6, kCyan); break;                                  // splash
    default: p.ring(8, 8, 5, kYellow); break;                               // halo
    }
    return p;
}

// Holds the sprites as separate encoded entries, so that a number can be replaced or added before
// a new table is laid out. The index in entries_ and sizes_ is the sprite number, and the two must
// grow together.
class Builder {
  public:
    explicit Builder(const SpriteFile& base) {
        // A table entry is six bytes: the offset into the data, low byte first, then width and
        // height.
        for (size_t i = 0; i + 6 <= base.table.size(); i += 6) {
            uint32_t offset = 0;
            for (int b = 0; b < 4; ++b)
                offset |= uint32_t(base.table[i + size_t(b)]) << (8 * b);
            // Five bytes hold eight pixels of a row, and rows are padded to whole groups of eight:
            // 16 x 17 pixels take 2 * 5 * 17 = 170 bytes.
            const size_t size = size_t((base.table[i + 4] + 7) / 8) * 5 * base.table[i + 5];
            entries_.push_back(
                Bytes(base.data.begin() + offset, base.data.begin() + offset + size));
            sizes_.push_back({base.table[i + 4], base.table[i + 5]});
        }
    }
    void set(int n, const Picture& p) {
        // Numbers skipped on the way become empty 0 x 0 entries, which keeps later sprites at
        // their own numbers.
        if (entries_.size() <= size_t(n)) {
            entries_.resize(size_t(n) + 1);
            sizes_.resize(size_t(n) + 1, {0, 0});
        }
        entries_[size_t(n)] = encode_planar(p);
        sizes_[size_t(n)]   = {p.width, p.height};
    }
    SpriteFile file() const {
        SpriteFile f;
        for (size_t i = 0; i < entries_.size(); ++i)
            f.add(entries_[i], sizes_[i].first, sizes_[i].second);
        return f;
    }

  private:
    std::vector<Bytes> entries_;
    std::vector<std::pair<int, int>> sizes_;
};

} // namespace

int player_coat_colour(int colour) {
    // Other values wrap: 9 gives colour 1, red. The mask relies on kCoats having eight entries.
    return kCoats[colour & 7];
}

namespace {

// Edition B's pistol, a short gun with a grip, and its access card, a pale
// card with a dark stripe.
Picture item_b(int kind) {
    Picture p(16, 8);
    if (kind == 2) {
        p.box(3, 2, 8, 2, kBlack);
        p.box(4, 4, 2, 3, kBlack);
        p.set(11, 2, kWhite);
        return p;
    }
    p.box(4, 1, 9, 6, kWhite);
    p.frame(4, 1, 9, 6, kBlack);
    p.box(5, 3, 7, 1, kDarkGrey);
    return p;
}

} // namespace

// Starts from the first version's sprites, then overwrites or appends by number. The groups from
// 256 to 448 lie back to back, so lengthening one of these loops would overwrite the start of the
// next group unless the constants move too.
SpriteFile forge_view_sprites(Install edition) {
    Builder b(forge_mission_sprites());
    for (int d = 0; d < 8; ++d) {
        b.set(kSpriteAgentTorso + d, torso(kBodies[4], d));
        // Four bodies, since the agent has its own numbers 41..48; a fifth would begin at 288,
        // where the legs are.
        for (int body = 0; body < 4; ++body)
            b.set(kSpriteTorso + 8 * body + d, torso(kBodies[body], d));
        for (int c = 0; c < kPlayerColours; ++c) {
            // A copy of the agent's look in which just the coat changes; colour 2 facing 3 becomes
            // sprite 1121 + 16 + 3 = 1140.
            BodyLook look = kBodies[4];
            look.coat     = kCoats[c];
            b.set(kSpriteColourFirst + 8 * c + d, torso(look, d));
        }
        b.set(kSpriteGun + d, gun(d));
        for (int type = 0; type < 8; ++type)
            b.set(kSpriteVehicle + 8 * type + d, vehicle(type, d, false));
    }
    for (int stride = 0; stride < 3; ++stride)
        b.set(kSpriteLegs + stride, legs(stride));
    for (int body = 0; body < kBodyKinds; ++body)
        for (int side = 0; side < 2; ++side) {
            b.set(kSpriteLying + 2 * body + side, lying(kBodies[body], side, false));
            b.set(kSpriteDead + 2 * body + side, lying(kBodies[body], side, true));
        }
    b.set(kSpriteRemains, remains());
    // Wrecks exist for facings 0, 2, 4 and 6. Type 1 merely selects the shape without a turret, as
    // burnt overrides the colours.
    for (int d4 = 0; d4 < 4; ++d4)
        b.set(kSpriteBurntVehicle + d4, vehicle(1, 2 * d4, true));
    for (int slot = 0; slot < 4; ++slot) {
        b.set(kSpriteMarker + slot, marker(slot, false));
        b.set(kSpriteMarker + 4 + slot, marker(slot, true));
    }
    for (int phase = 0; phase < 3; ++phase)
        for (int side = 0; side < 2; ++side)
            b.set(kSpriteDoor + 2 * phase + side, door(phase, side));
    for (int phase = 0; phase < 4; ++phase)
        b.set(kSpriteSignal + phase, signal(phase));
    for (int side = 0; side < 2; ++side) {
        b.set(kSpriteProp + side, prop(side, false));
        b.set(kSpriteProp + 2 + side, prop(side, true));
        b.set(kSpriteFence + side, fence(side, false));
        b.set(kSpriteFence + 2 + side, fence(side, true));
    }
    for (int n = 0; n < 4; ++n)
        b.set(kSpriteTree + n, scenery(n));
    // Kinds 1..19 fill 419..437, right up to the first explosion at 438.
    for (int kind = 1; kind < 20; ++kind) {
        const bool own = edition == Install::B && (kind == 2 || kind == 13);
        b.set(kSpriteItem + kind, own ? item_b(kind) : item(kind));
    }
    for (int size = 0; size < 4; ++size)
        b.set(kSpriteExplosion + size, explosion(size));
    for (int n = 0; n < 7; ++n)
        b.set(kSpriteSmoke + n, small_effect(n));
    for (int n = 0; n < kPanelSpriteCount; ++n)
        b.set(kSpritePanelFirst + n, panel_picture(n, edition));
    return b.file();
}

// The data and table of an edition must come from the same SpriteFile, because the table's offsets
// point into that data.
FORGE_STEP(view_sprites, 115) {
    const SpriteFile mission = forge_view_sprites();
    ctx.write(Install::A, "data/hspr-0-d.dat", mission.data, true);
    ctx.write(Install::A, "data/hspr-0-d.tab", mission.table);
    const SpriteFile mission_b = forge_view_sprites(Install::B);
    ctx.write(Install::B, "data/hspr-0.dat", mission_b.data, true);
    ctx.write(Install::B, "data/hspr-0.tab", mission_b.table);
}
