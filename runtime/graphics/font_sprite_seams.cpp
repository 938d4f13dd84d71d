/*
 * Sets up seams for four of the sprite calls sprite fonts use, each paired with a CSprite method
 * name; nullptr accompanies the page-entry one, matching "no page entries" in the header.
 */
#include "runtime/core/seam.h"
#include "runtime/graphics/font_sprite.h"

SEAM_RESULT(TexturePageEntry*, CSprite_GetFramePageEntry, "CSprite::GetTexturePageEntry", (CSprite*, int), nullptr)
SEAM_VOID(CSprite_GetFrameBBox, "CSprite::GetFrameBBox", (CSprite*, int, int*))
SEAM_VOID(CSprite_DrawExt, "CSprite::DrawExt", (CSprite*, int, float, float, float, float, float, uint32_t, float))
SEAM_VOID(CSprite_DrawGeneral, "CSprite::DrawGeneral",
          (CSprite*, int, float, float, float, float, float, float, float, float, float, uint32_t, uint32_t, uint32_t,
           uint32_t, float))
