// The mission panel's pictures: one look per agent panel, plain and selected
// (each covering the panel's picture, the bars' wells included, so that a
// redraw wipes out the bars drawn over it), the frame under the message line,
// the group-mode bar, and the weapon buttons: empty, and with each kind's
// icon idle or selected. They extend the mission sprite table and take the
// panel's animation numbers 212..354 (227, the fourth agent's releasing look,
// stays a scenery animation: that state is never entered).
#pragma once

#include "tools/forge/forge.h"

#include "tools/forge/pictures.h"

constexpr int kSpritePanelFirst = 460;
constexpr int kPanelSpriteCount = 29;

// Picture n of the panel's sprites (sprite kSpritePanelFirst + n).
// Edition B's labels name its pistol (kind 2) and access card (13).
Picture panel_picture(int n, Install edition = Install::A);

struct PanelElement {
    int sprite, dx, dy;
};
// The elements of panel animation a, each drawn at the button's corner;
// returns their number, 0 when a is no panel animation.
constexpr int kPanelElementsMax = 3;
int panel_anim_elements(int a, PanelElement (&out)[kPanelElementsMax]);
