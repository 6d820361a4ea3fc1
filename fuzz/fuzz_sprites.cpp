// Sprite tables and their data files as the game loads them, damaged or
// hostile. An input is a sprite table (6-byte entries whose Data is an offset
// into the data block) and a data block; both are placed in the arena and
// prepared the three ways the game prepares its tables:
//   - mission sprites: relocated, checked as planar, drawn into the work screen
//     and the panel buffer, normal, mirrored, upside down and with the input's
//     own flags;
//   - pointer shapes: relocated as the display set's pointer table, checked as
//     planar, drawn into the pointer window, and used as the pointer by the
//     present (PlaceMouse) and the mouse handler's redraw (DrawMouse);
//   - front-end pictures and font glyphs: sizes doubled, relocated, checked as
//     row-coded, drawn into the work screen and straight onto the picture, and
//     used as the MCGA pointer.
// Every entry is drawn at the screen's corners and edges and at the input's
// own position. Each buffer sits between poisoned fences, the half of the
// work block a blitter does not serve is fenced off while it runs, and around
// each blit the bytes just outside what it may touch are poisoned too, so the
// sanitizer reports any access that the data steers astray.
#include "fuzz/fenced_arena.h"

#include "host/machine.h"
#include "host/video.h"
#include "library/files.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"
#include "library/sprite.h"
#include "tools/forge/display_data.h"
#include "tools/forge/sprites_data.h"
#include "tools/forge/view_sprites.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using fuzz::Spans;

// Input: table length (2 bytes), x and y (2 bytes each, signed), flags (1),
// then the table and the data block, all little-endian.
constexpr size_t kHeader = 7;
// Longer tables are cut: entries past these find nothing the first ones do not.
constexpr size_t kMaxTable = 40 * sizeof(Sprite) + sizeof(Sprite) - 1;
constexpr size_t kMaxData  = 64 * 1024;
// Background buffers of the mouse set-up per mode.
constexpr size_t kBackupMcga = 4352, kBackupHires = 5296;
// Pointer shapes taken through the present and the handler's redraw.
constexpr size_t kPointerShapes = 3;

struct Input {
    const uint8_t* table;
    size_t table_size;
    const uint8_t* data;
    size_t data_size;
    SWORD x, y;
    UWORD flags;
};

bool split(const uint8_t* d, size_t n, Input& in) {
    if (n < kHeader) return false;
    const size_t left     = n - kHeader;
    const size_t declared = std::min<size_t>(size_t(d[0] | d[1] << 8), left);
    in.x                  = SWORD(d[2] | d[3] << 8);
    in.y                  = SWORD(d[4] | d[5] << 8);
    in.flags              = d[6];
    in.table              = d + kHeader;
    in.table_size         = std::min(declared, kMaxTable);
    in.data               = in.table + declared;
    in.data_size          = std::min(left - declared, kMaxData);
    return true;
}

struct Buffers {
    fuzz::FencedBlock table{kMaxTable};
    fuzz::FencedBlock data{kMaxData};
    fuzz::FencedBlock work{kWorkBlockSize};
    fuzz::FencedBlock picture{kMcgaSize}; // stands for the MCGA screen
    fuzz::FencedBlock backup{kBackupHires};
};

// The machine, headless, once; the buffers for the life of the process.
Buffers& power_on() {
    static Buffers* buffers = [] {
        host_reset();
        bios_set_video_mode(UBYTE(kBiosPlanar));
        auto* b     = new Buffers;
        WScreen     = b->work.zeroed(kWorkBlockSize);
        PanelBuffer = WScreen + kPanelBufferOffset;
        TileCache   = WScreen + kTileCacheOffset;
        return b;
    }();
    return *buffers;
}

// A table and its data block as loaded, not yet relocated.
struct Loaded {
    Sprite* first;
    Sprite* end;
    size_t count;
    UBYTE* data;
    UBYTE* data_end;
};

Loaded load(Buffers& b, const Input& in) {
    UBYTE* table = b.table.place(in.table, in.table_size);
    UBYTE* data  = b.data.place(in.data, in.data_size);
    return {reinterpret_cast<Sprite*>(table), reinterpret_cast<Sprite*>(table + in.table_size),
            in.table_size / sizeof(Sprite), data, data + in.data_size};
}

