// Edition B's front-end sprites: the shop shows its pistol and access card
// with pictures of their own, at the sprites the shop reads for those kinds;
// every other sprite is edition A's.
#include "frontend/item_lists.h"
#include "mission/item.h"
#include "tools/forge/sprites_data.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The bytes of sprite n: its 6-byte table entry and its encoded pixels.
struct Sprite {
    Bytes entry, pixels;
};

Sprite sprite_of(const SpriteFile& f, int n) {
    const auto offset = [&f](std::size_t i) {
        if (6 * i >= f.table.size()) return std::size_t(f.data.size());
        return std::size_t(f.table[6 * i] | f.table[6 * i + 1] << 8 | f.table[6 * i + 2] << 16 |
                           f.table[6 * i + 3] << 24);
    };
    const auto i = std::size_t(n);
    return {Bytes(f.table.begin() + long(6 * i + 4), f.table.begin() + long(6 * i + 6)),
            Bytes(f.data.begin() + long(offset(i)), f.data.begin() + long(offset(i + 1)))};
}

TEST(ForgedShopIcons, EditionBsPistolAndCardAreItsOwnWhereTheShopReadsThem) {
    const SpriteFile a = forge_front_sprites(Install::A), b = forge_front_sprites(Install::B);
    ASSERT_EQ(a.table.size(), b.table.size());
    const int sprites = int(a.table.size() / 6);

    const std::set<int> own = {weapon_slot_icon(WEAPON_PISTOL), weapon_panel_icon(WEAPON_PISTOL),
                               weapon_slot_icon(WEAPON_ACCESS_CARD),
                               weapon_panel_icon(WEAPON_ACCESS_CARD)};
    ASSERT_EQ(own.size(), 4u);
    for (int n = 0; n < sprites; ++n) {
        SCOPED_TRACE(n);
        const Sprite sa = sprite_of(a, n), sb = sprite_of(b, n);
        if (own.count(n) == 0) {
            EXPECT_EQ(sa.entry, sb.entry);
            EXPECT_EQ(sa.pixels, sb.pixels);
            continue;
        }
        // Edition B's icon is another picture, of the size of edition A's
        // (so it fills the same slot and panel corner).
        EXPECT_EQ(sa.entry, sb.entry);
        EXPECT_NE(sa.pixels, sb.pixels);
    }
    // The pistol and the card are not one picture either.
    EXPECT_NE(sprite_of(b, weapon_slot_icon(WEAPON_PISTOL)).pixels,
              sprite_of(b, weapon_slot_icon(WEAPON_ACCESS_CARD)).pixels);
    EXPECT_NE(sprite_of(b, weapon_panel_icon(WEAPON_PISTOL)).pixels,
              sprite_of(b, weapon_panel_icon(WEAPON_ACCESS_CARD)).pixels);
}

} // namespace
