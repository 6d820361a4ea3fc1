// The forged animations against the forged mission sprites: every element
// names a sprite that the table holds in a width the planar blitter draws,
// every frame's box covers its elements, and the agents' torsos have their
// colour variants.
#include "mission/anim.h"
#include "mission/state.h"
#include "mission/view.h"
#include "tools/forge/anims.h"
#include "tools/forge/view_sprites.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Owns the forged bytes for as long as a test's global pointers refer to them. A sprite table
// entry takes six bytes with width and height in the last two, so sprite 3 has its width at byte
// 22.
struct ForgedFiles {
    AnimFiles anims    = forge_animation_files();
    SpriteFile sprites = forge_view_sprites();
    ULONG sprite_count() const { return ULONG(sprites.table.size() / 6); }
    int width(ULONG n) const { return sprites.table[n * 6 + 4]; }
    int height(ULONG n) const { return sprites.table[n * 6 + 5]; }
};

// Widths are rounded up to whole bytes, and only 1, 2, 4 or 8 bytes pass. A width of 25 makes 4
// bytes and passes, 17 makes 3 and fails, and 0 fails too.
bool drawable_width(int w) {
    const int bw = (w + 7) / 8;
    return bw == 1 || bw == 2 || bw == 4 || bw == 8;
}

// Walks the element chain of each frame. The globals point straight into the forged vectors, so
// those must stay alive and unchanged throughout the walk.
TEST(ForgedViewArt, EveryElementShowsADrawableSpriteInsideItsFramesBox) {
    const ForgedFiles f;
    anim_frames       = const_cast<UBYTE*>(f.anims.frames.data());
    anim_frames_end   = anim_frames + f.anims.frames.size();
    anim_elements     = const_cast<UBYTE*>(f.anims.elements.data());
    anim_elements_end = anim_elements + f.anims.elements.size();
    // Frame 0 is left out; the check begins at frame 1.
    for (ULONG i = 1; i < anim_frame_count(); ++i) {
        const AnimFrame* frame = anim_frame(UWORD(i));
        int left = 255, top = 255;
        // Element number 0 ends a chain, so it can never name a drawn element. The null check in
        // the body comes before the loop reads the next link.
        for (UWORD e = frame->first_element; e != 0; e = anim_element(e)->next) {
            const AnimElement* el = anim_element(e);
            ASSERT_NE(el, nullptr);
            // An element stores a byte offset into the sprite table, not an index: 18 means sprite
            // 3, and anything not divisible by six would point into the middle of an entry.
            ASSERT_EQ(el->sprite % 6, 0) << "frame " << i;
            const ULONG n = el->sprite / 6;
            ASSERT_LT(n, f.sprite_count()) << "frame " << i;
            ASSERT_TRUE(drawable_width(f.width(n))) << "frame " << i << " sprite " << n;
            ASSERT_GT(f.height(n), 0) << "frame " << i << " sprite " << n;
            left = std::min(left, int(el->x_offset));
            top  = std::min(top, int(el->y_offset));
            // Extents are measured from the smallest offset met so far. With left at 8, an element
            // at 10 that is 16 wide needs a frame at least 18 wide.
            EXPECT_LE(el->x_offset + f.width(n) - left, frame->width) << "frame " << i;
            EXPECT_LE(el->y_offset + f.height(n) - top, frame->height) << "frame " << i;
        }
    }
    // The vectors die with this test, so the globals must not keep pointing at them.
    anim_frames = anim_frames_end = anim_elements = anim_elements_end = nullptr;
}

// Each colour owns a run of eight sprites, so colour 2 with d = 3 is entry 19 of the block. Equal
// sizes let a variant replace the plain torso without outgrowing the frame's box.
TEST(ForgedViewArt, AgentTorsosHaveAVariantInEveryOwnerColour) {
    const ForgedFiles f;
    for (int c = 0; c < kPlayerColours; ++c)
        for (int d = 0; d < 8; ++d) {
            const ULONG n = ULONG(kSpriteColourFirst + 8 * c + d);
            ASSERT_LT(n, f.sprite_count());
            EXPECT_EQ(f.width(n), f.width(ULONG(kSpriteAgentTorso + d)));
            EXPECT_EQ(f.height(n), f.height(ULONG(kSpriteAgentTorso + d)));
        }
}

// Tries each listed body with every state from 0 to 44, every weapon kind and eight facings. Only
// the frames and starts are loaded, because the test reads a frame's first element number and
// never the element itself.
TEST(ForgedViewArt, EveryPersonAnimationTheRulesChooseShowsSomething) {
    const ForgedFiles f;
    anim_frames        = const_cast<UBYTE*>(f.anims.frames.data());
    anim_frames_end    = anim_frames + f.anims.frames.size();
    anim_starts        = const_cast<UBYTE*>(f.anims.starts.data());
    anim_starts_length = ULONG(f.anims.starts.size());
    clear_mission_state();
    ItemRecord& item = mission_state.items[0];
    item.type        = THING_ITEM;
    PersonRecord p{};
    p.type   = THING_PERSON;
    // The person refers to the item by handle, so changing the item's state in the loop is enough
    // to change the weapon kind.
    p.weapon = handle_of(&item);
    // Burning, dying with items lost, fading, remains and persuaded: the
    // same animation for every body.
    auto shared = [](UWORD a) { return (a >= 208 && a <= 211) || a == 236 || a == 828; };
    // The classes' bodies and the clone shield's, whose every animation lies
    // inside its own span, where no door, signal or marker lies.
    for (UWORD body : {kBodyAgent, kBodyCivilian, kBodyPolice, kBodyGuard, kBodyCriminal,
                       UWORD(833), UWORD(1744)})
        for (int state = 0; state <= 44; ++state)
            for (int kind = 0; kind < kWeaponKinds; ++kind)
                for (int facing = 0; facing < 256; facing += 32) {
                    item.state    = UBYTE(kind);
                    p.pose        = body;
                    p.state       = UBYTE(state);
                    p.facing      = UBYTE(facing);
                    const UWORD a = person_anim_for(&p);
                    // Some combinations have no animation by rule; there is nothing to look up for
                    // them.
                    if (a == kNoAnim) continue;
                    // The agent's body is exempt from the span check, and so are the shared
                    // animations, which lie outside the other bodies' spans.
                    if (body != kBodyAgent && !shared(a)) {
                        EXPECT_GE(a, body);
                        EXPECT_LT(a, body + kBodySpan);
                        EXPECT_FALSE(a >= kDoorAnimations && a < kDoorAnimations + 8) << a;
                        EXPECT_FALSE(a >= 1040 && a <= 1044) << a; // signals
                        EXPECT_FALSE(a >= 1951 && a <= 1954) << a; // squad markers
                    }
                    const AnimFrame* first = anim_frame(anim_start(a));
                    ASSERT_NE(first, nullptr);
                    // A first element of 0 is an empty chain, which would leave the person
                    // invisible.
                    EXPECT_NE(first->first_element, 0) << "body " << body << " state " << state
                                                       << " kind " << kind << " facing " << facing;
                }
    anim_frames = anim_frames_end = anim_starts = nullptr;
    anim_starts_length                          = 0;
}

} // namespace
