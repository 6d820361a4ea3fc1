// The company screen and its two drawing routines that other screens use.
#include "frontend/configure.h"

#include "frontend/campaign.h"
#include "frontend/cheats.h"
#include "frontend/front_end.h"
#include "frontend/front_end_edition.h"
#include "frontend/load_tables.h"
#include "frontend/screens.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "library/draw.h"
#include "library/files.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"

#include <cstring>

namespace {

constexpr UBYTE kKeyF10 = 0x44;
// Corporation colour c in the palette.
constexpr UBYTE kLogoColours[8] = {6, 7, 14, 3, 11, 12, 13, 15};
// kColours must equal the length of kLogoColours, and both counts are the wrap-around limits of
// the arrows in click_in_mode.
constexpr UBYTE kColours = 8, kLogos = 40;
constexpr ULONG kBackgroundBytes = 64000;
constexpr UBYTE kKeyEnter = 0x1C, kKeyEsc = 0x01;
constexpr int kTextSelect = 126, kTextLogoEntry = 127, kTextCompanyEntry = 128,
              kTextPlayerEntry = 129, kTextChangeLogo = 130, kTextColour = 131, kTextLogo = 132,
              kTextChangeCompany = 133, kTextEnterName = 134, kTextOk = 94, kTextCancel = 95;

struct Area {
    SLONG x1, y1, x2, y2;
    // All four edges belong to the area, unlike strictly_inside, which configure_input uses for
    // the two large buttons.
    bool holds(SLONG x, SLONG y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
// Mode 0's entries, in the order of the modes they open.
constexpr Area kEntries[3]     = {{325, 65, 577, 85}, {325, 89, 577, 109}, {325, 113, 577, 133}};
// This table, kEntries and kEntryTexts share one index, so an entry has to be moved in all three.
constexpr UBYTE kEntryModes[3] = {kConfigLogo, kConfigCompanyName, kConfigPlayerName};
constexpr int kEntryTexts[3]   = {kTextLogoEntry, kTextCompanyEntry, kTextPlayerEntry};
// Mode 1's arrows: colour -, colour +, logo -, logo +, with where they are drawn.
constexpr Area kArrows[4] = {
    {409, 57, 435, 75}, {439, 57, 465, 75}, {409, 91, 435, 109}, {437, 91, 465, 109}};
constexpr SLONG kArrowAt[4][2] = {{408, 56}, {438, 56}, {408, 90}, {438, 90}};
constexpr Area kOk = {291, 121, 417, 143}, kCancel = {475, 121, 601, 143};
constexpr Area kNameArea = {333, 75, 563, 195};

void say(const char* text, SLONG x, SLONG y, UWORD font) {
    print_text(text, x, y, 16, font, front_sprite_table(), kFrontSpacing, 0, 0, kToWorkScreen);
}

bool pointer_over(const Area& a) {
    return a.holds(MMouseX, MMouseY);
}

void copy_name(char* to, const char* from, size_t from_size) {
    size_t n = 0;
    // The source may fill its field without a terminator, so the copy stops at the field's size,
    // at kNameLength or at a NUL, whichever comes first. The target needs kNameLength + 1 bytes.
    while (n < from_size && n < size_t(kNameLength) && from[n] != '\0')
        ++n;
    std::memcpy(to, from, n);
    to[n] = '\0';
}

// Which name a mode edits: 0 the player's, 1 the company's.
int name_of_mode(UBYTE mode) {
    // The result indexes both editing and cursor. Every mode but the player's name gives 1, so
    // callers rule out the other modes first.
    return mode == kConfigPlayerName ? 0 : 1;
}
char* edited_name(ConfigScreen& s) {
    return s.mode == kConfigPlayerName ? s.edit_player : s.edit_company;
}
char* confirmed_name(ConfigScreen& s) {
    return s.mode == kConfigPlayerName ? s.player : s.company;
}

void back_to_choice(ConfigScreen& s) {
    s.mode       = kConfigChoose;
    // Both flags must fall with the mode: configure_input refuses to accept the screen while
    // either is set.
    s.editing[0] = s.editing[1] = 0;
}

// OK of modes 1 to 3: the edit becomes the confirmed value.
void confirm_edit(ConfigScreen& s) {
    if (s.mode == kConfigLogo) {
        s.colour = s.edit_colour;
        s.logo   = s.edit_logo;
    } else {
        // The extra byte carries the terminator. The change reaches only the confirmed copy in
        // ConfigScreen; accept alone writes the player's record.
        std::memcpy(confirmed_name(s), edited_name(s), kNameLength + 1);
    }
    back_to_choice(s);
}

void accept(ConfigScreen& s) {
    PlayerRecord& rec = players[local_player];
    rec.logo          = s.logo;
    // Clearing the fields first leaves no tail of a longer old name behind the new one.
    std::memset(rec.company_name, 0, sizeof rec.company_name);
    std::memset(rec.player_name, 0, sizeof rec.player_name);
    std::memcpy(rec.company_name, s.company, std::strlen(s.company));
    std::memcpy(rec.player_name, s.player, std::strlen(s.player));
    // A corporation already using the chosen colour receives the player's old one. If the player
    // goes from 2 to 5, the owner of 5 gets 2, so colours that were distinct stay distinct.
    if (s.colour != s.old_colour)
        for (int i = 0; i < kCorporations; ++i)
            if (i != local_player && players[i].colour == s.colour) {
                players[i].colour = s.old_colour;
                break;
            }
    rec.colour = s.colour;
    s.done     = true;
}

void click_in_mode(ConfigScreen& s, SLONG x, SLONG y) {
    if (s.mode == kConfigChoose) {
        for (int e = 0; e < 3; ++e)
            if (kEntries[e].holds(x, y)) {
                s.mode = kEntryModes[e];
                // A name mode opens with its field already being edited, so typing needs no second
                // click.
                if (s.mode != kConfigLogo) s.editing[name_of_mode(s.mode)] = 1;
            }
        // The third entry overlaps the OK box, at y 121 to 133 for instance. Returning here keeps
        // the click that opens a mode from also confirming it.
        return;
    }
    if (s.mode == kConfigLogo) {
        // Adding kColours - 1 steps back without going negative: colour 0 gives 7 % 8 = 7. The
        // logo works alike, 0 going to 39.
        if (kArrows[0].holds(x, y))
            s.edit_colour = UBYTE((s.edit_colour + kColours - 1) % kColours);
        if (kArrows[1].holds(x, y)) s.edit_colour = UBYTE((s.edit_colour + 1) % kColours);
        if (kArrows[2].holds(x, y)) s.edit_logo = UBYTE((s.edit_logo + kLogos - 1) % kLogos);
        if (kArrows[3].holds(x, y)) s.edit_logo = UBYTE((s.edit_logo + 1) % kLogos);
    } else if (kNameArea.holds(x, y)) {
        // The name area reaches down over OK and Cancel, so a click on either may set this flag
        // first. back_to_choice clears it again, which is why the button tests come after.
        s.editing[name_of_mode(s.mode)] = 1;
    }
    if (kOk.holds(x, y)) {
        confirm_edit(s);
    } else if (kCancel.holds(x, y)) {
        s.edit_colour = s.colour;
        s.edit_logo   = s.logo;
        // In logo mode this copies the company name, which does no harm because its edited and
        // confirmed copies are equal there.
        std::memcpy(edited_name(s), confirmed_name(s), kNameLength + 1);
        back_to_choice(s);
    }
}

} // namespace

void draw_logo(UBYTE n, UBYTE colour, SLONG x, SLONG y, SLONG width, SLONG height,
               const UBYTE* sheet) {
    if (sheet == nullptr || WScreen == nullptr || width <= 0 || height <= 0) return;
    // Logos lie one after another at one byte a pixel. At 32 by 32 each takes 1,024 bytes, so logo
    // 39 needs 40,960 bytes loaded.
    const ULONG bytes = ULONG(width) * ULONG(height);
    // A logo past the loaded sheet draws nothing.
    if ((ULONG(n) + 1) * bytes > loaded_length(front_end_files, &logo_data)) return;
    const UBYTE ink   = kLogoColours[colour & 7];
    const UBYTE* logo = sheet + ULONG(n) * bytes;
    for (SLONG row = 0; row < height; ++row)
        for (SLONG col = 0; col < width; ++col) {
            const SLONG px = x + col, py = y + row;
            if (px < 0 || py < 0 || px >= SLONG(kMcgaWidth) || py >= SLONG(kMcgaHeight)) continue;
            // Logos are opaque: a zero byte writes colour 0 over the background, and any other
            // value becomes the corporation's ink.
            WScreen[py * SLONG(kMcgaWidth) + px] = logo[row * width + col] ? ink : 0;
        }
}

void draw_rect_outline(SLONG x1, SLONG y1, SLONG x2, SLONG y2, SLONG colour) {
    DrawLine(x1, y1, x2, y1, colour);
    DrawLine(x2, y1, x2, y2, colour);
    DrawLine(x2, y2, x1, y2, colour);
    DrawLine(x1, y2, x1, y1, colour);
}

void draw_config_panel(UBYTE mode, UBYTE logo, UBYTE colour) {
    const SpriteTable sprites = front_sprite_table();
    draw_rect_outline(280, 22, 612, 150, 88);
    switch (mode) {
    case kConfigChoose:
        say(text_of(kTextSelect), 300, 34, kFontMediumLit);
        for (int e = 0; e < 3; ++e) {
            say(text_of(kEntryTexts[e]), 362, 70 + 24 * e, kFontMedium);
            // Rows are 24 units apart, in step with the boxes in kEntries: sprite tops at 64, 88
            // and 112 against box tops at 65, 89 and 113.
            DrawASpriteMCGA(324, SWORD(64 + 24 * e), sprites.at(7));
        }
        // The choice has no OK or Cancel, so it leaves before they are drawn.
        return;
    case kConfigLogo:
        say(text_of(kTextChangeLogo), 302, 34, kFontMediumLit);
        say(text_of(kTextColour), 476, 60, kFontMediumLit);
        say(text_of(kTextLogo), 476, 94, kFontMediumLit);
        draw_logo(logo, colour, 170, 26, 32, 32, logo_data);
        for (int a = 0; a < 4; ++a)
            DrawASpriteMCGA(SWORD(kArrowAt[a][0]), SWORD(kArrowAt[a][1]),
                            sprites.at(a % 2 == 0 ? 5 : 6));
        break;
    default:
        say(text_of(mode == kConfigPlayerName ? kTextEnterName : kTextChangeCompany),
            mode == kConfigPlayerName ? 344 : 322, 34, kFontMediumLit);
        draw_rect_outline(304, 74, 588, 98, 234);
        break;
    }
    draw_rect_outline(290, 120, 418, 144, 234);
    draw_rect_outline(474, 120, 602, 144, 234);
    print_button_label(text_of(kTextOk), 290, 120, 128,
                       pointer_over(kOk) ? kFontMediumLit : kFontMedium, kFrontSpacing, 0);
    print_button_label(text_of(kTextCancel), 474, 120, 128,
                       pointer_over(kCancel) ? kFontMediumLit : kFontMedium, kFrontSpacing, 0);
}

void configure_enter(ConfigScreen& s) {
    s                       = ConfigScreen{};
    // The old setting is saved before it is overwritten; configure_leave puts it back, so every
    // enter needs its leave.
    s.chain_keys_before     = chain_keys;
    chain_keys              = 1;
    const PlayerRecord& rec = players[local_player];
    // The colour is kept as stored, before the reduction below, because accept compares with it
    // and hands it on in a swap.
    s.old_colour            = rec.colour;
    const int file          = MyOpen("data/mconscr.dat", kOpenRead);
    if (file >= 0) {
        if (TileCache != nullptr) MyRead(file, TileCache, kBackgroundBytes);
        MyClose(file);
    }
    // The remainder brings stored values into the range the arrows step through: a stored logo 41
    // becomes 1.
    s.colour = s.edit_colour = UBYTE(rec.colour % kColours);
    s.logo = s.edit_logo = UBYTE(rec.logo % kLogos);
    copy_name(s.player, rec.player_name, sizeof rec.player_name);
    copy_name(s.company, rec.company_name, sizeof rec.company_name);
    // The edited copies start equal to the confirmed ones, so a mode opens on the current values.
    std::memcpy(s.edit_player, s.player, sizeof s.player);
    std::memcpy(s.edit_company, s.company, sizeof s.company);
}

void configure_draw(ConfigScreen& s) {
    const SpriteTable sprites = front_sprite_table();
    restore_work_screen();
    draw_accept_button();
    draw_menu_button();
    draw_logo(s.logo, s.colour, 14, 11, 32, 32, logo_data);
    // An empty name is shown as an outlined blank box in its place.
    if (s.company[0] != '\0')
        say(s.company, 28, 94, kFontSmallLit);
    else
        draw_rect_outline(28, 90, 172, 108, 30);
    if (s.player[0] != '\0')
        say(s.player, 28, 116, kFontSmallLit);
    else
        draw_rect_outline(28, 112, 172, 130, 30);
    // The panel shows the values being edited, while the logo and names above it stay at the
    // confirmed ones until OK.
    draw_config_panel(s.mode, s.edit_logo, s.edit_colour);
    if (s.mode == kConfigPlayerName || s.mode == kConfigCompanyName) {
        const int n     = name_of_mode(s.mode);
        // The flag is read before the call because edit_text_field handles the typing and may
        // clear it. A change from set to clear within the call is the sign to confirm, so this
        // drawing routine can also change the mode.
        const UWORD was = s.editing[n];
        edit_text_field(310, 82, kNameLength, kNameLength, &s.cursor[n], &s.editing[n],
                        edited_name(s), sprites, kFontMediumLit, 1, 15, s.frame, kFrontSpacing, 0);
        if (was && !s.editing[n]) confirm_edit(s); // Enter ended the editing
    } else if (s.mode == kConfigLogo) {
        // Lit arrows are laid over the plain ones the panel has just drawn, so this must follow
        // draw_config_panel.
        for (int a = 0; a < 4; ++a)
            if (pointer_over(kArrows[a]))
                DrawASpriteMCGA(SWORD(kArrowAt[a][0]), SWORD(kArrowAt[a][1]),
                                sprites.at(a % 2 == 0 ? 8 : 9));
    } else {
        for (int e = 0; e < 3; ++e)
            if (pointer_over(kEntries[e])) {
                say(text_of(kEntryTexts[e]), 362, 70 + 24 * e, kFontMediumLit);
                DrawASpriteMCGA(324, SWORD(64 + 24 * e), sprites.at(10));
            }
    }
}

void configure_input(ConfigScreen& s) {
    if (s.mode == kConfigLogo && KeyOn[kKeyEnter]) {
        // The key is cleared here, or the accept test below would see it and the same press would
        // also leave the screen.
        KeyOn[kKeyEnter] = 0;
        confirm_edit(s);
    }
    const bool click = LeftButton != 0;
    const SLONG x = MouseX, y = MouseY;
    if ((click && strictly_inside(x, y, 46, 346, 144, 370)) || KeyOn[kKeyEnter]) {
        // While a name is being edited, neither Enter nor the accept button leaves the screen.
        if (s.editing[0] || s.editing[1]) {
            KeyOn[kKeyEnter] = 0;
        } else {
            accept(s);
            LeftButton = 0;
            return;
        }
    }
    // Leaving this way skips accept, so even edits confirmed with OK are dropped and the player's
    // record keeps its old values.
    if ((click && strictly_inside(x, y, 500, 346, 598, 370)) || KeyOn[kKeyEsc]) {
        KeyOn[kKeyEsc] = 0;
        s.done         = true;
        LeftButton     = 0;
        return;
    }
    if (click) {
        // The click is cleared as it is taken, so one press steps an arrow once and not on every
        // frame.
        LeftButton = 0;
        click_in_mode(s, x, y);
    }
    ++s.frame;
}

void configure_leave(const ConfigScreen& s) {
    front_end_edition.configure_left();
    // MouseSwap is set only for the length of the closing animation and cleared after it.
    MouseSwap  = 1;
    chain_keys = s.chain_keys_before;
    LeftButton = 0;
    play_closing_animation("data/mconfout.dat");
    MouseSwap = 0;
}

UBYTE FN_configure() {
    ConfigScreen s;
    configure_enter(s);
    while (!s.done) {
        configure_draw(s);
        present_front_frame();
        configure_input(s);
        // This way out also skips accept but still runs configure_leave, so the keyboard setting
        // is restored.
        if (KeyOn[kKeyF10]) s.done = true; // held F10 ends the program
    }
    configure_leave(s);
    // The check reads the names in the player's record, so it follows any accept. It runs on every
    // way out, clearing the switches and applying them again even when nothing was changed.
    check_cheat_codes();
    return SCREEN_MAIN_MENU;
}
