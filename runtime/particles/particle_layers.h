// What the particle systems use of the room layers (layer mode only): the
// target room, particle-system elements and their placement on layers.
#pragma once

class CRoom;
struct CRoomLayer;
struct CParticleElement;

// The room the layer functions act on: the layer target room when set and found, else the current room.
CRoom* Layer_GetTargetRoom();
// A new particle-system element from its pool; null when none can be made.
CParticleElement* Layer_NewParticleElement();
// Gives an element that was never added back to its pool.
void Layer_FreeParticleElement(CParticleElement* element);
// The particle system the element draws.
void CParticleElement_SetSystem(CParticleElement* element, int ps);
// Links the element into the layer; its new element id, -1 on failure.
int Layer_AddElement(CRoom* room, CRoomLayer* layer, CParticleElement* element, bool registerElement);
// Adds the element to the room's dynamic layer of that depth (made when missing with makeLayer);
// its element id, -1 on failure.
int Layer_AddElementAtDepth(CRoom* room, int depth, CParticleElement* element, bool registerElement, bool makeLayer);
// Deletes the element; with deleteEmptyDynamic also its layer when that is a dynamic layer left empty.
void Layer_DeleteElement(CRoom* room, int elementId, bool deleteEmptyDynamic);
