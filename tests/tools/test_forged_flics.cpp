// The screens' opening animations end on backgrounds that frame the widgets
// the screens draw: each widget's rectangle (as the screen draws or
// hit-tests it, in logical units) has a frame line along every side, no more
// than two pixels outside it, and no frame line runs through it.
#include "tools/forge/flics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct Widget {
    const char* scene;
    const char* what;
    int x0, y0, x1, y1; // logical units
};

// Rows of several alike widgets are spelled out by the loops below.
const Widget kWidgets[] = {
    {"data/mlosa.dat", "LOAD", 46, 346, 146, 372},
    {"data/mlosa.dat", "SAVE", 148, 346, 248, 372},
    {"data/mlosa.dat", "MENU", 500, 346, 628, 372},
    {"data/mbrief.dat", "text and page arrows", 24, 90, 494, 336},
    {"data/mbrief.dat", "INFO", 500, 108, 628, 158},
    {"data/mbrief.dat", "ENHANCE", 500, 162, 628, 212},
    {"data/mbrief.dat", "minimap", 500, 216, 628, 344},
    {"data/mbrief.dat", "ACCEPT", 16, 346, 146, 372},
    {"data/mbrief.dat", "MAP", 148, 346, 248, 372},
    {"data/mbrief.dat", "MENU", 500, 346, 628, 372},
    {"data/mconfup.dat", "ACCEPT", 16, 346, 146, 372},
    {"data/mconfup.dat", "MENU", 500, 346, 628, 372},
    {"data/mconfup.dat", "detail panel", 280, 22, 612, 150},
    {"data/mselect.dat", "agent 1", 20, 84, 80, 150},
    {"data/mselect.dat", "agent 2", 82, 84, 142, 150},
    {"data/mselect.dat", "agent 3", 20, 162, 80, 228},
    {"data/mselect.dat", "agent 4", 82, 162, 142, 228},
    {"data/mselect.dat", "RESEARCH", 16, 234, 146, 260},
    {"data/mselect.dat", "TEAM", 16, 262, 146, 288},
    {"data/mselect.dat", "MODS", 16, 290, 146, 316},
    {"data/mselect.dat", "EQUIP", 16, 318, 146, 344},
    {"data/mselect.dat", "ACCEPT", 16, 346, 146, 372},
    {"data/mselect.dat", "MENU", 500, 346, 628, 372},
    {"data/mselect.dat", "right panel", 500, 106, 628, 344},
    {"data/mresrch.dat", "left panel", 16, 80, 146, 208},
    {"data/mresrch.dat", "FUNDING+", 16, 210, 146, 236},
    {"data/mresrch.dat", "FUNDING-", 16, 262, 146, 288},
    {"data/mresrch.dat", "MODS", 16, 290, 146, 316},
    {"data/mresrch.dat", "EQUIP", 16, 318, 146, 344},
    {"data/mresrch.dat", "ACCEPT", 16, 346, 146, 372},
    {"data/mresrch.dat", "MENU", 500, 346, 628, 372},
    {"data/mresrch.dat", "right panel", 500, 106, 628, 344},
    {"data/mdebrief.dat", "ACCEPT", 16, 346, 146, 372},
    {"data/mdebrief.dat", "MENU", 500, 346, 628, 372},
    {"data/mmulti.dat", "ACCEPT", 16, 346, 146, 372},
    {"data/mmulti.dat", "MENU", 500, 346, 628, 372},
    {"data/mmulti.dat", "player arrows", 422, 348, 482, 370},
    {"data/mmap.dat", "BRIEF", 16, 346, 146, 372},
    {"data/mmap.dat", "MENU", 500, 346, 628, 372},
    {"data/mmap.dat", "region name", 184, 314, 464, 326},
};

struct Picture {
    Bytes pixels;
    LayoutTones tones;
    uint8_t at(int x, int y) const { return pixels[size_t(y * kFlicWidth + x)]; }
    bool frame(int x, int y) const {
        const uint8_t c = at(x, y);
        return c == tones.edge || c == tones.light;
    }
};

// The last frame of a scene and the tones it is drawn in (found as the
// colour of its outer edge and of its brightest frame).
Picture last_frame(const std::string& scene) {
    const FlicMovie movie = flic_draw_scene(scene);
    Picture p{movie.pictures.back(), {}};
    p.tones = {};
    for (int h = 0; h < 6; ++h) {
        const LayoutTones& t = flic_layout_tones(LayoutHue(h));
        if (p.at(0, 0) == t.edge) p.tones = t;
    }
    return p;
}

