// The briefing: the mission's text page by page, INFO and ENHANCE bought
// with the corporation's cash, and a minimap of the mission area whose
// detail grows with each enhancement.
#include "frontend/briefing.h"

#include "frontend/campaign.h"
#include "frontend/front_end.h"
#include "frontend/load_tables.h"
#include "frontend/screens.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "frontend/world_map.h"
#include "library/draw.h"
#include "library/files.h"
#include "library/flic.h"
#include "library/input.h"
#include "library/utils.h"
#include "mission/map.h"
#include "mission/mission_files.h"
#include "mission/person.h"
#include "mission/state.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kTitleBrief = 88, kTextInfo = 106, kTextEnhance = 107, kTextMap = 110;
constexpr UBYTE kKeyEsc = 0x01, kKeyEnter = 0x1C;
constexpr ULONG kBriefDayTicks = 4032;
constexpr SLONG kTextX = 24, kTextY = 90, kTextWidth = 470, kTextHeight = 208;
constexpr SLONG kMapX = 500, kMapY = 216, kMapSide = 128;
constexpr int kPages      = 64; // page starts remembered for paging back
// These are the map's size in cells. kMapSide is the minimap's side in screen units, so its equal
// value of 128 is a separate measure.
constexpr SLONG kMapWidth = 128, kMapHeight = 96;

// Minimap colour of a tile kind (0: not drawn).
UBYTE kind_colour(UBYTE kind) {
    // draw_brief_map skips only 255, so a kind that falls to the default keeps the backdrop colour
    // 8, while 0 is painted as a box like the other colours.
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 13: return 15;
    case 5:
    case 14: return 7;
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 15: return 10;
    case 10: return 0; // water
    default: return 255;
    }
}

// A mission file the briefing cannot use, said as the mission loader says
// it, once for each file and reason however often the player asks for the
// briefing while the front end runs; false, so that the caller can return.
std::set<std::string> refusals_said;

bool refuse_brief_file(const char* name, SLONG length, const char* why) {
    // The whole line serves as the key in refusals_said, so the same file failing for a second
    // reason is printed again, while an exact repeat stays silent.
    const std::string line = length == kFileNotFound
                                 ? std::string(name) + " not found\n"
                                 : std::string(name) + " is damaged: " + why + "\n";
    if (refusals_said.insert(line).second) std::fputs(line.c_str(), stdout);
    // This is set on every refusal, including those whose message was already printed.
    mission_unplayable = true;
    return false;
}

// Why the front end's map buffer cannot take a map file; null when it did.
const char* brief_map_fault(SLONG length) {
    if (length == kFileDamaged) return "its packed data does not unpack";
    if (length == kFileTooLarge) return "longer than the front end's map buffer of 85,152 bytes";
    return nullptr;
}

// The mission's game image and map, as the mission loader would take them;
// false when either is missing or damaged.
bool load_brief_world() {
    char name[32];
    std::snprintf(name, sizeof name, "data/game%02u.dat", unsigned(mission_number) % 100);
    // The buffer is static, so later briefings reuse it. Its full size, slack included, is the
    // limit handed to LoadFileAt.
    static std::vector<UBYTE> image(sizeof(MissionState) + kAllocSlack);
    const SLONG length = LoadFileAt(name, image.data(), ULONG(image.size()));
    // LoadFileAt returns either a length or an error code, so the codes are sorted out before the
    // value is used as a byte count.
    if (length == kFileNotFound) return refuse_brief_file(name, length, "");
    if (const char* why = game_file_fault(length)) return refuse_brief_file(name, length, why);
    // The game image has to be taken in before the map, because mission_state.map_number then
    // names the map file.
    if (const char* why = load_game_image(image.data(), ULONG(length)))
        return refuse_brief_file(name, length, why);
    // Map 0 is map 1, as the mission loader reads it.
    const unsigned map = mission_state.map_number == 0 ? 1 : mission_state.map_number;
    // The remainder keeps the name to two digits: map 7 gives data/map07.dat and map 107 would
    // give the same file.
    std::snprintf(name, sizeof name, "data/map%02u.dat", map % 100);
    if (map_data == nullptr) return false;
    const SLONG map_length = LoadFileAt(name, map_data, kFrontEndMapBytes);
    if (map_length == kFileNotFound) return refuse_brief_file(name, map_length, "");
    if (const char* why = brief_map_fault(map_length))
        return refuse_brief_file(name, map_length, why);
    // The map's content is checked before setup_map_columns works on it, so a damaged map never
    // becomes the one draw_brief_map reads.
    if (const char* why = check_map_file(map_data, ULONG(map_length)))
        return refuse_brief_file(name, map_length, why);
    setup_map_columns(map_data);
    return true;
}

