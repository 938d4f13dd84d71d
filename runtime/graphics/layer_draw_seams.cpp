/*
 * Names Layer_FillViewport, with its signature, in a SEAM_VOID entry.
 */
#include "runtime/core/seam.h"
#include "runtime/graphics/layer_draw.h"

SEAM_VOID(Layer_FillViewport, "Layer_DrawBackgroundElement (colour fill)", (uint32_t, float))
