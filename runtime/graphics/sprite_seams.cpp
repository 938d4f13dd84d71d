// Calls of the sprite code into parts that are not in this build yet: the
// vector sprite reader and drawer.
#include "runtime/core/seam.h"
#include "runtime/graphics/sprite.h"

SEAM_RESULT(bool, VectorSprite_Read, "VectorSprite_Read", (CSprite*, const uint8_t*, uint32_t, int, int), false)
SEAM_RESULT(bool, VectorSprite_ReadFile, "VectorSprite_ReadFile", (CSprite*, const uint8_t*, uint32_t, int, int),
            false)
SEAM_VOID(VectorSprite_Free, "VectorSprite_Free", (CSprite*))
SEAM_RESULT(SpriteMaskBox, VectorSprite_GetBounds, "VectorSprite_GetBounds", (CSprite*), (SpriteMaskBox{0, 0, 0, 0}))
SEAM_VOID(VectorSprite_Draw, "VectorSprite_Draw",
          (CSprite*, int, float, float, float, float, float, float, float, uint32_t, float))