void print_figure(SLONG value, SLONG y) {
    char text[12];
    NumberToString(text, ULONG(value));
    print_button_label(text, kMapX, y - 8, 124, kFontMediumLit, kFrontSpacing, 0);
}

void label(int text_id, SLONG x, SLONG y, SLONG width, SLONG x1, SLONG y1, SLONG x2, SLONG y2) {
    // Hover is judged from the MMouse pair every frame, so the text lights up without a click. The
    // lit box is passed apart from the text's own position and width.
    const bool lit = MMouseX >= x1 && MMouseX <= x2 && MMouseY >= y1 && MMouseY <= y2;
    print_button_label(text_of(text_id), x, y, width, lit ? kFontMediumLit : kFontMedium,
                       kFrontSpacing, 0);
}

bool pointer_in(SLONG x1, SLONG y1, SLONG x2, SLONG y2) {
    return MMouseX >= x1 && MMouseX <= x2 && MMouseY >= y1 && MMouseY <= y2;
}
// Same inclusive test as pointer_in, but on MouseX and MouseY, the position FN_brief consults once
// LeftButton is set.
bool click_in(SLONG x1, SLONG y1, SLONG x2, SLONG y2) {
    return MouseX >= x1 && MouseX <= x2 && MouseY >= y1 && MouseY <= y2;
}

// x is where the sprite goes and x1 the left edge of its hot box. The box, x1 to x1 + 28 by 317 to
// 337, matches the one FN_brief tests when paging, so the two must change together.
void draw_arrow(SLONG x, int lit_sprite, int sprite, SLONG x1) {
    const SpriteTable sprites = front_sprite_table();
    DrawASpriteMCGA(SWORD(x), 316,
                    sprites.at(pointer_in(x1, 317, x1 + 28, 337) ? lit_sprite : sprite));
}

// While the left button is held over the minimap, its centre moves by
// L + 1 cells a frame toward the band under the pointer.
void scroll_brief_map(SLONG& cx, SLONG& cy, UBYTE level) {
    if (!MLeftButton || !pointer_in(501, 217, 627, 343)) return;
    // At level 0 the centre moves one cell a frame, at level 4 five. The bands overlap in the
    // corners, where the map scrolls diagonally; between 258 and 302 down and 542 and 586 across
    // it stands still.
    const SLONG step = level + 1;
    if (MMouseY <= 257) cy -= step;
    if (MMouseY >= 303) cy += step;
    if (MMouseX <= 541) cx -= step;
    if (MMouseX >= 587) cx += step;
    // The centre may reach the outermost cells, 127 and 95, although draw_brief_map stops its
    // window earlier. Near an edge the centre can therefore move while the picture does not.
    cx = cx < 0 ? 0 : (cx > 127 ? 127 : cx);
    cy = cy < 0 ? 0 : (cy > 95 ? 95 : cy);
}

} // namespace

