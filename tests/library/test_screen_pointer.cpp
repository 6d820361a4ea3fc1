// The software pointer: drawn into the work screen for a present, moved on the
// screen by the mouse handler between frames, its saved background put back so
// that a pointer moved over a still picture leaves no trace.
#include "test_screen_support.h"

#include "library/files.h"
#include "library/input.h"
#include "tools/forge/display_data.h"
#include "tools/forge/sprites_data.h"

#include "host/mouse.h"

namespace {

class Pointer : public ScreenTest {
  protected:
    UBYTE* table      = nullptr;
    UBYTE* data       = nullptr;
    UBYTE* background = nullptr;
    ArenaSprites arena;

    void SetUp() override {
        ScreenTest::SetUp();
        Bytes t = forge_pointer_table(), d = forge_pointer_data();
        table = static_cast<UBYTE*>(arena_alloc(t.size()));
        data  = static_cast<UBYTE*>(arena_alloc(d.size()));
        std::memcpy(table, t.data(), t.size());
        std::memcpy(data, d.data(), d.size());
        auto* first = reinterpret_cast<Sprite*>(table);
        auto* end   = reinterpret_cast<Sprite*>(table + t.size());
        RelocatePointerSprites(first, end, ptr_to_lin(data));
        ASSERT_EQ(CheckSprites(first, end, data, data + d.size(), SpriteCoding::Planar), 0);
        background     = static_cast<UBYTE*>(arena_alloc(5296));
        MouseOldData   = background;
        CurrentPointer = first + 1;
        use_hires();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        arena_free(table);
        arena_free(data);
        arena_free(background);
    }

    // The mouse driver's call when the pointer moves, one tick after the last.
    static void move(int x, int y) {
        tick_flag = 1;
        MouseEventHandler(kMouseMoved, 0, SWORD(x), SWORD(y));
    }
    // A still picture on the screen with nothing of the pointer on it.
    Canvas show_picture() {
        Canvas p = pattern(640, 400, 16);
        encode_planes(p, WScreen);
        SwapScreensVres16();
        MouseOldW = 0;
        RemoveMouse();
        return p;
    }
};

// The pointer shape drawn at (x, y) over a picture, cut at the screen's edges.
void ref_pointer(Canvas& c, const Picture& p, int x, int y) {
    for (int r = 0; r < p.height; ++r)
        for (int i = 0; i < p.width; ++i) {
            int X = x + i, Y = y + r;
            if (p.at(i, r) != kClear && X >= 0 && X < c.width && Y >= 0 && Y < c.height)
                c.at(X, Y) = p.at(i, r);
        }
}

TEST_F(Pointer, PlaceMouseDrawsIntoTheWorkScreenAndKeepsWhatWasUnder) {
    Canvas picture = pattern(640, 400, 16);
    encode_planes(picture, WScreen);
    MMouseX = 300, MMouseY = 200;
    MouseSwap = 0;
    PlaceMouse();
    EXPECT_EQ(MouseSwap, 1);
    EXPECT_EQ(MouseOldX, 284);
    EXPECT_EQ(MouseOldY, 184);
    Canvas want = picture;
    ref_pointer(want, forge_pointer_picture(1), 284, 184);
    EXPECT_TRUE(same_picture(work(), want));
    // The present shows the pointer; the handler's next undo leaves the picture.
    SwapScreensVres16();
    EXPECT_TRUE(same_picture(decode_video(), want));
    RemoveMouse();
    EXPECT_EQ(MouseSwap, 0);
    UndoMouse();
    EXPECT_TRUE(same_picture(decode_video(), picture));
}

TEST_F(Pointer, HandlerMovesLeaveNoTraceInHires) {
    Canvas picture       = show_picture();
    const int moves[][2] = {{300, 200}, {301, 203}, {5, 100}, {630, 380}, {320, 0},
                            {100, 398}, {638, 398}, {0, 0},   {16, 16},   {400, 250}};
    for (const auto& m : moves) {
        move(m[0], m[1]);
        Canvas want = picture;
        // The handler draws in a window that ends at the right edge: a pointer
        // whose corner lies left of the screen shows nothing at the left edge.
        ref_pointer(want, forge_pointer_picture(1), MouseOldX, MouseOldY);
        ASSERT_TRUE(same_picture(decode_video(), want)) << "at " << m[0] << "," << m[1];
    }
    UndoMouse();
    EXPECT_TRUE(same_picture(decode_video(), picture));
}

TEST_F(Pointer, HandlerDrawsNothingWhileTheMainLoopOwnsTheScreen) {
    Canvas picture = show_picture();
    MouseSwap      = 1;
    move(200, 200);
    EXPECT_TRUE(same_picture(decode_video(), picture));
    MouseSwap = 0;
    tick_flag = 0; // no tick since the last redraw
    MouseEventHandler(kMouseMoved, 0, 200, 200);
    EXPECT_TRUE(same_picture(decode_video(), picture));
}

TEST_F(Pointer, PresentThenHandlerMoveErasesThePointerItDrew) {
    Canvas picture = pattern(640, 400, 16);
    encode_planes(picture, WScreen);
    for (int x : {200, 630}) { // at x >= 624 the left edge is saved around the draw
        encode_planes(picture, WScreen);
        MMouseX = UWORD(x), MMouseY = 120;
        if (x >= 624) SaveLeftEdge(MMouseY);
        PlaceMouse();
        if (x >= 624) RestoreLeftEdge(MMouseY);
        SwapScreensVres16();
        RemoveMouse();
        Canvas edge = work();
        for (int y = 120; y <= 136; ++y)
            for (int i = 0; i < 32; ++i)
                ASSERT_EQ(edge.at(i, y), picture.at(i, y)) << i << "," << y;
        move(450, 300);
        Canvas want = picture;
        ref_pointer(want, forge_pointer_picture(1), 434, 284);
        if (x >= 624) // the rows above the saved edge keep the spill of the present
            for (int y = 105; y < 120; ++y)
                for (int i = 0; i < 32; ++i)
                    want.at(i, y) = edge.at(i, y);
        EXPECT_TRUE(same_picture(decode_video(), want)) << x;
        UndoMouse();
    }
}

TEST_F(Pointer, SavedBoxesAtTheEdges) {
    // Bottom: y 398 saves rows 382..399 (18 rows).
    std::memset(WScreen, 0, kWorkScreenSize);
    ClearScreen(0xFFFFFFFF);
    MMouseX = 300, MMouseY = 398;
    ScrSeg = WScreen;
    BackupMouse();
    UndoMouse();
    Canvas screen = decode_video();
    EXPECT_EQ(screen.at(290, 381), 15);
    EXPECT_EQ(screen.at(290, 382), 0);
    EXPECT_EQ(screen.at(290, 399), 0);
    EXPECT_EQ(screen.at(284 + 48, 390), 15);
    // Left: x 5 puts the corner at 629.
    MMouseX = 5, MMouseY = 50;
    PlaceMouse();
    EXPECT_EQ(MouseOldX, 629);
    EXPECT_EQ(MouseOldY, 34);
    // Nothing to restore: nothing written.
    ClearScreen(0xFFFFFFFF);
    MouseOldW = 0;
    UndoMouse();
    EXPECT_TRUE(same_picture(decode_video(), Canvas(640, 400, 15)));
}

TEST_F(Pointer, WindowAtTheTopStartsAtItsRow16) {
    Canvas picture = show_picture();
    std::memset(pointer_window, 0xA5, sizeof pointer_window);
    MMouseX = 200, MMouseY = 0;
    ScrSeg = PScreen;
    BackupMouse();
    ReadPointerWindow();
    std::vector<UBYTE> screen_bytes(4 * 32000);
    for (int p = 0; p < 4; ++p)
        std::memcpy(&screen_bytes[size_t(p) * 32000], vga_plane(p) + kHiresScreenOffset, 32000);
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < 32; ++r)
            for (int b = 0; b < 8; ++b) {
                UBYTE want =
                    r < 16 ? 0xA5 : screen_bytes[size_t(p * 32000 + (r - 16) * 80 + 23 + b)];
                ASSERT_EQ(pointer_window[p * 256 + r * 8 + b], want) << p << " " << r << " " << b;
            }
}

