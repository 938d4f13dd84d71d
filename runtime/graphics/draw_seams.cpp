#include "runtime/graphics/draw_seams.h"

#include "runtime/core/seam.h"

SEAM_RESULT(double, ParticleSystem_GetMaxDepth, "ParticleSystem_GetMaxDepth", (), -1e9)
SEAM_RESULT(double, ParticleSystem_GetNextDepth, "ParticleSystem_GetNextDepth", (double), -1e9)
SEAM_VOID(ParticleSystem_DrawDepth, "ParticleSystem_DrawDepth", (double))

SEAM_VOID(Room_DrawLayers, "Room_DrawLayers", (const CullRectRec&))
SEAM_RESULT(bool, Room_PerformLayerDrawEvent, "Layer_RunScript", (CRoom*, int, int, bool), false)

SEAM_VOID(CSprite_Draw, "CSprite::Draw", (CSprite*, int, float, float))
SEAM_VOID(CBackground_DrawTiled, "CBackground::DrawTiled",
          (CBackground*, float, float, float, float, bool, bool, float, float, float, float, uint32_t, float))
SEAM_VOID(CBackground_DrawPart, "CBackground::DrawPart",
          (CBackground*, float, float, float, float, float, float, float, float, uint32_t, float))

SEAM_RESULT(int, CSprite_GetKind, "CSprite kind", (CSprite*), 0)
SEAM_RESULT(int32_t, CSprite_GetTexture, "CSprite::GetTexturePageEntry", (CSprite*, int), -1)
SEAM_RESULT(int32_t, CBackground_GetTexture, "CBackground::GetTexturePageEntry", (CBackground*), -1)

SEAM_VOID(CSprite_DrawPos, "CSprite::DrawPos",
          (CSprite*, int, float, float, float, float, float, float, float, float, uint32_t, float))
SEAM_VOID(CSprite_DrawPart, "CSprite::DrawPart",
          (CSprite*, int, float, float, float, float, float, float, float, float, uint32_t, float))
SEAM_VOID(CSprite_DrawStretched, "CSprite::DrawStretched", (CSprite*, int, float, float, float, float, uint32_t, float))
SEAM_VOID(CSprite_DrawTiled, "CSprite::DrawTiled",
          (CSprite*, int, float, float, float, float, bool, bool, float, float, float, float, uint32_t, float))
SEAM_RESULT(bool, CSprite_ShapeCollision, "CSprite::ShapeCollision",
            (CSprite*, int, float, float, float, float, float, float, float), false)
SEAM_VOID(CSprite_DrawShape, "CSprite::DrawShape",
          (CSprite*, int, int, int, float, float, float, float, float, int, int, float))
SEAM_VOID(Sprite_DrawShapeString, "Sprite_DrawShapeString",
          (int, const char*, float, float, float, float, float, int, int, float))
SEAM_VOID(CBackground_Draw, "CBackground::Draw", (CBackground*, float, float))
SEAM_VOID(CBackground_DrawExt, "CBackground::DrawExt", (CBackground*, float, float, float, float, float, uint32_t, float))
SEAM_VOID(CBackground_DrawGeneral, "CBackground::DrawGeneral",
          (CBackground*, float, float, float, float, float, float, float, float, float, uint32_t, uint32_t, uint32_t,
           uint32_t, float))
SEAM_VOID(CBackground_DrawStretched, "CBackground::DrawStretched",
          (CBackground*, float, float, float, float, uint32_t, float))