void draw_brief_map(SLONG centre_x, SLONG centre_y, SLONG zoom, UWORD frame, bool show_others) {
    if (zoom <= 0) return;
    // c is the number of whole cells that fit along a side. Zoom 10 gives 12 cells and a margin m
    // of 4 units; zoom 6 gives 21 cells and a margin of 1.
    const SLONG c = kMapSide / zoom;
    SLONG first_x = centre_x - c / 2, first_y = centre_y - c / 2;
    // The window is pushed back inside the map. With 12 cells, centre 0 would start at -6 and
    // starts at 0, while centre 127 would start at 121 and starts at 116. This needs c to be no
    // more than 96, which zoom 2 meets with 64.
    first_x       = first_x < 0 ? 0 : (first_x > kMapWidth - c ? kMapWidth - c : first_x);
    first_y       = first_y < 0 ? 0 : (first_y > kMapHeight - c ? kMapHeight - c : first_y);
    const SLONG m = (kMapSide - zoom * c) / 2;
    DrawBox(kMapX, kMapY, kMapSide, kMapSide, 8);
    // If the tile kind table is not fully loaded the terrain is left out, but the backdrop, the
    // people and the outline are still drawn.
    const bool kinds = loaded_length(front_end_files, &tile_kinds) >= kTileKindCount;
    for (SLONG row = 0; row < c; ++row)
        for (SLONG col = 0; col < c; ++col) {
            const UBYTE* column = map_column(ULONG((first_y + row) * kMapWidth + first_x + col));
            if (column == nullptr || !kinds) continue;
            // Only the first tile of the column decides the cell's colour.
            const UBYTE colour = kind_colour(tile_kind(column[0]));
            if (colour != 255)
                DrawBox(kMapX + m + zoom * col, kMapY + m + zoom * row, zoom, zoom, colour);
        }
    for (int i = 0; i < 64; ++i) {
        const PersonRecord& p = mission_state.people[i];
        // The first eight records are shown whenever they are agents; later ones also need
        // show_others.
        if (!(p.class_ & kClassAgent) || (i >= 8 && !show_others)) continue;
        // Positions have 256 units to a cell, so x 2600 is cell 10. Subtracting the window's start
        // gives the place on the minimap, and people outside the window are skipped.
        const SLONG col = p.x / 256 - first_x, row = p.y / 256 - first_y;
        if (col < 0 || row < 0 || col >= c || row >= c) continue;
        // Bit 2 of the frame counter flips every four frames: frames 0 to 3 show 12 or 6, frames 4
        // to 7 show 14.
        const UBYTE colour = (frame & 4) ? 14 : (i < 8 ? 12 : 6);
        DrawBox(kMapX + m + zoom * col, kMapY + m + zoom * row, zoom, zoom, colour);
    }
    draw_rect_outline(500, 216, 626, 342, 24);
}

void forget_brief_refusals() {
    // After this a file that still fails is reported once more. mission_unplayable is left as it
    // is.
    refusals_said.clear();
}

