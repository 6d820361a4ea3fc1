// The display set as the forge writes it, loaded through a load table and
// shown headless: the screenshot holds the pointer where the mouse is and
// legible text, in the hi-res and the MCGA screens.
#include "test_screen_support.h"
#include "tests/support/temp_files.h"

#include "library/files.h"
#include "library/input.h"
#include "tools/forge/display_data.h"
#include "tools/forge/sprites_data.h"

#include "host/mouse.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// LoadAllData fills these through the addresses held in the tables below, so they are meaningful
// only after the table that names them has been loaded.
UBYTE* front_sprites     = nullptr;
UBYTE* front_sprites_end = nullptr;
UBYTE* front_data        = nullptr;
UBYTE* front_data_end    = nullptr;
UBYTE* work_block        = nullptr;

// The "*" entry carries a size in place of a file name; its block becomes work_block, which
// load_display_set uses as the work screen.
LoadFiles display_files[] = {
    {"*", &work_block, nullptr, kWorkBlockSize, 0, 0},
    {"data/hpal01.dat", &palette, nullptr, 0, 0, 0},
    {"data/hpointer.tab", &pointer_sprites, &pointer_sprites_end, 0, 0, 0},
    {"data/hpointer.dat", &pointer_sprite_data, &pointer_sprite_data_end, 0, 0, 0},
    {"data/hreq.dat", &ReqFont, &ReqFont_end, 0, 0, 0},
    {"", nullptr, nullptr, 0, 0, 0},
};
// Kept apart from display_files because only the MCGA test loads it. TearDown frees it after
// either test, so FreeAllData also gets this table when it was not loaded.
LoadFiles front_files[] = {
    {"data/mspr-0-d.dat", &front_data, &front_data_end, 0, 0, 0},
    {"data/mspr-0-d.tab", &front_sprites, &front_sprites_end, 0, 0, 0},
    {"", nullptr, nullptr, 0, 0, 0},
};

// SetUp writes the forged files into a temporary tree and makes it the current directory, so that
// the relative names in the tables resolve. Each test then calls load_display_set, draws,
// presents, moves the mouse and reads the picture back through shot.
class Screenshot : public ScreenTest {
  protected:
    TempDir temp{"screen_shot"};
    fs::path old_cwd;
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_FALSE(temp.path().empty());
        ForgeContext ctx{temp.path().string()};
        ctx.write(Install::A, "data/hpal01.dat", forge_mission_palette(1));
        ctx.write(Install::A, "data/hpointer.tab", forge_pointer_table());
        ctx.write(Install::A, "data/hpointer.dat", forge_pointer_data(), true);
        ctx.write(Install::A, "data/hreq.dat", forge_fixed_font(), true);
        SpriteFile front = forge_front_sprites();
        ctx.write(Install::A, "data/mspr-0-d.dat", front.data, true);
        ctx.write(Install::A, "data/mspr-0-d.tab", front.table);
        old_cwd = fs::current_path();
        fs::current_path(temp.path() / "kalvoren");
        mouse_set_present(true);
    }
    void TearDown() override {
        // The mouse goes first because CurrentPointer still points into a sprite table that the
        // next two calls free.
        ResetMouse();
        FreeAllData(front_files);
        FreeAllData(display_files);
        // Leave the temporary tree before the temp member is destroyed, which happens after
        // TearDown.
        fs::current_path(old_cwd);
        ScreenTest::TearDown();
    }
    // The assertions in here return from this helper only; the calling test carries on after a
    // failure.
    void load_display_set() {
        LoadAllData(display_files);
        // From here on drawing goes to the loaded block and no longer to the one ScreenTest::SetUp
        // attached; the base TearDown still releases its own.
        WScreen     = work_block;
        PanelBuffer = WScreen + kPanelBufferOffset;
        auto* first = reinterpret_cast<Sprite*>(pointer_sprites);
        auto* end   = reinterpret_cast<Sprite*>(pointer_sprites_end);
        // The table comes from disk without real addresses, so Data has to be relocated before
        // CheckSprites compares it with the bounds of the data block. A result of 0 means that no
        // entry had to be emptied.
        RelocatePointerSprites(first, end, ptr_to_lin(pointer_sprite_data));
        ASSERT_EQ(CheckSprites(first, end, pointer_sprite_data, pointer_sprite_data_end,
                               SpriteCoding::Planar),
                  0);
        CurrentPointer = first + 1;
        MouseSwap      = 1;
        ASSERT_EQ(SetupMouse(), 1);
    }
    // The mouse moves; the driver calls the handler on the next host entry.
    static void move_mouse(int x, int y) {
        tick_flag = 1;
        mouse_feed_move(x, y);
        host_advance(100);
    }
    // The pixels come from vga_picture, not from decoding the PNG; of the file only its writing
    // and a size above 1000 bytes are checked.
    std::vector<uint32_t> shot(const std::string& name, int& w, int& h) {
        const fs::path png = temp.path() / name;
        EXPECT_TRUE(host_screenshot(png.string()));
        EXPECT_GT(fs::file_size(png), 1000u);
        std::vector<uint32_t> px;
        EXPECT_TRUE(vga_picture(px, w, h));
        return px;
    }
};

uint32_t argb(const UBYTE* pal, int c) {
    // Widens a six-bit DAC value to eight bits by repeating its top two bits at the bottom, so the
    // ends stay exact: 0 gives 0, 32 gives 130 and 63 gives 255.
    auto c8 = [&](int k) { return uint32_t(pal[3 * c + k] << 2 | pal[3 * c + k] >> 4); };
    return 0xFF000000u | c8(0) << 16 | c8(1) << 8 | c8(2);
}

