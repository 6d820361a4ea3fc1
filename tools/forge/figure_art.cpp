// The agent's figure on team selection: a picture for each body type, body
// part and level, in 320 x 200 pixels and the menu palette. Level 0 is the
// body as born, in skin; each fitted level is a harder material. The pictures
// fill the places the screen gives each part, so the parts meet as one body.
#include "tools/forge/figure_art.h"

#include "frontend/team_select.h"
#include "tools/forge/display_data.h"
#include "tools/forge/sprites_data.h"

namespace {

static_assert(kFrontFigureFirst == kFigureSpriteFirst,
              "the screen finds the figure where the forge puts it");

constexpr int kFrontYellow = 252;
// Skin, then steel, alloy and gold.
constexpr int kLevelColours[kFigureLevels] = {kBrown, kLightGrey, kCyan, kFrontYellow};

enum Part { kLegs, kArms, kChest, kHeart, kEyes, kBrain };

Picture legs(int w, int h, int c) {
    Picture p(w, h);
    const int leg = (w - 3) / 2;
    for (int x : {0, w - leg}) {
        p.box(x, 0, leg, h - 3, c);
        p.frame(x, 0, leg, h - 3, kBlack);
    }
    p.box(0, h - 3, leg + 1, 3, kDarkGrey); // the feet
    p.box(w - leg - 1, h - 3, leg + 1, 3, kDarkGrey);
    return p;
}

Picture arms(int w, int h, int c) {
    Picture p(w, h);
    p.box(2, 1, w - 4, h - 2, c);
    p.frame(2, 1, w - 4, h - 2, kBlack);
    p.disc(2, h / 2, h / 2, kDarkGrey); // the hands
    p.disc(w - 3, h / 2, h / 2, kDarkGrey);
    return p;
}

Picture chest(int w, int h, int c) {
    Picture p(w, h);
    p.box(0, 0, w, h, c);
    p.box(2, h - 4, w - 4, 2, kDarkGrey); // the belt
    p.frame(0, 0, w, h, kBlack);
    return p;
}

Picture heart(int w, int h, int c) {
    Picture p(w, h);
    p.disc(w / 2, h / 2, w / 2, kRed);
    p.disc(w / 2, h / 2, w / 4, c);
    return p;
}

Picture eyes(int w, int h, int c) {
    Picture p(w, h);
    p.box(0, 0, w, h, c);
    p.box(2, 1, 2, h - 2, kBlack);
    p.box(w - 4, 1, 2, h - 2, kBlack);
    return p;
}

Picture brain(int w, int h, int c) {
    Picture p(w, h);
    p.disc(w / 2, h, w / 2, c);
    p.ring(w / 2, h, w / 2, kBlack);
    return p;
}

} // namespace

Picture forge_figure_part(int body, int part, int level) {
    const FigurePart& place = kFigureLayout[part];
    const int w = (place.width + 2 * kFigureWiden * body) / 2, h = place.height / 2;
    const int c = kLevelColours[level];
    switch (part) {
    case kLegs: return legs(w, h, c);
    case kArms: return arms(w, h, c);
    case kChest: return chest(w, h, c);
    case kHeart: return heart(w, h, c);
    case kEyes: return eyes(w, h, c);
    default: return brain(w, h, c);
    }
}
