// Room layers and their elements: the records, the per-room lists and maps,
// the pools, and the operations that create, order, link, move and remove
// layers and elements and keep instances on layers.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "runtime/core/fwd.h"
#include "runtime/graphics/room.h"

enum LayerElementKind : int32_t {
    LAYER_ELEMENT_UNDEFINED = 0,
    LAYER_ELEMENT_BACKGROUND = 1,
    LAYER_ELEMENT_INSTANCE = 2,
    LAYER_ELEMENT_TILE_BATCH = 3,
    LAYER_ELEMENT_SPRITE = 4,
    LAYER_ELEMENT_TILEMAP = 5,
    LAYER_ELEMENT_PARTICLE = 6,
    LAYER_ELEMENT_TILE = 7,
};

constexpr uint32_t TILE_INDEX_MASK = 0x7FFFF;
constexpr uint32_t TILE_MIRROR_BIT = 0x10000000;
constexpr uint32_t TILE_FLIP_BIT = 0x20000000;
constexpr uint32_t TILE_ROTATE_BIT = 0x40000000;
constexpr uint32_t TILEMAP_DEFAULT_MASK = 0x7FFFFFFF;
constexpr int32_t TILE_BLOCK_SIZE = 32;
// The instance id that an instance element's release never destroys.
constexpr int32_t LAYER_NO_DESTROY_ID = -14;

struct CRoomLayer;

struct CLayerElement {
    int32_t kind = LAYER_ELEMENT_UNDEFINED;
    int32_t id = -1;
    bool live = false;
    const char* name = nullptr;   // freed with the element unless it lies in the archive
    CRoomLayer* layer = nullptr;
    CLayerElement* next = nullptr;
    CLayerElement* prev = nullptr;
};

// The settings block of a background element.
struct CLayerBackground {
    bool visible;
    bool foreground;
    int32_t sprite;
    bool htiled;
    bool vtiled;
    float xscale;
    float yscale;
    bool stretch;
    int32_t blend;
    float alpha;
    float imageIndex;
    float imageSpeed;
    int32_t speedType;
};
// A zero-filled settings block with both scales 1.
CLayerBackground* LayerBackground_New();

struct CBackgroundElement : CLayerElement {
    CBackgroundElement() { kind = LAYER_ELEMENT_BACKGROUND; }
    CLayerBackground* settings = nullptr;
};

struct CInstanceElement : CLayerElement {
    CInstanceElement() { kind = LAYER_ELEMENT_INSTANCE; }
    int32_t instanceId = -1;
    CInstance* instance = nullptr;
};

// 32 converted legacy tiles.
struct RoomTileBlock {
    CRoomTile tiles[TILE_BLOCK_SIZE];
    int32_t count = 0;
    RoomTileBlock* next = nullptr;
    RoomTileBlock* prev = nullptr;
};

// The stored tiles of a tile batch: a count and the records.
struct TileBatchSource {
    int32_t count;
    RoomTileRecord tiles[1];
};

struct CTileBatchElement : CLayerElement {
    CTileBatchElement() { kind = LAYER_ELEMENT_TILE_BATCH; }
    TileBatchSource* source = nullptr;   // owned
    int32_t tileCount = 0;
    RoomTileBlock* firstBlock = nullptr;
    RoomTileBlock* lastBlock = nullptr;
    int32_t blockCount = 0;
    bool blocksExist = false;
};

struct CSpriteElement : CLayerElement {
    CSpriteElement() { kind = LAYER_ELEMENT_SPRITE; }
    int32_t sprite = -1;
    float imageIndex = 0.0f;
    float imageSpeed = 1.0f;
    int32_t speedType = 0;
    float xscale = 1.0f;
    float yscale = 1.0f;
    float angle = 0.0f;
    uint32_t blend = 0xFFFFFFFF;
    float alpha = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
};

struct CTilemapElement : CLayerElement {
    CTilemapElement() { kind = LAYER_ELEMENT_TILEMAP; }
    int32_t tileset = -1;
    float x = 0.0f;
    float y = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
    float frame = 0.0f;
    uint32_t* cells = nullptr;   // owned unless it lies in the archive
    uint32_t mask = TILEMAP_DEFAULT_MASK;
};

struct CParticleElement : CLayerElement {
    CParticleElement() { kind = LAYER_ELEMENT_PARTICLE; }
    int32_t systemId = -1;
};

struct CTileElement : CLayerElement {
    CTileElement() { kind = LAYER_ELEMENT_TILE; }
    bool visible = false;
    int32_t background = -1;
    float x = 0.0f;
    float y = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
    float xscale = 1.0f;
    float yscale = 1.0f;
    float imageIndex = 0.0f;
    uint32_t blend = 0xFFFFFFFF;
    float alpha = 1.0f;
    int32_t left = 0;
    int32_t top = 0;
};

struct CRoomLayer {
    int32_t id = -1;
    int32_t depth = 0;
    float x = 0.0f;
    float y = 0.0f;
    float hspeed = 0.0f;
    float vspeed = 0.0f;
    bool visible = true;
    bool dynamic = false;
    const char* name = nullptr;   // freed with the layer unless it lies in the archive
    int32_t beginScript = -1;
    int32_t endScript = -1;
    int32_t shader = -1;
    int64_t frameTimerStart = 0;   // reset at room start
    CLayerElement* head = nullptr;
    CLayerElement* tail = nullptr;
    int32_t count = 0;
    CRoomLayer* next = nullptr;
    CRoomLayer* prev = nullptr;
};