struct Position {
    SWORD x, y;
};

std::vector<Position> positions(std::initializer_list<Position> fixed, Position extra) {
    std::vector<Position> all(fixed);
    all.push_back(extra);
    return all;
}

// ---- What a blit may touch -------------------------------------------------

// The two planar destinations: the screen layout, where a width is rounded up
// to whole bytes, and the pointer window, where it is rounded down.
struct PlanarLayout {
    SLONG rows, cols;
    size_t pitch, plane;
    bool round_up;
};
constexpr PlanarLayout kScreenLayout{SLONG(kHiresRows), SLONG(kRowBytes), kRowBytes, kPlaneStride,
                                     true};
constexpr PlanarLayout kWindowLayout{32, 8, 8, kPointerWindowPlane, false};

// A planar blit writes, in each plane, from byte column c of its first drawn
// row to the spill byte after its last group on its last drawn row (which may
// run on into the next row). A sprite that starts outside the columns, an
// unknown orientation or byte width, or no row inside: nothing.
Spans planar_footprint(const PlanarLayout& l, Position at, const Sprite& s, UWORD flags) {
    const SLONG bw = l.round_up ? (s.SWidth + 7) / 8 : s.SWidth / 8, c = SLONG(at.x) >> 3;
    const SLONG r0 = std::max<SLONG>(at.y, 0), r1 = std::min<SLONG>(at.y + s.SHeight, l.rows);
    Spans spans;
    if ((flags & 3) == 3 || (bw != 1 && bw != 2 && bw != 4 && bw != 8)) return spans;
    if (c < 0 || c >= l.cols || r0 >= r1) return spans;
    for (size_t p = 0; p < 4; ++p)
        spans.add(p * l.plane + size_t(r0) * l.pitch + size_t(c),
                  p * l.plane + size_t(r1 - 1) * l.pitch + size_t(c + bw) + 1);
    return spans;
}

// A row-coded blit stays within its columns of each of its rows of the
// 320 x 200 picture (the data decide how far a row reaches, so each row counts).
Spans mcga_footprint(Position at, const Sprite& s) {
    const SLONG x = SLONG(at.x) >> 1, y = SLONG(at.y) >> 1;
    const SLONG r0 = std::max<SLONG>(y, 0), r1 = std::min<SLONG>(y + s.SHeight / 2, kMcgaHeight);
    const SLONG c0 = std::max<SLONG>(x, 0), c1 = std::min<SLONG>(x + s.SWidth / 2, kMcgaWidth);
    Spans spans;
    for (SLONG r = r0; c0 < c1 && r < r1; ++r)
        spans.add(size_t(r) * kMcgaWidth + size_t(c0), size_t(r) * kMcgaWidth + size_t(c1));
    return spans;
}

// Every position with every flags value: the calls that may touch nothing
// run together under one fence of the whole buffer, the others each inside
// its own footprint.
template <class FootprintOf, class Draw>
void run_calls(UBYTE* buffer, size_t size, size_t band, const std::vector<Position>& at,
               std::initializer_list<UWORD> flags, FootprintOf footprint_of, Draw draw) {
    {
        const Spans none{};
        fuzz::Footprint nothing(buffer, size, none, 0);
        for (Position p : at)
            for (UWORD f : flags)
                if (footprint_of(p, f).empty()) draw(p, f);
    }
    for (Position p : at)
        for (UWORD f : flags) {
            const Spans spans = footprint_of(p, f);
            if (spans.empty()) continue;
            fuzz::Footprint inside(buffer, size, spans, band);
            draw(p, f);
        }
}

// ---- Mission sprites -------------------------------------------------------

