/*
 * Declares three functions through the seam macros from seam.h; the collision test also passes
 * false, while the two void drawing entries pass no value.
 */
#include "runtime/graphics/draw_seams.h"

#include "runtime/core/seam.h"


SEAM_RESULT(bool, CSprite_ShapeCollision, "CSprite::ShapeCollision",
            (CSprite*, int, float, float, float, float, float, float, float), false)
SEAM_VOID(CSprite_DrawShape, "CSprite::DrawShape",
          (CSprite*, int, int, int, float, float, float, float, float, int, int, float))
SEAM_VOID(Sprite_DrawShapeString, "Sprite_DrawShapeString",
          (int, const char*, float, float, float, float, float, int, int, float))
