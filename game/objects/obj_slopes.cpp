// The seven slope kinds: one 16 x 16 cell turned by `angle`, colliding with
// the mask sprite of that quarter turn.
#include "game/resources.h"
#include "game/scripts/level/level.h"

namespace game {

namespace {

// Picks the kind's mask for the quarter turn in `angle`; any other angle, or
// one that is not a number, keeps the mask.
void choose_slope_mask(int mask0, int mask90, int mask180, int mask270) {
    const Value a = self[angle];
    if (!a.is_number()) return;
    if (a == 0)
        self[mask_index] = mask0;
    else if (a == 90)
        self[mask_index] = mask90;
    else if (a == 180)
        self[mask_index] = mask180;
    else if (a == 270)
        self[mask_index] = mask270;
}

}  // namespace

#define SLOPE_KIND(object, mask)                                                                       \
    ZDL_EVENT(object, Step, 2) { choose_slope_mask(spr::mask##0, spr::mask##1, spr::mask##2, spr::mask##3); } \
    ZDL_EVENT(object, Draw, 0) { scr_draw_terrain(); }

SLOPE_KIND(obj_slope45, spr_maskSlope45)
SLOPE_KIND(obj_slope22L, spr_maskSlope22L)
SLOPE_KIND(obj_slope22R, spr_maskSlope22R)
SLOPE_KIND(obj_slopeConcaveL, spr_maskSlopeConcaveL)
SLOPE_KIND(obj_slopeConcaveR, spr_maskSlopeConcaveR)
SLOPE_KIND(obj_slopeConvexL, spr_maskSlopeConvexL)
SLOPE_KIND(obj_slopeConvexR, spr_maskSlopeConvexR)

#undef SLOPE_KIND

}  // namespace game