TEST_F(Pointer, McgaHandlerMovesLeaveNoTrace) {
    use_mcga();
    SpriteFile front = forge_front_sprites();
    Sprite table[2];
    std::memcpy(&table[0], &front.table[size_t(kFrontPointer) * 6], 6);
    Bytes pixels(front.data.begin() + table[0].Data, front.data.end());
    Sprite pointer = arena.add(pixels, 2 * table[0].SWidth, 2 * table[0].SHeight);
    CurrentPointer = &pointer;
    Canvas picture = pattern(320, 200, 256);
    for (int i = 0; i < 64000; ++i)
        PScreen[i] = UBYTE(picture.px[size_t(i)]);
    MouseOldW            = 0;
    MouseSwap            = 0;
    const int moves[][2] = {{100, 100}, {101, 102}, {638, 100}, {300, 398}, {638, 398}, {0, 0}};
    for (const auto& m : moves) {
        move(m[0], m[1]);
        Canvas want = picture;
        ref_pointer(want, forge_front_picture(kFrontPointer), m[0] / 2, m[1] / 2);
        ASSERT_TRUE(same_picture(mcga(PScreen), want)) << m[0] << "," << m[1];
    }
    UndoMouse();
    EXPECT_TRUE(same_picture(mcga(PScreen), picture));
    // At x 638 the saved background is 2 bytes wide.
    std::memset(WScreen, 0, kMcgaSize);
    std::memset(PScreen, 0xFF, kMcgaSize);
    MMouseX = 638, MMouseY = 100;
    ScrSeg = WScreen;
    BackupMouse();
    UndoMouse();
    EXPECT_EQ(PScreen[50 * 320 + 318], 0xFF);
    EXPECT_EQ(PScreen[50 * 320 + 319], 0x00);
    EXPECT_EQ(PScreen[51 * 320 + 0], 0x00); // the second byte is the next row's first
    EXPECT_EQ(PScreen[51 * 320 + 1], 0xFF);
}

TEST_F(Pointer, LowresNeitherHandlerNorPresentDraws) {
    Canvas picture = show_picture();
    ScreenMode     = kScreenLowres;
    move(300, 200);
    EXPECT_TRUE(same_picture(decode_video(), picture));
    std::memset(WScreen, 0, kWorkScreenSize);
    PlaceMouse();
    EXPECT_EQ(MouseSwap, 1);
    EXPECT_EQ(MouseOldX, 268);
    EXPECT_TRUE(same_picture(work(), Canvas(640, 400)));
}

} // namespace
