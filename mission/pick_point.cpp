// The world point under the mouse pointer, once per frame after the frame is
// drawn: the view's picking finds the block face under the pointer, and the
// pointer's place within its screen cell gives the point on that face.
#include "mission/map.h"

#include "library/input.h"
#include "library/map_pick.h"
#include "mission/view.h"

SWORD pick_x = 0, pick_y = 0, pick_z = 0;

void pick_point_on_block(ULONG picked_block, UWORD picked_part, SWORD fx, SWORD fy) {
    const ULONG level = picked_block / kMapCells;
    const ULONG cell  = picked_block % kMapCells;
    const SWORD x0    = SWORD((cell % kMapColumns) * 256);
    const SWORD y0    = SWORD((cell / kMapColumns) * 256);
    pick_z            = SWORD((level + 1) * 128);
    // The pointer's place moved onto the face of the part that was hit.
    static constexpr SWORD kFaceX[6] = {-32, -32, -32, 0, 0, 0};
    static constexpr SWORD kFaceY[6] = {0, 16, 32, 0, 16, 32};
    if (picked_part < 6) {
        fx = SWORD(fx + kFaceX[picked_part]);
        fy = SWORD(fy + kFaceY[picked_part]);
    }
    const UBYTE kind = tile_kind(block_at(x0, y0, SWORD(pick_z - 1)));
    if (kind >= 1 && kind <= 15) {
        pick_x = SWORD(x0 + (fx + 2 * fy) * 4);
        pick_y = SWORD(y0 + (2 * fy - fx) * 4);
    } else {
        pick_x = x0;
        pick_y = y0;
    }
}

void pick_map_point() {
    const SWORD px = SWORD(MMouseX - 128);
    const SWORD fx = SWORD(px & 31);
    const SWORD fy = SWORD(MMouseY & 15);
    PickedBlock    = 0;
    const SWORD h  = SWORD(px >> 1);
    PickMapBlock(SWORD((view_x * 16 + MMouseY + h) * 8), SWORD((view_y * 16 + MMouseY - h) * 8),
                 UWORD(fx), UWORD(fy));
    pick_point_on_block(PickedBlock, PickedPart, fx, fy);
}
