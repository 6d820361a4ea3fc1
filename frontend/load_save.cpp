// The load/save screen: ten slots with editable names, LOAD, SAVE and MENU.
// The selected slot stays selected from one visit to the next.
#include "frontend/campaign.h"
#include "frontend/cheats.h"
#include "frontend/front_end.h"
#include "frontend/mission_clock.h"
#include "frontend/save_game.h"
#include "frontend/screens.h"
#include "frontend/text_table.h"
#include "frontend/widgets.h"
#include "library/draw.h"
#include "library/input.h"
#include "library/pointer.h"
#include "library/screen.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr int kTitleLoadSave = 86;
constexpr int kTextLoad      = 108;
constexpr int kTextSave      = 109;
constexpr UBYTE kMenuId = 10, kLoadId = 11, kSaveId = 12, kEndId = 13;
constexpr SLONG kNameInset = 6;
constexpr SLONG kNameStep  = 16;
constexpr SLONG kFieldStep = 15;
// A failed LOAD or SAVE is shown in place of the slots for this long before
// the screen closes, its line of standard output in the screen's own font.
constexpr ULONG kFailureShown  = 4 * kTickHz;
constexpr SLONG kFailureY      = 196;
constexpr SLONG kFailureStep   = 28;
constexpr SLONG kFailureMargin = 6;
// Inside the slots' panel (x 158..538) with the band's margins.
constexpr SLONG kFailureRoom   = 538 - 158 - 2 * kFailureMargin;
constexpr size_t kFailureLines = 4;

// Slot k's line at (158, 100 + 24k)-(538, 122 + 24k).
constexpr ScreenButton slot_button(UBYTE k) {
    return {158, UWORD(100 + 24 * k), 538, UWORD(122 + 24 * k), k, 0};
}

constexpr ScreenButton kButtons[] = {
    slot_button(0),
    slot_button(1),
    slot_button(2),
    slot_button(3),
    slot_button(4),
    slot_button(5),
    slot_button(6),
    slot_button(7),
    slot_button(8),
    slot_button(9),
    {500, 346, 628, 372, kMenuId, kScanEsc},
    {46, 346, 146, 372, kLoadId, 0},
    {148, 346, 248, 372, kSaveId, 0},
    {0, 0, 0, 0, kEndId, 0},
};

void clear_fields() {
    for (SaveField& f : save_fields)
        f.cursor = f.editing = 0;
}

void draw_label(const ScreenButton& b, int text_id) {
    const bool lit = pointer_inside(b.x1, b.y1, b.x2, b.y2);
    print_button_label(text_of(text_id), b.x1, b.y1, b.x2 - b.x1,
                       lit ? kFontMediumLit : kFontMedium, kFrontSpacing, 0);
}

void draw_slots(UWORD frame) {
    const SpriteTable sprites = front_sprite_table();
    for (UBYTE k = 0; k < kSaveSlots; ++k) {
        const ScreenButton& b = kButtons[k];
        if (k == selected_save_slot) continue; // the field draws it
        print_text(save_names[k], b.x1 + kNameInset, b.y1 + kNameInset, kNameStep, kFontMedium,
                   sprites, kFrontSpacing, 0, 0, kToWorkScreen);
    }
    if (selected_save_slot < kSaveSlots) {
        const ScreenButton& b = kButtons[selected_save_slot];
        SaveField& f          = save_fields[selected_save_slot];
        edit_text_field(b.x1 + kNameInset, b.y1 + kNameInset, kSaveNameLength, kSaveNameLength,
                        &f.cursor, &f.editing, f.text, sprites, kFontMediumLit, 1, kFieldStep,
                        frame, kFrontSpacing, 0);
    }
}

// The failure as the screen shows it: upper case, as the font has it, its
// first line ending after its first ": ", the rest wrapped at spaces so that
// every line, on its dark band, stays inside the slots' panel.
void draw_failure(const std::string& what) {
    const SpriteTable sprites = front_sprite_table();
    const auto width          = [&sprites](const std::string& line) {
        return line_width(line.c_str(), sprites, kFontMediumLit, kFrontSpacing);
    };
    std::vector<std::string> lines(1);
    std::string word;
    for (size_t i = 0; i <= what.size(); ++i) {
        const char c = i < what.size() ? char(std::toupper(UBYTE(what[i]))) : ' ';
        if (c != ' ') {
            word += c;
            continue;
        }
        if (word.empty()) continue;
        std::string& line = lines.back();
        if (line.empty() || width(line + " " + word) <= kFailureRoom)
            line += (line.empty() ? "" : " ") + word;
        else
            lines.push_back(word);
        if (lines.size() == 1 && word.back() == ':') lines.emplace_back();
        word.clear();
    }
    for (size_t i = 0; i < lines.size() && i < kFailureLines; ++i) {
        const SLONG w = width(lines[i]);
        const SLONG x = (640 - w) / 2, y = kFailureY + kFailureStep * SLONG(i);
        DrawBox(x - kFailureMargin, y - kFailureMargin, w + 2 * kFailureMargin, kFailureStep - 2,
                0);
        print_text(lines[i].c_str(), x, y, kNameStep, kFontMediumLit, sprites, kFrontSpacing, 0, 0,
                   kToWorkScreen);
    }
}

// Shows the failure for a while over the screen's buttons.
void show_failure() {
    const std::string what = save_failure;
    const ULONG start      = game_ticks;
    while (game_ticks - start < kFailureShown) {
        restore_work_screen();
        draw_label(kButtons[kLoadId], kTextLoad);
        draw_label(kButtons[kSaveId], kTextSave);
        draw_menu_button();
        draw_failure(what);
        present_front_frame();
        WaitVbi();
    }
}

} // namespace

UBYTE FN_load_save() {
    clear_fields();
    LeftButton          = 0;
    RightButton         = 0;
    const UBYTE chained = chain_keys;
    chain_keys          = 1;
    for (int k = 0; k < kSaveSlots; ++k)
        read_save_name(save_names[k], k);
    print_title(text_of(kTitleLoadSave));
    bool done = false;
    for (UWORD frame = 0; !done; ++frame) {
        restore_work_screen();
        draw_label(kButtons[kLoadId], kTextLoad);
        draw_label(kButtons[kSaveId], kTextSave);
        draw_menu_button();
        draw_slots(frame);
        UBYTE id = kEndId;
        if (LeftButton) {
            LeftButton = 0;
            id         = get_button(kButtons, kButtonsByClick, kEndId);
        }
        if (id == kEndId) id = get_button(kButtons, kButtonsByKey, kEndId);
        if (id < kSaveSlots) {
            if (selected_save_slot < kSaveSlots) save_fields[selected_save_slot].editing = 0;
            selected_save_slot      = id;
            save_fields[id].editing = 1;
        } else if (id == kMenuId) {
            done = true;
        } else if ((id == kLoadId || id == kSaveId) && selected_save_slot < kSaveSlots) {
            bool done_well = false;
            if (id == kLoadId) {
                // A loaded campaign's time of day is in screen units.
                done_well = load_game(selected_save_slot);
                if (done_well) clear_mission_units();
            } else {
                done_well = save_game(save_names[selected_save_slot], selected_save_slot);
            }
            if (!done_well && !save_failure.empty()) show_failure();
            done = true;
        }
        present_front_frame();
    }
    clear_fields();
    chain_keys = chained;
    play_closing_animation("data/mlosaout.dat");
    check_cheat_codes(); // loaded names take effect
    return SCREEN_MAIN_MENU;
}
