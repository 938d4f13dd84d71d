/*
 * Lists the layer functions the particle systems call, as seams with their name and parameter
 * types; those with a result also give a value, null for pointers and -1 for integers.
 */
#include "runtime/core/seam.h"
#include "runtime/particles/particle_layers.h"

SEAM_RESULT(CRoom*, Layer_GetTargetRoom, "Layer_GetTargetRoom", (), nullptr)
SEAM_RESULT(CParticleElement*, Layer_NewParticleElement, "Layer_NewParticleElement", (), nullptr)
SEAM_VOID(Layer_FreeParticleElement, "Layer_FreeParticleElement", (CParticleElement*))
SEAM_VOID(CParticleElement_SetSystem, "CParticleElement_SetSystem", (CParticleElement*, int))
SEAM_RESULT(int, Layer_AddElement, "Layer_AddElement", (CRoom*, CRoomLayer*, CParticleElement*, bool), -1)
SEAM_RESULT(int, Layer_AddElementAtDepth, "Layer_AddElementAtDepth", (CRoom*, int, CParticleElement*, bool, bool), -1)
SEAM_VOID(Layer_DeleteElement, "Layer_DeleteElement", (CRoom*, int, bool))