// The lookup maps of one room.
struct RoomLayerMaps {
    std::unordered_map<int32_t, CRoomLayer*> layers;
    std::unordered_map<int32_t, CLayerElement*> elements;
    std::unordered_map<int32_t, CInstanceElement*> instances;
    CLayerElement* lastFound = nullptr;
};

// Process-wide layer state.
extern int32_t LayerTargetRoom;
extern uint32_t LayerGlobalTileMask;
extern int32_t LayerNextElementId;
extern int32_t LayerLastId;
extern int32_t LayerHighestArchiveId;
extern bool LayerForceDepth;
extern int32_t LayerForcedDepth;
extern CInstance* LayerScriptInstance;

void Layers_Init();
CRoom* Layer_GetTargetRoom();
RoomLayerMaps* Room_LayerMaps(CRoom* room);

// Records from the pools and back.
CRoomLayer* Layer_NewLayer();
void Layer_FreeLayer(CRoomLayer* layer);
CLayerElement* Layer_NewElement(int32_t kind);
CParticleElement* Layer_NewParticleElement();
// Frees what the element owns and returns it to its pool (no unlinking).
void Layer_FreeElement(CLayerElement* element);
// Objects of the pools that are waiting on free lists (all kinds and layers).
int64_t Layer_PooledCount();
int64_t Layer_AllocatedCount();

void Room_InsertLayer(CRoom* room, CRoomLayer* layer);
void Room_AppendLayer(CRoom* room, CRoomLayer* layer);
CRoomLayer* Layer_FindById(CRoom* room, int layerId);
CRoomLayer* Layer_FindByName(CRoom* room, const char* name);
CRoomLayer* Layer_FindAtDepth(CRoom* room, int depth, bool dynamicOnly);
void Layer_LinkElement(CRoom* room, CRoomLayer* layer, CLayerElement* element, bool atTail);
void Layer_MoveElement(CRoom* room, CLayerElement* element, CRoomLayer* layer);
CLayerElement* Room_FindElement(CRoom* room, int elementId, CRoomLayer** layerOut);
CLayerElement* Layer_FindElementByName(CRoomLayer* layer, const char* name);
CLayerElement* Layer_FindElementInLayer(CRoomLayer* layer, int elementId);
int Layer_GetInstanceLayerId(CRoom* room, int instanceId);
void Layer_AttachInstance(CRoom* room, CRoomLayer* layer, CInstanceElement* element);
void Layer_BuildLegacyTiles(CRoom* room, CRoomLayer* layer, CTileBatchElement* element);
void Layer_ResetElement(CLayerElement* element);
void Layer_ReorderInstance(CRoom* room, CInstance* instance);
void Layer_SortDeactivatedToEnd(CRoomLayer* layer);

CRoomLayer* Layer_Create(CRoom* room, int depth, const char* name);
CRoomLayer* Layer_CreateDynamic(CRoom* room, int depth);
void Layer_SetDepth(CRoom* room, CRoomLayer* layer, int depth, bool merge);
void Layer_Delete(CRoom* room, int layerId);
int Layer_AddElement(CRoom* room, CRoomLayer* layer, CLayerElement* element, bool makeLive);
int Layer_AddElementAtDepth(CRoom* room, int depth, CLayerElement* element, bool makeLive, bool dynamic);
void LayerElement_Activate(CRoom* room, CRoomLayer* layer, CLayerElement* element);
void Layer_RemoveElement(CRoom* room, CRoomLayer* layer, CLayerElement* element, bool destroyInstance);
void Layer_DeleteElement(CRoom* room, int elementId, bool deleteEmptyDynamic, bool destroyInstance);

// The particle systems' entry points (runtime/graphics/layer_particles.cpp).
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

void Layer_AddInstance(CRoom* room, CRoomLayer* layer, CInstance* instance);
void Layer_AddInstanceToRoom(CRoom* room, CInstance* instance);
void Layer_RemoveInstance(CRoom* room, CInstance* instance);
void Layer_RemoveInstanceElement(CRoom* room, CRoomLayer* layer, CInstance* instance);
void Layer_RemoveInstanceId(CRoom* room, CRoomLayer* layer, int instanceId);
void Layer_UpdateInstanceDepth(CRoom* room, CInstance* instance);

void Room_CreateLayerInstances(CRoom* room);
void Room_EndLayers(CRoom* room);
void Room_ClearLayers(CRoom* room);
// Layers of the new room layout.
void Room_CopyLayers(CRoom* destination, const CRoom* source);
void Room_LoadLayersFromArchive(CRoom* room, const uint8_t* layerList);
// Reads one saved layer and its elements into the room; false when the piece
// is cut short or damaged.
bool Room_LoadLayersFromSave(CRoom* room, IBuffer* buffer);
// CRoom::WriteLayer for every layer of the room, in list order.
void Room_WriteLayers(CRoom* room, IBuffer* buffer);
// The per-step layer scrolling and element animation.
void Room_UpdateLayers(CRoom* room);

int CRoomLayer_GetDepth(CRoomLayer* layer);
bool CRoomLayer_IsDynamic(CRoomLayer* layer);
int CRoomLayer_GetId(CRoomLayer* layer);
void InitLayerFunctions();