void planar_into(const Loaded& t, const Input& in, bool panel, std::initializer_list<UWORD> flags) {
    UBYTE* const block_end = WScreen + kWorkBlockSize;
    UBYTE* const buffer    = panel ? PanelBuffer : WScreen;
    const size_t size      = panel ? size_t(block_end - PanelBuffer) : kPanelBufferOffset;
    // The work screen and the panel buffer share the work block.
    fuzz::Fenced other(panel ? WScreen : PanelBuffer, panel ? PanelBuffer : block_end);
    const auto at = positions({{0, 0},
                               {-1, 0},
                               {639, 399},
                               {640, 10},
                               {632, -5},
                               {300, 395},
                               {-9, -300},
                               {600, 390},
                               {32767, 32767},
                               {-32768, -32768}},
                              {in.x, in.y});
    for (size_t i = 0; i < t.count; ++i) {
        const Sprite* s = t.first + i;
        run_calls(
            buffer, size, 2 * kRowBytes, at, flags,
            [&](Position p, UWORD f) { return planar_footprint(kScreenLayout, p, *s, f); },
            [&](Position p, UWORD f) {
                if (panel)
                    DrawASpritePanel(p.x, p.y, s, f);
                else
                    DrawASpriteVres16(p.x, p.y, s, f);
            });
    }
}

void mission_table(Buffers& b, const Input& in) {
    ScreenMode     = kScreenHires;
    const Loaded t = load(b, in);
    RelocateSprites(t.first, t.end, ptr_to_lin(t.data));
    CheckSprites(t.first, t.end, t.data, t.data_end, SpriteCoding::Planar);
    planar_into(t, in, false, {kSpriteNormal, kSpriteMirror, kSpriteFlip, in.flags});
    // The panel has the same core; what is new there is only the destination.
    planar_into(t, in, true, {in.flags});
}

// ---- The pointer ------------------------------------------------------------

// The present and the mouse handler's redraw with the first entries as the
// pointer shape, at the corners and edges of the mouse range.
void pointer_rounds(Buffers& b, const Loaded& t, const Input& in, bool mcga) {
    MouseOldData = b.backup.zeroed(mcga ? kBackupMcga : kBackupHires);
    MouseOldW    = 0;
    const auto at =
        positions({{0, 0}, {638, 398}, {5, 200}, {320, 398}, {630, 3}},
                  {SWORD(UWORD(in.x) % (kMouseMaxX + 1)), SWORD(UWORD(in.y) % (kMouseMaxY + 1))});
    for (size_t i = 0; i < std::min(t.count, kPointerShapes); ++i) {
        CurrentPointer = t.first + i;
        for (Position p : at) {
            MMouseX = UWORD(p.x), MMouseY = UWORD(p.y);
            PlaceMouse();
            RemoveMouse();
            PScreen = lin_to_ptr(kVideoMemory + (mcga ? 0 : kHiresScreenOffset));
            DrawMouse();
        }
    }
    CurrentPointer = nullptr;
    MouseOldData   = nullptr;
    MouseOldW      = 0;
    ScrSeg         = nullptr;
}

void pointer_table(Buffers& b, const Input& in) {
    ScreenMode     = kScreenHires;
    const Loaded t = load(b, in);
    RelocatePointerSprites(t.first, t.end, ptr_to_lin(t.data));
    CheckSprites(t.first, t.end, t.data, t.data_end, SpriteCoding::Planar);
    const auto at =
        positions({{0, 0}, {7, 0}, {63, 31}, {56, -31}, {5, -40}, {-1, 0}, {64, 0}}, {in.x, in.y});
    for (size_t i = 0; i < t.count; ++i) {
        const Sprite* s = t.first + i;
        run_calls(
            pointer_window, sizeof pointer_window, 2 * kWindowLayout.pitch, at, {kSpriteNormal},
            [&](Position p, UWORD f) { return planar_footprint(kWindowLayout, p, *s, f); },
            [&](Position p, UWORD) { DrawASpritePointerWindow(p.x, p.y, s); });
    }
    pointer_rounds(b, t, in, false);
}

// ---- Front-end pictures and fonts -----------------------------------------

void mcga_into(const Loaded& t, const Input& in, UBYTE* picture, bool screen) {
    // Past the 320 x 200 picture the work block holds other things.
    fuzz::Fenced rest(WScreen + kMcgaSize, WScreen + kWorkBlockSize);
    const auto at = positions({{0, 0},
                               {-1, -1},
                               {639, 399},
                               {620, 390},
                               {-20, -30},
                               {-254, 100},
                               {300, -250},
                               {32767, -32768}},
                              {in.x, in.y});
    for (size_t i = 0; i < t.count; ++i) {
        const Sprite* s = t.first + i;
        run_calls(
            picture, kMcgaSize, kMcgaWidth, at, {0},
            [&](Position p, UWORD) { return mcga_footprint(p, *s); },
            [&](Position p, UWORD) {
                if (screen)
                    DrawASpriteScreenMCGA(p.x, p.y, s);
                else
                    DrawASpriteMCGA(p.x, p.y, s);
            });
    }
}

