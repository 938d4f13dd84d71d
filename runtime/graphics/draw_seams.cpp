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