TEST_F(Screenshot, HiresShowsTextAndThePointerWhereTheMouseIs) {
    load_display_set();
    SetVideoMode(kBiosPlanar);
    SetPalette(palette);
    PScreen = lin_to_ptr(kVideoMemory + kHiresScreenOffset);
    ClearScreen(0);
    ClearWScreen(WScreen, 0);
    DrawBox(0, 0, 128, 400, kDarkBlue);
    DrawBox(140, 20, 480, 44, kDarkGrey);
    DrawFixedText("MISSION COMPLETE\rPRESS SPACE", 160, 30, 0, 0);
    DrawFixedText("AGENT KILLED", 0, 190, 2, 16);
    // A hex escape takes every hex digit that follows it; \x90 ends here only because L is not
    // one.
    DrawFixedText("\x90LITE \xA5", 400, 30, 1, 0);
    DrawCircle(380, 240, 60, kCyan);
    DrawLine(140, 380, 620, 300, kGreen);
    MMouseX = 320, MMouseY = 200;
    // The pointer is drawn into the work screen for the copy and taken out again after it. No
    // second SwapScreens follows the move, so the pointer found at the new place was drawn by the
    // mouse handler.
    PlaceMouse();
    SwapScreens();
    RemoveMouse();
    move_mouse(420, 250);
    int w = 0, h = 0;
    std::vector<uint32_t> px = shot("screen_hires.png", w, h);
    ASSERT_EQ(w, 640);
    // The picture has all 480 rows of the mode, with the 400 used ones starting at row 40; hence
    // the 40 added in the lookup below.
    ASSERT_EQ(h, 480);
    // The arrow's tip at the pointer position, its white fill just inside.
    auto at = [&](int x, int y) { return px[size_t((y + 40) * 640 + x)]; };
    EXPECT_EQ(at(420, 250), argb(palette, kBlack));
    EXPECT_EQ(at(421, 253), argb(palette, kWhite));
    // The first letter: 'M' has ink in column 1 of its cell, on black.
    EXPECT_EQ(at(161, 31 + 2), argb(palette, kWhite));
    // Column 0 of a glyph cell carries no ink. Black here, on top of the dark grey box, shows that
    // the cell is drawn opaque.
    EXPECT_EQ(at(160, 31 + 2), argb(palette, kBlack));
    EXPECT_EQ(at(1, 190 + 4), argb(palette, kRed)); // the 'A' of the red line
    EXPECT_EQ(at(1, 190 + 3), argb(palette, kBlack));
}

TEST_F(Screenshot, McgaShowsSpritesFontAndPointer) {
    load_display_set();
    ScreenMode = kScreenMcga;
    LoadAllData(front_files);
    auto* first = reinterpret_cast<Sprite*>(front_sprites);
    auto* end   = reinterpret_cast<Sprite*>(front_sprites_end);
    RelocateSprites(first, end, ptr_to_lin(front_data));
    // The table holds sizes in real pixels, while the row-coded routines expect 640 x 400 units
    // and halve them. Doubling must come before CheckSprites, or rows would look too wide for
    // their sprite. The fields are bytes, so a size above 127 would wrap.
    for (Sprite* s = first; s < end; ++s)
        s->SWidth = UBYTE(s->SWidth * 2), s->SHeight = UBYTE(s->SHeight * 2);
    ASSERT_EQ(CheckSprites(first, end, front_data, front_data_end, SpriteCoding::RowCoded), 0);
    SetVideoMode(kBiosMcga);
    Bytes pal = forge_menu_palette();
    SetPalette(pal.data());
    PScreen = lin_to_ptr(kVideoMemory);
    // Colour 249 is the background that the last check finds just above the title's K.
    std::memset(WScreen, 249, kMcgaSize);
    // A title in the large font (first sprite 632), glyphs side by side.
    int x = 80;
    for (const char* s = "KALVORENT \xA5"; *s; ++s) {
        // The glyphs start at the space, code 32: K is 75 and gives sprite 675. The cast keeps
        // \xA5 at 165 where char is signed; a negative value would index before the font.
        const Sprite& g = first[632 + UBYTE(*s) - 32];
        DrawASpriteMCGA(SWORD(x), 100, &g);
        // Widths are in doubled units, so taking off 2 makes neighbouring glyphs overlap by one
        // screen pixel.
        x += g.SWidth - 2;
    }
    DrawASpriteMCGA(100, 200, &first[5]);
    DrawASpriteMCGA(140, 200, &first[6]);
    CurrentPointer = &first[kFrontPointer];
    MMouseX = 320, MMouseY = 200;
    PlaceMouse();
    SwapScreensMCGA();
    RemoveMouse();
    // Positions are halved on this screen: (300, 240) puts the tip at pixel (150, 120).
    move_mouse(300, 240);
    int w = 0, h = 0;
    std::vector<uint32_t> px = shot("screen_mcga.png", w, h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 200);
    auto at = [&](int xx, int yy) { return px[size_t(yy * 320 + xx)]; };
    EXPECT_EQ(at(150, 120), argb(pal.data(), kBlack)); // the pointer's tip
    EXPECT_EQ(at(151, 122), argb(pal.data(), kWhite));
    EXPECT_EQ(at(40, 50 + 2), argb(pal.data(), 252)); // 'K' of the title: below its accent row
    EXPECT_EQ(at(40, 50 + 1), argb(pal.data(), 249));
}

} // namespace