void front_table(Buffers& b, const Input& in) {
    ScreenMode     = kScreenMcga;
    const Loaded t = load(b, in);
    // The front end doubles both sizes of every entry in 8 bits right after
    // loading (a stored 128 becomes 0), before the check.
    for (size_t i = 0; i < t.count; ++i) {
        t.first[i].SWidth  = UBYTE(t.first[i].SWidth * 2);
        t.first[i].SHeight = UBYTE(t.first[i].SHeight * 2);
    }
    RelocateSprites(t.first, t.end, ptr_to_lin(t.data));
    CheckSprites(t.first, t.end, t.data, t.data_end, SpriteCoding::RowCoded);
    mcga_into(t, in, WScreen, false);
    PScreen = b.picture.zeroed(kMcgaSize);
    mcga_into(t, in, PScreen, true);
    pointer_rounds(b, t, in, true);
}

// ---- Seeds -------------------------------------------------------------------

Bytes seed(const Bytes& table, const Bytes& data, SWORD x = 0, SWORD y = 0, UBYTE flags = 0) {
    Bytes out;
    out.reserve(kHeader + table.size() + data.size());
    for (UWORD v : {UWORD(table.size()), UWORD(x), UWORD(y)})
        out.push_back(UBYTE(v)), out.push_back(UBYTE(v >> 8));
    out.push_back(flags);
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

ULONG le32(const Bytes& b, size_t at) {
    return ULONG(b[at]) | ULONG(b[at + 1]) << 8 | ULONG(b[at + 2]) << 16 | ULONG(b[at + 3]) << 24;
}

// Some entries of a forged table with their pixel data, in a table and data
// block of their own. The forge appends each entry's data after the last.
SpriteFile slice(const SpriteFile& f, std::initializer_list<int> entries) {
    const size_t count = f.table.size() / sizeof(Sprite);
    SpriteFile out;
    for (int n : entries) {
        const size_t at   = size_t(n) * sizeof(Sprite);
        const ULONG from  = le32(f.table, at);
        const ULONG to    = size_t(n) + 1 < count ? le32(f.table, at + 6) : ULONG(f.data.size());
        const Bytes bytes = Bytes(f.data.begin() + from, f.data.begin() + to);
        out.add(bytes, f.table[at + 4], f.table[at + 5]);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in;
    if (!split(data, size, in)) return 0;
    Buffers& b = power_on();
    mission_table(b, in);
    pointer_table(b, in);
    front_table(b, in);
    return 0;
}

std::vector<std::vector<uint8_t>> kalv_fuzz_seeds() {
    const SpriteFile view =
        slice(forge_view_sprites(), {kSpriteAgentTorso, kSpriteLegs, kSpriteGun, kSpriteVehicle,
                                     kSpriteItem + 1, kSpriteExplosion + 3, kSpriteBullet});
    const SpriteFile front =
        slice(forge_front_sprites(), {kFrontPointer, 0, kFrontFontFirst + 33, kFrontFontFirst});
    const SpriteFile font = slice(forge_caption_font(), {33, 34, 35, 0, 94});
    const Bytes pointers = forge_pointer_table(), pointer_data = forge_pointer_data();
    return {
        seed(view.table, view.data),
        seed(view.table, view.data, 636, -9, kSpriteMirror),
        seed(view.table, view.data, 320, 390, kSpriteFlip),
        seed(pointers, pointer_data),
        seed(pointers, pointer_data, 631, 397, 4),
        seed(front.table, front.data),
        seed(front.table, front.data, 630, -6),
        seed(font.table, font.data, -11, 395),
        // No width but a height: none of its rows is checked, and the row-coded
        // blitter follows its codes out of the data block.
        seed({0, 0, 0, 0, 0, 20}, {0x7F, 1, 2, 3}),
        // A stored width of 128 doubles to 0 in the front end's tables.
        seed({0, 0, 0, 0, 128, 4}, {0x7F, 1, 2, 3}),
    };
}