UBYTE FN_brief(char* text, SpriteTable sprites) {
    // Clicks left from the previous screen are dropped, or they would act on this one at once.
    LeftButton  = 0;
    RightButton = 0;
    if (!load_brief_world()) return SCREEN_WORLD_MAP;
    MissionTextParts parts = parse_mission_text(text);
    PlayerRecord& rec      = players[local_player];
    // The region indexes the per-region purchase records, so a value past the table falls back to
    // region 0.
    const UBYTE region     = current_region < kRegionCount ? current_region : 0;
    UBYTE bought           = rec.briefing_bought[region];
    UBYTE level            = enhancement_level(rec.enhancements_bought[region]);
    // Sections bought on an earlier visit are opened in the text before the first page is laid
    // out.
    reveal_sections(parts.text, bought);
    SLONG centre_x = mission_state.people[0].x / 256, centre_y = mission_state.people[0].y / 256;
    centre_x = centre_x < 0 ? 0 : (centre_x > 127 ? 127 : centre_x);
    centre_y = centre_y < 0 ? 0 : (centre_y > 95 ? 95 : centre_y);
    print_title(text_of(kTitleBrief));
    // Only the first page's start is known now. Each later entry is filled when the page before it
    // has been printed, so paging forward goes one known page at a time.
    const char* pages[kPages] = {parts.text};
    int page = 0, known_pages = 1;
    bool show_others = false;
    int result       = -1;
    for (UWORD frame = 0; result < 0; ++frame) {
        // The clock call also paces the loop. It returns 1 only when a day begins, so a finished
        // research project is closed at the day's turn and not in the hour it ends.
        if (tick_campaign_clock(kBriefDayTicks) == 1 && research_project.status == kProjectDone)
            close_research();
        restore_work_screen();
        draw_accept_button();
        draw_menu_button();
        label(kTextMap, 148, 346, 98, 149, 347, 245, 369);
        label(kTextInfo, 500, 108, 126, 501, 109, 625, 157);
        label(kTextEnhance, 500, 162, 126, 501, 163, 625, 211);
        print_date();
        draw_logo(rec.logo, rec.colour, 9, 7, 32, 32, logo_data);
        const char* next = nullptr;
        const bool ended = print_paragraph(pages[page], kTextX, kTextY, kTextWidth, kTextHeight,
                                           sprites, kFontMediumLit, 16, kFrontSpacing, &next);
        // Pages are measured again every frame. When INFO opens more text on what was the last
        // page, the next frame finds the page overflowing and offers the forward arrow.
        if (!ended && page + 1 < kPages) {
            pages[page + 1] = next;
            known_pages     = page + 2;
        } else {
            known_pages = page + 1;
        }
        print_figure(rec.cash, 88);
        if (const SLONG price = list_price(parts.info_prices, parts.info_count, bought))
            print_figure(price, 142);
        // A price of 0 prints nothing, and at the top level no price is shown even if the list has
        // further entries.
        if (const SLONG price = list_price(parts.enhance_prices, parts.enhance_count, level);
            price != 0 && level < kMaxEnhancement)
            print_figure(price, 196);
        if (page > 0) draw_arrow(428, 80, 82, 429);
        if (page + 1 < known_pages) draw_arrow(462, 79, 81, 463);
        // Enter wins when both keys are down. Both entries are cleared so that the next screen
        // does not act on the same press.
        if (KeyOn[kKeyEsc] || KeyOn[kKeyEnter]) {
            result         = KeyOn[kKeyEnter] ? SCREEN_TEAM : SCREEN_MAIN_MENU;
            KeyOn[kKeyEsc] = KeyOn[kKeyEnter] = 0;
            FlicFrameDelay                    = 0; // the closing animation runs unseen
        }
        scroll_brief_map(centre_x, centre_y, level);
        // A click in the frame where a key already chose the way out is ignored, so it cannot buy
        // anything or change the destination.
        if (LeftButton && result < 0) {
            LeftButton = 0;
            if (page > 0 && pointer_in(429, 317, 457, 337))
                --page;
            else if (page + 1 < known_pages && pointer_in(463, 317, 491, 337))
                ++page;
            if (click_in(501, 109, 623, 157))
                buy_info(parts, rec.cash, bought);
            else if (click_in(501, 163, 623, 211))
                buy_enhancement(parts, rec.cash, level);
            else if (click_in(17, 347, 145, 371))
                result = SCREEN_TEAM;
            else if (click_in(501, 347, 627, 371))
                result = SCREEN_MAIN_MENU;
            else if (click_in(149, 347, 251, 369))
                result = SCREEN_WORLD_MAP;
        }
        // Entry n of the ENHANCE list is what raises level n to n + 1, so a mark on entry 1 takes
        // effect at level 2. The separate test is needed because level 0 is already above the -1
        // that means no mark.
        if (parts.agents_line != kNoAgentsLine && level > parts.agents_line) show_others = true;
        draw_brief_map(centre_x, centre_y, brief_zoom(level), frame, show_others);
        present_front_frame();
    }
    // The counts go back to the record only here, after the cash has been spent. A new way out of
    // the loop must still pass these two lines, or the player pays for nothing.
    rec.briefing_bought[region]     = bought;
    rec.enhancements_bought[region] = level;
    play_closing_animation("data/mbrieout.dat");
    return UBYTE(result);
}
