// The particle systems' entry points into the room layers.
#include "runtime/graphics/layer.h"

void Layer_FreeParticleElement(CParticleElement* element) { Layer_FreeElement(element); }

// A null element is ignored, so callers need not test for one.
void CParticleElement_SetSystem(CParticleElement* element, int ps) {
    if (element != nullptr) element->systemId = ps;
}

// The cast picks the overload for CLayerElement; without it the call would match this function
// again and recurse without end.
int Layer_AddElement(CRoom* room, CRoomLayer* layer, CParticleElement* element, bool registerElement) {
    return Layer_AddElement(room, layer, static_cast<CLayerElement*>(element), registerElement);
}

// Here too the cast keeps the call from resolving to itself.
int Layer_AddElementAtDepth(CRoom* room, int depth, CParticleElement* element, bool registerElement, bool makeLayer) {
    return Layer_AddElementAtDepth(room, depth, static_cast<CLayerElement*>(element), registerElement, makeLayer);
}

void Layer_DeleteElement(CRoom* room, int elementId, bool deleteEmptyDynamic) {
    Layer_DeleteElement(room, elementId, deleteEmptyDynamic, false);
}
