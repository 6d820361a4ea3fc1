// The plain screen of the stand-ins: buttons by click or hot key.
#include "frontend/standin_screen.h"

#include "frontend/front_end.h"
#include "frontend/text_table.h"
#include "library/input.h"
#include "library/pointer.h"

#include <vector>

namespace {
// Runs a plain screen until a button is chosen and returns that button's id. Each frame restores
// the background, draws the labels, reads the input and is then presented, the last one included.
constexpr UBYTE kEndId  = 255;
constexpr UBYTE kKeyF10 = 0x44;
constexpr UBYTE kMenuId = 5;
} // namespace

UBYTE run_standin_screen(int title_id, const StandinButton* buttons, int count,
                         const char* closing) {
    std::vector<ScreenButton> table;
    for (int i = 0; i < count; ++i)
        table.push_back(buttons[i].box);
    // The closing row carries kEndId, which is also the answer for no button, so no real button
    // may use 255.
    table.push_back({0, 0, 0, 0, kEndId, 0});
    LeftButton  = 0;
    RightButton = 0;
    if (title_id != kNoTitle) print_title(text_of(title_id));
    UBYTE id = kEndId;
    while (id == kEndId) {
        restore_work_screen();
        for (int i = 0; i < count; ++i) {
            const ScreenButton& b = buttons[i].box;
            const bool lit        = pointer_inside(b.x1, b.y1, b.x2, b.y2);
            print_button_label(text_of(buttons[i].text_id), b.x1, b.y1, b.x2 - b.x1,
                               lit ? kFontMediumLit : kFontMedium, kFrontSpacing, 0);
        }
        if (LeftButton) {
            LeftButton = 0;
            id         = get_button(table.data(), kButtonsByClick, kEndId);
        }
        // Keys are asked only when no click hit a button, so a click wins within a frame.
        if (id == kEndId) id = get_button(table.data(), kButtonsByKey, kEndId);
        // Held F10 returns 5 whether or not a button has that id.
        if (id == kEndId && KeyOn[kKeyF10]) id = kMenuId;
        present_front_frame();
    }
    if (closing != nullptr) play_closing_animation(closing);
    return id;
}
