// Picking the block under a pixel: the first probe, front to back, whose part
// is opaque at the pixel is what the player sees there, so no solid-part stop
// is needed.
#include "library/map_pick.h"

#include "library/screen.h"
#include "library/tile_cache_probes.h"

ULONG PickedBlock = 0;
UWORD PickedPart  = 0;

void PickMapBlock(SWORD x, SWORD y, UWORD bit, UWORD row) {
    if (!(ScreenMode & kScreenHires) || bit > 31 || row > 15) return;
    const ScreenCell cell = cell_of_world_point(x, y);
    // Pixel 0 is bit 7 of the first mask byte; the mask word is in screen byte
    // order.
    UBYTE mask_bytes[4] = {0, 0, 0, 0};
    mask_bytes[bit / 8] = UBYTE(0x80 >> (bit % 8));
    ULONG pixel;
    std::memcpy(&pixel, mask_bytes, sizeof pixel);
    const ProbeSource source;
    for (const CellProbe& probe : cell_probes(cell.phase_b)) {
        SLONG index;
        UBYTE block;
        const BlockPart* part = source.part(cell.base, probe, index, block);
        if (part == nullptr || (part->Rows[row].Mask & pixel) != 0) continue;
        PickedBlock = ULONG(probe.level) * ULONG(kMapCellCount) + ULONG(index);
        PickedPart  = probe.part;
        return;
    }
}