// What is wrong with the frame of a widget, or "" when it is framed.
std::string framing(const Picture& p, const Widget& w) {
    const int x0 = w.x0 / 2, y0 = w.y0 / 2, x1 = w.x1 / 2, y1 = w.y1 / 2;
    for (int y = y0 + 1; y < y1; ++y)
        for (int x = x0 + 1; x < x1; ++x)
            if (p.frame(x, y))
                return "a frame line runs through it at " + std::to_string(x) + "," +
                       std::to_string(y);
    auto row_framed = [&](int y) {
        for (int x = x0; x <= x1; ++x)
            if (!p.frame(x, y)) return false;
        return true;
    };
    auto column_framed = [&](int x) {
        for (int y = y0; y <= y1; ++y)
            if (!p.frame(x, y)) return false;
        return true;
    };
    bool top = false, bottom = false, left = false, right = false;
    for (int d = 0; d <= 2; ++d) {
        top    = top || (y0 - d >= 0 && row_framed(y0 - d));
        bottom = bottom || (y1 + d < kFlicHeight && row_framed(y1 + d));
        left   = left || (x0 - d >= 0 && column_framed(x0 - d));
        right  = right || (x1 + d < kFlicWidth && column_framed(x1 + d));
    }
    if (!top) return "no frame above";
    if (!bottom) return "no frame below";
    if (!left) return "no frame on the left";
    if (!right) return "no frame on the right";
    return "";
}

TEST(ForgedFlics, EveryScreensOpeningEndsWithItsWidgetsFramed) {
    std::vector<Widget> widgets(std::begin(kWidgets), std::end(kWidgets));
    for (int k = 0; k < 10; ++k) {
        widgets.push_back({"data/mlosa.dat", "a slot line", 158, 100 + 24 * k, 538, 122 + 24 * k});
        widgets.push_back(
            {"data/mmulti.dat", "a level line", 158, 100 + 24 * k, 538, 122 + 24 * k});
    }
    for (const char* menu : {"data/multiopt.dat", "data/moption.dat"}) // six entries of 34
        widgets.push_back({menu, "the entries", 204, 122, 612, 326});
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            widgets.push_back({"data/mselect.dat", "a weapon slot", 366 + 32 * c, 308 + 32 * r,
                               396 + 32 * c, 338 + 32 * r});
    for (const Widget& w : widgets) {
        SCOPED_TRACE(std::string(w.scene) + ": " + w.what);
        const Picture p = last_frame(w.scene);
        ASSERT_NE(p.tones.edge, 0);
        EXPECT_EQ(framing(p, w), "");
    }
}

TEST(ForgedFlics, TheScreensOwnMarksStandOutOfTheirBackgrounds) {
    // The world map paints regions in the company colours and blinks them
    // with colour 0: none of those lies anywhere in its background.
    const Picture map = last_frame("data/mmap.dat");
    for (uint8_t c : map.pixels)
        for (uint8_t company : {0, 6, 7, 14, 3, 11, 12, 13, 15})
            ASSERT_NE(c, company);
    // The research graph draws its progress in 252 and its projection in 88
    // over x 204..444, y 110..350, where a line stands for each day.
    const Picture graph = last_frame("data/mresrch.dat");
    for (int y = 55; y <= 175; ++y)
        for (int x = 102; x <= 222; ++x) {
            ASSERT_NE(graph.at(x, y), 88) << x << "," << y;
            ASSERT_NE(graph.at(x, y), 252) << x << "," << y;
        }
    for (int d = 1; d < 10; ++d)
        EXPECT_NE(graph.at(102 + 12 * d, 150), graph.at(102 + 12 * d + 6, 150)) << "day " << d;
}

TEST(ForgedFlics, ClosingsFoldTheirScreensLayoutAway) {
    const std::pair<const char*, const char*> pairs[] = {
        {"data/multiopt.dat", "data/multiout.dat"}, {"data/mconfup.dat", "data/mconfout.dat"},
        {"data/mmap.dat", "data/mmapout.dat"},      {"data/mlosa.dat", "data/mlosaout.dat"},
        {"data/mmulti.dat", "data/mmultout.dat"},   {"data/mselect.dat", "data/mselout.dat"},
        {"data/mdebrief.dat", "data/mdeout.dat"},   {"data/mbrief.dat", "data/mbrieout.dat"},
        {"data/mresrch.dat", "data/mresout.dat"},
    };
    for (const auto& [open, close] : pairs) {
        SCOPED_TRACE(close);
        const FlicMovie opening = flic_draw_scene(open), closing = flic_draw_scene(close);
        // The closing starts on the screen's colours and ends black.
        EXPECT_EQ(closing.pictures.front()[0], opening.pictures.back()[0]);
        EXPECT_TRUE(std::all_of(closing.pictures.back().begin(), closing.pictures.back().end(),
                                [](uint8_t c) { return c == 0; }));
    }
}

} // namespace
