// The agent's figure on team selection, as front-end pictures: one for each
// body type (0, 1), body part (0..5, in the order of the mod records) and
// level (0..3), at the front sprites from kFrontFigureFirst in that order.
#pragma once

#include "tools/forge/pictures.h"

Picture forge_figure_part(int body, int part, int level);
